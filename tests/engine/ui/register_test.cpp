// Scenes author the UI: every widget type loads its fields from a file, and copies keep them.
#include "engine/register_types.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

// Loads one scene holding the widget types from JSON and reads the fields back through the live
// components, then instantiates one object and checks that the copy has the same settings. Type
// names in the file are resolved through the engine's registration, which has to be in place
// before the load. Values pass through each component's own rules on the way, so some results
// differ from the text in the file: a slider value is clamped, and a group's alpha reaches the
// image below it. References to assets and scene objects must come back as live pointers.
class UiRegisterTest : public UiTest {};

TEST_F(UiRegisterTest, WidgetsLoadFromSceneFilesAndCopyWithTheirFields) {
  // Registering must be repeatable, since a second call that added or replaced types could upset
  // the load below.
  engine::RegisterEngineTypes();  // again: nothing changes
  const std::string file = ::testing::TempDir() + "/ui_widgets.scene.json";
  // The stream is a temporary, so the file is complete and closed before the scene loads. The
  // slider's value of 25 is deliberately above its maximum of 20, and the toggle names a graphic
  // that appears later in the file, among its own children.
  std::ofstream(file) << R"({"objects": [ {"name": "Canvas", "components": [
      {"type": "Canvas", "fields": {"sortingOrder": 3, "matchWidthOrHeight": 1}},
      {"type": "CanvasGroup", "fields": {"alpha": 0.5, "blocksRaycasts": false}} ],
    "children": [
      {"name": "Call", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [160, 80]}},
        {"type": "Image", "fields": {"sprite": {"asset": "Images/Dot"}, "color": "#ff0000ff",
          "type": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.25}},
        {"type": "Button", "fields": {"interactable": false, "transition": "SpriteSwap",
          "colors": {"pressedColor": [0.1, 0.2, 0.3, 1]},
          "spriteState": {"pressedSprite": {"asset": "Images/Dot"}}}} ]},
      {"name": "Bag", "components": [
        {"type": "Text", "fields": {"text": "<color=#00ff00ff>3</color>/5", "fontSize": 30,
          "alignment": "MiddleCenter", "font": {"asset": "Fonts/wqy-microhei"}, "raycastTarget": false}} ]},
      {"name": "Sound", "components": [
        {"type": "Image"}, {"type": "Toggle", "fields": {"isOn": true, "graphic": {
          "object": "Canvas/Sound/Check", "component": "Image"}}} ],
        "children": [ {"name": "Check", "components": [ {"type": "Image"} ]} ]},
      {"name": "Power", "components": [
        {"type": "Slider", "fields": {"minValue": 0, "maxValue": 20, "value": 25,
          "wholeNumbers": true, "direction": "BottomToTop"}} ]},
      {"name": "Photo", "components": [
        {"type": "RawImage", "fields": {"uvRect": [0, 0, 0.5, 0.5]}} ]} ]} ]})";
  rt->scenes().LoadSceneFileNow(file);

  auto* canvas = GameObject::Find("Canvas")->GetComponent<Canvas>();
  EXPECT_EQ(canvas->sortingOrder, 3);
  EXPECT_FLOAT_EQ(canvas->matchWidthOrHeight, 1.0f);
  EXPECT_FALSE(canvas->GetComponent<CanvasGroup>()->blocksRaycasts);

  GameObject* call = GameObject::Find("Canvas/Call");
  auto* image = call->GetComponent<Image>();
  EXPECT_EQ(image->color, (Color{1, 0, 0, 1}));
  EXPECT_NE(image->sprite.get(), nullptr);
  EXPECT_EQ(image->type, Image::Type::Filled);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.25f);
  // The image's own alpha is 1 (the last ff of its colour) and the canvas's group halves it: 1 *
  // 0.5.
  EXPECT_FLOAT_EQ(image->effectiveAlpha(), 0.5f);
  auto* button = call->GetComponent<Button>();
  EXPECT_FALSE(button->interactable());
  EXPECT_EQ(button->transition, Selectable::Transition::SpriteSwap);
  EXPECT_EQ(button->colors.pressedColor, (Color{0.1f, 0.2f, 0.3f, 1}));
  EXPECT_EQ(button->targetGraphic.get(), image);  // the graphic beside it by default
  // The state follows from the loaded interactable flag, with no pointer input needed.
  EXPECT_EQ(button->currentSelectionState(), SelectionState::Disabled);
  EXPECT_EQ(call->GetComponent<RectTransform>()->rect().size(), Vec2(160, 80));

  auto* bag = GameObject::Find("Canvas/Bag")->GetComponent<Text>();
  EXPECT_EQ(bag->plainText(), "3/5");
  EXPECT_EQ(bag->alignment, TextAnchor::MiddleCenter);
  // Stops the test here when the font is missing, because the next line dereferences it.
  ASSERT_TRUE(bag->font);
  EXPECT_EQ(bag->font->file, "wqy-microhei");
  EXPECT_FALSE(bag->raycastTarget);

  auto* sound = GameObject::Find("Canvas/Sound")->GetComponent<Toggle>();
  EXPECT_TRUE(sound->isOn());
  // The path can only resolve once the child exists, so this shows that references are connected
  // after the objects are built.
  EXPECT_EQ(sound->graphic.get(), GameObject::Find("Canvas/Sound/Check")->GetComponent<Image>());

  auto* power = GameObject::Find("Canvas/Power")->GetComponent<Slider>();
  EXPECT_FLOAT_EQ(power->value(), 20.0f);  // clamped when it woke
  EXPECT_EQ(power->direction, Slider::Direction::BottomToTop);
  EXPECT_EQ(GameObject::Find("Canvas/Photo")->GetComponent<RawImage>()->uvRect,
            Vec4(0, 0, 0.5f, 0.5f));

  // The copy goes under the same canvas, beside its source. Both stay alive, so a reference still
  // pointing at the source's image would be valid but wrong.
  GameObject* copy = Instantiate(call, canvas->transform());
  auto* copied = copy->GetComponent<Button>();
  EXPECT_FALSE(copied->interactable());
  EXPECT_EQ(copied->colors.pressedColor, (Color{0.1f, 0.2f, 0.3f, 1}));
  EXPECT_EQ(copied->targetGraphic.get(), copy->GetComponent<Image>());  // follows the copy
  EXPECT_EQ(copy->GetComponent<RectTransform>()->sizeDelta(), Vec2(160, 80));
}

}  // namespace
}  // namespace engine::testing
