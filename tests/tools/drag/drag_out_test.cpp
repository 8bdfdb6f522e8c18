// DragOut: a press brings the piece to the front and plays "drag"; it follows the pointer; every
// release reports once; then it slides off to X 1200 in 0.5 s and is destroyed, or locks where it
// was released. Either way it takes no second drag.
#include "tools/drag/drag_out.h"

#include <gtest/gtest.h>

#include "tests/tools/drag/drag_fixture.h"

namespace {

class DragOutTest : public DragTest {
 protected:
  DragOut* Make(bool moveOut) {
    DragOut* piece = Piece<DragOut>("Piece");
    piece->IsMoveOut = moveOut;
    piece->progress = 0.5f;
    Piece<engine::Image>("Other", {600.0f, 300.0f});
    Frame();
    return piece;
  }
};

TEST_F(DragOutTest, ReleaseReportsThenSlidesOffAndIsDestroyed) {
  DragOut* piece = Make(true);
  engine::Ref<engine::GameObject> go = piece->gameObject();
  Press(kCentre);
  EXPECT_EQ(piece->transform()->GetSiblingIndex(), 1);
  EXPECT_EQ(Played("drag"), 1);
  MoveTo(kCentre + engine::Vec2(40.0f, 0.0f));
  MoveTo(kCentre + engine::Vec2(100.0f, 60.0f));
  EXPECT_EQ(Local(piece), engine::Vec2(100.0f, 60.0f));
  Release();
  EXPECT_EQ(progress, std::vector<float>{0.5f});

  // A grab while it slides does not count it again.
  DragFromTo(kCentre + engine::Vec2(110.0f, 60.0f), kCentre + engine::Vec2(-300.0f, 0.0f));
  EXPECT_EQ(progress.size(), 1u);
  EXPECT_EQ(Played("drag"), 1);

  Frame(25);  // 29 frames after the release, counting the second drag's four
  ASSERT_TRUE(go.alive());
  EXPECT_GT(piece->transform()->localPosition().x, DragOut::kExitX - 10.0f);
  EXPECT_FLOAT_EQ(piece->transform()->localPosition().y, 60.0f);
  Frame();  // 0.5 s: there, and gone at the end of the frame
  EXPECT_FALSE(go.alive());
}

TEST_F(DragOutTest, WithoutMoveOutItReportsOnceAndStaysLockedWhereReleased) {
  DragOut* piece = Make(false);
  DragFromTo(kCentre, kCentre + engine::Vec2(-150.0f, 80.0f));
  EXPECT_EQ(progress, std::vector<float>{0.5f});
  EXPECT_FALSE(piece->enabled());
  EXPECT_FALSE(piece->GetComponent<engine::Image>()->raycastTarget);

  DragFromTo(kCentre + engine::Vec2(-150.0f, 80.0f), kCentre);
  Frame(60);
  EXPECT_EQ(Local(piece), engine::Vec2(-150.0f, 80.0f));
  EXPECT_EQ(progress.size(), 1u);
  EXPECT_EQ(Played("drag"), 1);
}

}  // namespace
