// GuidePanel: a step places the hand, writes or hides the tip and cuts the mask's window; the
// panel lets the pointer through exactly inside the highlighted control; disabling leaves the
// material clean; the stored guide step ends the guide at start or on "UseGuide".
#include "ui/panels/guide_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/input.h"
#include "engine/storage/player_prefs.h"
#include "tests/ui/panels/level_fixture.h"

namespace {

// Runs the guide panel over a real canvas with a clickable control, and checks both its raycast
// filter and the clicks that get past it. A step goes through showGuide, which sets the target,
// hand, tip and mask material together; the filter then answers from that target. Mask values are
// read back from the material, since they are what the shader receives. Stored preferences and the
// "UseGuide" message decide whether the panel survives, so the last tests set the preference
// before creating the panel or broadcasting.
class GuidePanelTest : public LevelFixture {
 protected:
  // The pointer moves first, then press and release get a frame each, so the event system sees
  // both halves of the click.
  void ClickAt(engine::Vec2 p) {
    rt->input().SetPointerPosition(p);
    rt->input().KeyEvent(engine::KeyCode::Mouse0, true);
    Frame();
    rt->input().KeyEvent(engine::KeyCode::Mouse0, false);
    Frame();
  }
  // The screen centre is (960, 540), so the control's centre is at (1260, 340).
  static constexpr engine::Vec2 kTarget{960.0f + 300.0f, 540.0f - 200.0f};  // its centre
};

TEST_F(GuidePanelTest, AStepPlacesTheHandWritesTheTipAndCutsTheWindow) {
  GuidePanel* guide = MakeGuide();
  Frame();
  guide->showGuide(target->gameObject(), "Tap here");
  EXPECT_TRUE(guide->mask->gameObject()->activeSelf());
  EXPECT_TRUE(guide->hand->gameObject()->activeSelf());
  EXPECT_EQ(guide->Target.get(), target->GetComponent<engine::Image>());
  EXPECT_EQ(guide->hand->transform()->position(), target->transform()->position());
  EXPECT_EQ(guide->tipTxt->text, "Tap here");
  ASSERT_EQ(guide->material(), maskMaterial.get());
  // The window's centre is measured from the canvas centre, not the screen corner: 1260 - 960 =
  // 300 and 340 - 540 = -200.
  EXPECT_EQ(maskMaterial->GetVector("_Center"), engine::Vec4(300.0f, -200.0f, 0.0f, 0.0f));
  // The sliders hold half sizes plus a margin of 5: half of 200 gives 105, and half of 100 gives
  // 55.
  EXPECT_EQ(maskMaterial->GetFloat("_SliderX"), 105.0f);
  EXPECT_EQ(maskMaterial->GetFloat("_SliderY"), 55.0f);

  guide->showGuide(target->gameObject(), "");  // an empty tip hides the line ...
  EXPECT_FALSE(guide->tipTxt->gameObject()->activeSelf());
  EXPECT_EQ(guide->tipTxt->text, "Tap here");
  guide->showGuide(target->gameObject(), "Now this");  // ... and a tip shows it again
  EXPECT_TRUE(guide->tipTxt->gameObject()->activeSelf());

  // With false, the mask and the hand go but the panel object stays active and can show another
  // step.
  guide->HideGuide(false);
  EXPECT_FALSE(guide->mask->gameObject()->activeSelf());
  EXPECT_FALSE(guide->hand->gameObject()->activeSelf());
  EXPECT_TRUE(guide->gameObject()->activeSelf());
}

TEST_F(GuidePanelTest, OnlyClicksInsideTheHighlightedControlGetThrough) {
  struct Case {
    engine::Vec2 offset;  // from the control's centre; it is 200 x 100
    bool reaches;
  };
  // The half sizes are 100 and 50, so 99 and 49 fall just inside, while 101 and 51 fall just
  // outside. Both sides of each axis are tried.
  const Case cases[] = {
      {{0.0f, 0.0f}, true},    {{99.0f, 49.0f}, true},   {{-99.0f, -49.0f}, true},
      {{101.0f, 0.0f}, false}, {{0.0f, -51.0f}, false},  {{-101.0f, 0.0f}, false},
      {{0.0f, 51.0f}, false},  {{-500.0f, 0.0f}, false},
  };
  GuidePanel* guide = MakeGuide();
  Frame();
  EXPECT_TRUE(guide->IsRaycastLocationValid(kTarget, nullptr));  // no step: the panel takes all

  guide->showGuide(target->gameObject(), "Tap here");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.y);
    targetClicks = 0;
    ClickAt(kTarget + c.offset);
    EXPECT_EQ(targetClicks, c.reaches ? 1 : 0);
    // The filter is the reverse of the click result: true means the panel takes the pointer, false
    // lets it fall through to the control.
    EXPECT_EQ(guide->IsRaycastLocationValid(kTarget + c.offset, nullptr), !c.reaches);
  }
}

TEST_F(GuidePanelTest, DisablingUnsubscribesAndLeavesTheSharedMaterialClean) {
  GuidePanel* guide = MakeGuide();
  Frame();
  EXPECT_EQ(Messenger::ListenerCount("UseGuide"), 1);
  guide->showGuide(target->gameObject(), "Tap here");
  guide->gameObject()->SetActive(false);
  EXPECT_FALSE(Messenger::HasEntry("UseGuide"));
  // The material is a shared object that outlives the panel, so a window left in it would still be
  // cut for the next user.
  EXPECT_EQ(maskMaterial->GetVector("_Center"), engine::Vec4(0.0f));
  EXPECT_EQ(maskMaterial->GetFloat("_SliderX"), 0.0f);
  EXPECT_EQ(maskMaterial->GetFloat("_SliderY"), 0.0f);
}

TEST_F(GuidePanelTest, AMaskNamingTheSharedAssetCutsItsWindowInACopyOfItsOwn) {
  auto* asset = engine::Resources::Load<engine::Material>("Materials/GuideMask");
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->shader, "UI/GuideMask");
  GuidePanel* guide = MakeGuide();
  auto* maskImage = guide->mask->GetComponent<engine::Image>();
  // Set before the first frame, so the panel already finds the asset on its mask when it starts.
  maskImage->material = asset;
  Frame();
  guide->showGuide(target->gameObject(), "Tap here");
  engine::Material* own = maskImage->material.get();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, asset);
  EXPECT_EQ(guide->material(), own);
  EXPECT_EQ(own->shader, "UI/GuideMask");
  EXPECT_EQ(own->GetFloat("_SliderX"), 105.0f);
  EXPECT_EQ(asset->GetFloat("_SliderX"), 0.0f);  // every other image naming it is untouched
  EXPECT_EQ(asset->GetVector("_Center"), engine::Vec4(0.0f));

  guide->showGuide(target->gameObject(), "Again");  // the copy is kept, not copied again
  // A new copy for every step would pile up materials and drop the values set on the previous one.
  EXPECT_EQ(maskImage->material.get(), own);
}

TEST_F(GuidePanelTest, TheStoredStepEndsTheGuideAtStartOrOnUseGuide) {
  struct Case {
    int stepAtStart;
    int stepAtUse;
    bool withTarget;
    bool survivesStart, survivesUse;
  };
  // At the start, steps 1 and 4 end the guide and 0 keeps it. On "UseGuide" steps 1 and 2 end it
  // while 0 and 3 do not, and without a target even step 1 leaves it alone.
  const Case cases[] = {
      {0, 0, true, true, true},   {0, 1, true, true, false}, {0, 2, true, true, false},
      {0, 3, true, true, true},   {0, 1, false, true, true}, {1, 1, true, false, false},
      {4, 4, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stepAtStart << " then " << c.stepAtUse
                                    << (c.withTarget ? "" : " without a target"));
    engine::PlayerPrefs::SetInt("GuideStep", c.stepAtStart);
    // The Ref can report that its object is gone, which a raw pointer could not do after the panel
    // destroys itself.
    engine::Ref<GuidePanel> guide = MakeGuide();
    EXPECT_TRUE(guide.alive());
    Frame();  // starts
    EXPECT_EQ(guide.alive(), c.survivesStart);
    engine::PlayerPrefs::SetInt("GuideStep", c.stepAtUse);
    // In the last two cases the guide is already gone, so this also covers a broadcast that comes
    // after it has ended.
    Messenger::Broadcast<engine::GameObject*>("UseGuide",
                                              c.withTarget ? target->gameObject() : nullptr);
    EXPECT_EQ(guide.alive(), c.survivesUse);  // at once, not at the end of the frame
    // A surviving guide would still be subscribed and would answer the next case's broadcast.
    if (guide.alive()) engine::Object::DestroyImmediate(guide->gameObject());
    engine::Object::DestroyImmediate(target->gameObject());
  }
}

TEST_F(GuidePanelTest, AStepOnATargetWithoutAnImageIsRefused) {
  GuidePanel* guide = MakeGuide();
  Frame();
  engine::GameObject* plain = engine::GameObject::Create("Plain", canvas->transform());
  guide->showGuide(plain, "Tap here");
  guide->showGuide(nullptr, "Tap here");
  EXPECT_EQ(log.Count("GuidePanel: showGuide needs a target with an image"), 2);
  EXPECT_FALSE(guide->mask->gameObject()->activeSelf());
  // A refused step changes nothing: without a target the filter goes on taking the pointer
  // everywhere, even over the control.
  EXPECT_FALSE(guide->Target);
  EXPECT_TRUE(guide->IsRaycastLocationValid(kTarget, nullptr));
}

}  // namespace
