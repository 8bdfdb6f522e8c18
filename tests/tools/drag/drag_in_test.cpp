// DragIn: a press brings the piece to the front and plays "drag"; it follows the pointer; a drop
// within 50 units of its target snaps, reports once and locks it; a drop farther away sends it
// back to where it was made, still draggable.
#include "tools/drag/drag_in.h"

#include <gtest/gtest.h>

#include "tests/tools/drag/drag_fixture.h"

namespace {

class DragInTest : public DragTest {
 protected:
  // A piece made at local (-200, 0) whose target is local (300, 0).
  DragIn* Make() {
    DragIn* piece = Piece<DragIn>("Piece", {-200.0f, 0.0f});
    piece->TargetPos = engine::Vec3(300.0f, 0.0f, 0.0f);
    piece->progress = 0.25f;
    Frame();
    return piece;
  }
  static constexpr engine::Vec2 kStart = kCentre + engine::Vec2(-200.0f, 0.0f);
};

TEST_F(DragInTest, PressBringsToFrontAndPlaysDragAndDraggingFollowsThePointer) {
  DragIn* piece = Make();
  Piece<engine::Image>("Other", {600.0f, 300.0f});  // a later sibling, drawn over the piece
  Frame();
  EXPECT_EQ(piece->OriPos, engine::Vec3(-200.0f, 0.0f, 0.0f));

  Press(kStart);  // a click without a drag moves nothing
  Release();
  EXPECT_EQ(Local(piece), engine::Vec2(-200.0f, 0.0f));

  Press(kStart + engine::Vec2(30.0f, 20.0f));  // off-centre grab
  EXPECT_EQ(piece->transform()->GetSiblingIndex(), 1);
  EXPECT_EQ(Played("drag"), 2);
  MoveTo(kCentre + engine::Vec2(-50.0f, 70.0f));
  EXPECT_EQ(Local(piece), engine::Vec2(-50.0f, 70.0f));  // its centre jumps to the pointer
  Release();
}

TEST_F(DragInTest, DropDistanceDecidesBetweenSnappingAndGoingBack) {
  struct Case {
    engine::Vec2 drop;  // local release point; the target is (300, 0)
    bool snaps;
  };
  const Case cases[] = {
      {{300.0f, 0.0f}, true},   // on the target
      {{250.0f, 0.0f}, true},   // exactly 50 away
      {{300.0f, 50.0f}, true},  // 50 away the other way
      {{330.0f, 40.0f}, true},  // 50 away diagonally
      {{249.0f, 0.0f}, false},  // 51 away
      {{0.0f, 0.0f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "drop at " << c.drop.x << ", " << c.drop.y);
    progress.clear();
    DragIn* piece = Make();
    DragFromTo(kStart, kCentre + c.drop);
    if (c.snaps) {
      EXPECT_EQ(piece->transform()->localPosition(), piece->TargetPos);
      EXPECT_EQ(progress, std::vector<float>{0.25f});
      EXPECT_FALSE(piece->enabled());
      EXPECT_FALSE(piece->GetComponent<engine::Image>()->raycastTarget);
    } else {
      EXPECT_EQ(piece->transform()->localPosition(), piece->OriPos);
      EXPECT_TRUE(progress.empty());
      EXPECT_TRUE(piece->enabled());
    }
    engine::Object::DestroyImmediate(piece->gameObject());
  }
}

TEST_F(DragInTest, AMissedDropStaysDraggableAndASnappedPieceIsLockedForGood) {
  DragIn* piece = Make();
  DragFromTo(kStart, kCentre + engine::Vec2(249.0f, 0.0f));
  ASSERT_EQ(Local(piece), engine::Vec2(-200.0f, 0.0f));

  DragFromTo(kStart, kCentre + engine::Vec2(280.0f, 10.0f));  // again, nearer
  ASSERT_EQ(Local(piece), engine::Vec2(300.0f, 0.0f));
  ASSERT_EQ(progress.size(), 1u);

  const int drags = Played("drag");
  DragFromTo(kCentre + engine::Vec2(300.0f, 0.0f), kCentre);  // a locked piece ignores the pointer
  EXPECT_EQ(Local(piece), engine::Vec2(300.0f, 0.0f));
  EXPECT_EQ(progress.size(), 1u);
  EXPECT_EQ(Played("drag"), drags);
}

TEST_F(DragInTest, WithoutAMainCanvasItFollowsOnItsOwnCanvasAndSaysSoOnce) {
  UiManager::Instance()->MainCanvas = nullptr;
  DragIn* piece = Make();
  DragFromTo(kStart, kCentre + engine::Vec2(280.0f, 0.0f));
  EXPECT_EQ(Local(piece), engine::Vec2(300.0f, 0.0f));
  EXPECT_EQ(log.Count("UiManager has no MainCanvas"), 1);
}

}  // namespace
