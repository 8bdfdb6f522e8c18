// A pointer that stays still keeps its hit only while nothing of the UI changes: whatever moves,
// switches or resizes the UI under it still brings enter and exit, a game filter is asked every
// frame, and rectangles follow every change of their parents.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// Lets the pointer through while `open` says so: game code whose answer changes with no change
// of the scene.
class GateFilter : public Behaviour, public ICanvasRaycastFilter {
 public:
  bool open = false;
  bool IsRaycastLocationValid(const Vec2&, const Camera*) override { return !open; }
};

class StillPointerTest : public UiTest {
 protected:
  StillPointerTest() {
    canvas = MakeCanvas();
    // A plain object between them: it counts its moves as the UI's all the same.
    holder = GameObject::Create("Holder", canvas->transform());
    target = Make("Target", holder->transform(), {0, 0}, {100, 100});  // x 910..1010
    target->gameObject()->AddComponent<Probe>();
    MoveTo({1000, 540});  // near the target's right edge
    Frame();
    Events().clear();
  }

  Canvas* canvas;
  GameObject* holder;
  Image* target;
};

TEST_F(StillPointerTest, ChangesUnderAStillPointerBringExitAndEnter) {
  struct Case {
    const char* what;
    std::function<void(Image*)> away;
    std::function<void(Image*)> back;
  };
  const Case cases[] = {
      {"moved",
       [](Image* t) {
         RectOf(t)->SetAnchoredPosition({300, 0});
       },
       [](Image* t) {
         RectOf(t)->SetAnchoredPosition({0, 0});
       }},
      {"parent moved",
       [](Image* t) {
         t->transform()->parent()->Translate({0, 400, 0});
       },
       [](Image* t) {
         t->transform()->parent()->Translate({0, -400, 0});
       }},
      {"resized",
       [](Image* t) {
         RectOf(t)->SetSizeDelta({10, 10});
       },
       [](Image* t) {
         RectOf(t)->SetSizeDelta({100, 100});
       }},
      {"raycast target off", [](Image* t) { t->raycastTarget = false; },
       [](Image* t) { t->raycastTarget = true; }},
      {"disabled", [](Image* t) { t->SetEnabled(false); }, [](Image* t) { t->SetEnabled(true); }},
  };
  for (const Case& c : cases) {
    Frame();
    EXPECT_THAT(Events(), ::testing::IsEmpty()) << c.what << ": a still frame";
    c.away(target);
    Frame();
    EXPECT_THAT(Events(), ElementsAre("Target.exit")) << c.what;
    Events().clear();
    c.back(target);
    Frame();
    EXPECT_THAT(Events(), ElementsAre("Target.enter")) << c.what << ", back";
    Events().clear();
  }
}

TEST_F(StillPointerTest, ACoverShownOrAGroupSwitchedUnderAStillPointerTakesTheHit) {
  Image* cover = Make("Cover", canvas, {0, 0}, {400, 400});
  Frame();
  EXPECT_THAT(Events(), ElementsAre("Target.exit"));
  Events().clear();
  auto* group = cover->gameObject()->AddComponent<CanvasGroup>();
  Frame();
  EXPECT_THAT(Events(), ::testing::IsEmpty());
  group->blocksRaycasts = false;  // the cover lets the pointer through again
  Frame();
  EXPECT_THAT(Events(), ElementsAre("Target.enter"));
  Events().clear();
  canvas->sortingOrder = 1;  // nothing else changes: still on the target
  Frame();
  EXPECT_THAT(Events(), ::testing::IsEmpty());
}

TEST_F(StillPointerTest, AGameFilterIsAskedEveryFrame) {
  auto* gate = canvas->gameObject()->AddComponent<GateFilter>();
  Frame();
  EXPECT_THAT(Events(), ::testing::IsEmpty());
  gate->open = true;  // a plain field of game code: no change the UI could see
  Frame();
  EXPECT_THAT(Events(), ElementsAre("Target.exit"));
  Events().clear();
  gate->open = false;
  Frame();
  EXPECT_THAT(Events(), ElementsAre("Target.enter"));
}

TEST_F(StillPointerTest, RectanglesFollowEveryChangeOfTheirParents) {
  Image* panel = Make("Panel", canvas, {0, 0}, {400, 200});
  RectTransform* child = RectOf(Make("Child", panel));
  child->SetAnchorMin({0, 0});
  child->SetAnchorMax({1, 1});
  child->SetSizeDelta({0, 0});  // stretched over the panel
  EXPECT_EQ(child->rect().size(), Vec2(400, 200));
  RectOf(panel)->SetSizeDelta({600, 300});
  EXPECT_EQ(child->rect().size(), Vec2(600, 300));
  SetScreen(960, 540);  // the canvas halves its scale, its rectangle stays 1920x1080
  Frame();
  EXPECT_EQ(child->rect().size(), Vec2(600, 300));
  RectOf(panel)->SetAnchorMin({0, 0});
  RectOf(panel)->SetAnchorMax({1, 0});
  RectOf(panel)->SetSizeDelta({-20, 300});  // the canvas's width less 20
  EXPECT_EQ(child->rect().size(), Vec2(1900, 300));
  child->transform()->SetParent(canvas->transform(), false);  // stretched over the canvas now
  EXPECT_EQ(child->rect().size(), Vec2(1920, 1080));
}

}  // namespace
}  // namespace engine::testing
