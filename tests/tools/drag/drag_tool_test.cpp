// DragTool: held (front, enlarged, first child shown, events with the tool id, its sound looping)
// and back at rest on release; the pointer test decides the events and the start of the sound,
// never the stop.
#include "tools/drag/drag_tool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/pointer_event_data.h"
#include "tests/tools/drag/drag_fixture.h"

namespace {

class DragToolTest : public DragTest {
 protected:
  DragToolTest() {
    Messenger::AddListener<engine::PointerEventData*, std::int32_t>(
        "OnPointerDown", [this](engine::PointerEventData* d, std::int32_t id) {
          events.push_back("down " + std::to_string(id) + (d != nullptr ? "" : " without data"));
        });
    Messenger::AddListener<engine::PointerEventData*>(
        "OnDrag", [this](engine::PointerEventData*) { events.push_back("drag"); });
    Messenger::AddListener<engine::PointerEventData*>(
        "OnPointerUp", [this](engine::PointerEventData*) { events.push_back("up"); });
  }

  // A 100 x 100 tool at local (-300, 0), scale 0.8, with a hidden highlight as its first child
  // and a handle sticking out 150 units to its right; the component comes last, as in a scene.
  DragTool* Make() {
    engine::GameObject* go = Piece<engine::Image>("Tool", {-300.0f, 0.0f})->gameObject();
    go->transform()->SetLocalScale(engine::Vec3(0.8f));
    glow = Piece<engine::Image>("Glow", {}, {140.0f, 140.0f}, go->transform())->gameObject();
    glow->SetActive(false);
    Piece<engine::Image>("Handle", {150.0f, 0.0f}, {60.0f, 60.0f}, go->transform());
    tool = go->AddComponent<DragTool>();
    tool->toolId = 7;
    tool->audioName = "dragLoop";
    Frame();
    return tool;
  }
  bool AtRest() const {
    return tool->transform()->localPosition() == engine::Vec3(-300.0f, 0.0f, 0.0f) &&
           tool->transform()->localScale() == engine::Vec3(0.8f) && !glow->activeSelf();
  }

  static constexpr engine::Vec2 kTool = kCentre + engine::Vec2(-300.0f, 0.0f);
  DragTool* tool = nullptr;
  engine::GameObject* glow = nullptr;
  std::vector<std::string> events;
};

TEST_F(DragToolTest, HeldThenBackAtRestOnRelease) {
  Make();
  Press(kTool);
  EXPECT_EQ(tool->transform()->localScale(), engine::Vec3(0.8f * 1.2f));
  EXPECT_TRUE(glow->activeSelf());
  EXPECT_EQ(tool->transform()->GetSiblingIndex(), tool->transform()->parent()->childCount() - 1);
  EXPECT_EQ(events, std::vector<std::string>{"down 7"});
  bool loop = false;
  EXPECT_EQ(Effect(&loop), "dragLoop");
  EXPECT_TRUE(loop);

  MoveTo(kCentre + engine::Vec2(0.0f, 20.0f));
  MoveTo(kCentre + engine::Vec2(200.0f, -100.0f));
  EXPECT_EQ(Local(tool), engine::Vec2(200.0f, -100.0f));
  EXPECT_EQ((std::vector<std::string>{"down 7", "drag", "drag"}), events);

  Release();  // far from its place: no "up"
  EXPECT_TRUE(AtRest());
  EXPECT_EQ(events.size(), 3u);
  EXPECT_EQ(Effect(), "");
}

TEST_F(DragToolTest, ReleasedOverItsPlaceSaysUpAndIsReusable) {
  Make();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    events.clear();
    Press(kTool + engine::Vec2(20.0f, 0.0f));
    Release();
    EXPECT_EQ((std::vector<std::string>{"down 7", "up"}), events);
    EXPECT_TRUE(AtRest());
    EXPECT_EQ(Effect(), "");
    EXPECT_EQ(Played("dragLoop"), round + 1);
  }
}

TEST_F(DragToolTest, PressedOutsideItsRectangleItGrowsSilentlyAndItsReleaseStillStopsTheSound) {
  Make();
  AudioMgr::Instance()->PlayLoop("dragLoop");  // left looping by an earlier hold
  Frame();
  Press(kTool + engine::Vec2(120.0f, 0.0f));  // on the handle, beyond even the enlarged tool
  EXPECT_TRUE(glow->activeSelf());
  EXPECT_EQ(tool->transform()->localScale(), engine::Vec3(0.8f * 1.2f));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(Played("dragLoop"), 1);  // not started again
  Release();
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(AtRest());
  EXPECT_EQ(Effect(), "");
}

}  // namespace
