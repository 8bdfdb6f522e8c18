// BasePanel: scale in and out with activation at the right ends, the fade for bodies under
// "GamePanel" (and its second opening after a shrink), callbacks once and after the end state,
// zero durations, hiding a hidden panel, overlapping animations, and panels set up badly.
#include "ui/panels/base_panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/register_types.h"
#include "engine/tween/ease.h"
#include "engine/ui/canvas_group.h"
#include "ui/register_types.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Runs show, hide and fade on panels built in code and steps time by hand in frames of 0.05 s. The
// panel's name matters: "GamePanel" opens with a fade, the other names used here with a scale.
// Callbacks made by Note write the scale, alpha and active flag they find into one shared list, so
// a single comparison checks the number of calls, their order and the state at that moment. Each
// test therefore builds a panel, starts an animation, steps past its end and compares the list.
class BasePanelTest : public ::testing::Test {
 protected:
  // Member initialisers run before this body, so the runtime already exists when the types are
  // registered. Panels are made later, inside the tests.
  BasePanelTest() {
    engine::RegisterEngineTypes();
    RegisterPanelTypes();
  }

  // A hidden panel object named `name` with its group, and its body as a child.
  BasePanel* MakePanel(const std::string& name) {
    GameObject* root = GameObject::Create(name);
    auto* panel = root->AddComponent<BasePanel>();
    panel->canvasGroup = root->AddComponent<engine::CanvasGroup>();
    panel->target = GameObject::Create("Body", root->transform())->transform();
    // Hidden last, once the components and the body are in place, so a show has to activate the
    // panel itself.
    root->SetActive(false);
    return panel;
  }
  // Frames of 0.05 s: a 0.15 s show takes three, a 0.1 s hide two.
  void Frame(int n = 1) { rt->StepFrames(n, 0.05); }
  static float Scale(const BasePanel* p) { return p->target->localScale().x; }
  static bool Active(const BasePanel* p) { return p->gameObject()->activeSelf(); }
  // A callback that records what it saw when it ran.
  std::function<void()> Note(const BasePanel* p, const std::string& tag) {
    // The tag is copied because the callback runs frames later, when the caller's string may be
    // gone. The panel is held as a raw pointer and must still exist when the callback runs.
    return [this, p, tag] {
      seen.push_back(tag + " scale=" + std::to_string(Scale(p)) +
                     " alpha=" + std::to_string(p->canvasGroup->alpha) +
                     " active=" + std::to_string(Active(p)));
    };
  }

  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(BURROW_TEST_FIXTURES);
  std::vector<std::string> seen;
};

TEST_F(BasePanelTest, ShowPanelPopsTheBodyUpAndCallsBackOnceAtFullSize) {
  BasePanel* panel = MakePanel("ShopPanel");
  panel->ShowPanel(0.15f, Note(panel, "shown"));
  EXPECT_TRUE(Active(panel));  // active from the start
  EXPECT_EQ(Scale(panel), 0.0f);

  Frame();
  // One frame of 0.05 s is a third of 0.15 s. OutQuint gives 1 - (2/3)^5 there, about 0.868, so
  // the body is almost full size after the first frame.
  EXPECT_NEAR(Scale(panel), engine::EaseValue(engine::Ease::OutQuint, 1.0f / 3.0f), 1e-4f);
  EXPECT_TRUE(seen.empty());
  Frame(2);
  EXPECT_EQ(panel->target->localScale(), Vec3(1.0f));
  // Five frames beyond the end, to show that the callback does not come a second time.
  Frame(5);
  EXPECT_EQ(seen, (std::vector<std::string>{"shown scale=1.000000 alpha=1.000000 active=1"}));
}

TEST_F(BasePanelTest, HidePanelShrinksTheBodyThenDeactivatesThePanel) {
  BasePanel* panel = MakePanel("SellPanel");
  panel->gameObject()->SetActive(true);
  // Half size at the start makes the reset visible: the hide sets the body to 1 before shrinking
  // it.
  panel->target->SetLocalScale(Vec3(0.5f));
  panel->HidePanel(0.1f, Note(panel, "hidden"));
  EXPECT_EQ(Scale(panel), 1.0f);  // starts from full size

  Frame();
  EXPECT_TRUE(Active(panel));  // still taking input while it shrinks
  EXPECT_GT(Scale(panel), 0.0f);
  Frame(4);
  EXPECT_FALSE(Active(panel));
  EXPECT_EQ(seen, (std::vector<std::string>{"hidden scale=0.000000 alpha=1.000000 active=0"}));
}

TEST_F(BasePanelTest, ABodyUnderGamePanelFadesInAtItsOwnScaleAndShrinksOnHide) {
  BasePanel* panel = MakePanel("GamePanel");
  // A scale other than 1 tells a fade that leaves the body alone from one that resets it to full
  // size.
  panel->target->SetLocalScale(Vec3(0.8f));
  panel->ShowPanel(0.15f, Note(panel, "shown"));
  EXPECT_TRUE(Active(panel));
  EXPECT_EQ(panel->canvasGroup->alpha, 0.0f);
  Frame();
  EXPECT_GT(panel->canvasGroup->alpha, 0.0f);
  EXPECT_LT(panel->canvasGroup->alpha, 1.0f);
  Frame(2);
  EXPECT_EQ(Scale(panel), 0.8f);  // the fade leaves the body's scale alone

  panel->HidePanel(0.1f, Note(panel, "hidden"));
  Frame(2);
  // The second record has scale 0 with alpha still 1, so hiding shrinks the body even when the
  // panel opened with a fade.
  EXPECT_EQ(seen, (std::vector<std::string>{"shown scale=0.800000 alpha=1.000000 active=1",
                                            "hidden scale=0.000000 alpha=1.000000 active=0"}));
}

TEST_F(BasePanelTest, APanelFadedInAgainAfterAShrinkIsVisible) {
  BasePanel* panel = MakePanel("GamePanel");
  panel->ShowPanel(0.15f, {});
  Frame(3);
  panel->HidePanel(0.1f, {});
  Frame(2);
  ASSERT_EQ(Scale(panel), 0.0f);

  panel->ShowPanel(0.15f, Note(panel, "again"));
  // The shrink left the body at scale 0, and the fade animates alpha alone. Without this reset the
  // panel would fade in with nothing to see.
  EXPECT_EQ(Scale(panel), 1.0f);
  Frame(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"again scale=1.000000 alpha=1.000000 active=1"}));
}

TEST_F(BasePanelTest, ZeroDurationReachesTheEndOnTheNextStep) {
  BasePanel* scaled = MakePanel("SettingPanel");
  BasePanel* faded = MakePanel("GamePanel");
  scaled->ShowPanel(0.0f, Note(scaled, "scaled"));
  faded->ShowPanel(0.0f, Note(faded, "faded"));
  EXPECT_TRUE(seen.empty());  // never in the call itself
  Frame();
  // Both finish in the same frame, and the list expects them in the order they were started.
  EXPECT_EQ(seen, (std::vector<std::string>{"scaled scale=1.000000 alpha=1.000000 active=1",
                                            "faded scale=1.000000 alpha=1.000000 active=1"}));
}

TEST_F(BasePanelTest, HidingAHiddenPanelStillAnimatesAndCallsBack) {
  BasePanel* panel = MakePanel("SellPanel");
  panel->HidePanel(0.1f, Note(panel, "hidden"));
  // The panel object is inactive during the whole hide, so the animation must not depend on it
  // being active.
  EXPECT_EQ(Scale(panel), 1.0f);
  Frame();
  EXPECT_GT(Scale(panel), 0.0f);
  EXPECT_LT(Scale(panel), 1.0f);
  Frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"hidden scale=0.000000 alpha=1.000000 active=0"}));
}

TEST_F(BasePanelTest, OverlappingShowAndHideBothFinishAndTheLaterOneDecides) {
  BasePanel* panel = MakePanel("ShopPanel");
  panel->ShowPanel(0.15f, Note(panel, "show"));
  // The show ends after 0.15 s and the hide after 0.3 s, so the hide writes last and leaves the
  // panel inactive.
  panel->HidePanel(0.3f, Note(panel, "hide"));
  Frame(10);
  ASSERT_EQ(seen.size(), 2u);
  // Only the tag is compared, because the hide is still moving the same scale when the show calls
  // back.
  EXPECT_EQ(seen[0].substr(0, 4), "show");
  EXPECT_EQ(seen[1], "hide scale=0.000000 alpha=1.000000 active=0");
  EXPECT_FALSE(Active(panel));
}

TEST_F(BasePanelTest, FadeOutEndsInactiveAtAlphaZero) {
  BasePanel* panel = MakePanel("GamePanel");
  panel->gameObject()->SetActive(true);
  // Starts at 0.3 so that the jump to full alpha at the start of the fade can be seen.
  panel->canvasGroup->alpha = 0.3f;
  panel->HideFadeAni(0.1f, Note(panel, "faded"));
  EXPECT_EQ(panel->canvasGroup->alpha, 1.0f);
  Frame(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"faded scale=1.000000 alpha=0.000000 active=0"}));
}

TEST_F(BasePanelTest, APanelDestroyedMidwayCallsNothing) {
  BasePanel* panel = MakePanel("ShopPanel");
  panel->ShowPanel(0.15f, Note(panel, "shown"));
  engine::Object::Destroy(panel->gameObject());
  // Runs past the 0.15 s of the show. A callback now would also read the destroyed panel through
  // Note's raw pointer.
  Frame(5);
  EXPECT_TRUE(seen.empty());
}

TEST_F(BasePanelTest, APanelWithoutItsBodySaysSoAndStillFinishes) {
  engine::LogCapture log;
  BasePanel* panel = MakePanel("ShopPanel");
  panel->target = nullptr;
  int calls = 0;
  panel->ShowPanel(0.15f, [&] { ++calls; });
  EXPECT_TRUE(Active(panel));
  panel->HidePanel(0.1f, [&] { ++calls; });
  // No frame has been stepped: without a body there is nothing to animate, so the active flag and
  // the callback are settled inside the call.
  EXPECT_FALSE(Active(panel));
  EXPECT_EQ(calls, 2);
  // One message for the show and one for the hide.
  EXPECT_EQ(log.Count("BasePanel on 'ShopPanel' has no target"), 2);
}

}  // namespace
