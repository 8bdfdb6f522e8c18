// Visual states of a control: the colour tint and sprite swap follow the pointer, the selection
// and the interactable flags (its own and its canvas groups').
#include "engine/ui/selectable.h"

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

class SelectableTest : public UiTest {
 protected:
  SelectableTest() {
    canvas = MakeCanvas();
    image = Make("Button", canvas);
    button = image->gameObject()->AddComponent<Button>();
    button->colors.normalColor = {1, 1, 1, 1};
    button->colors.highlightedColor = {0.9f, 0.9f, 0.9f, 1};
    button->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    button->colors.selectedColor = {0.8f, 0.8f, 1, 1};
    button->colors.disabledColor = {0.3f, 0.3f, 0.3f, 0.5f};
  }

  void Expect(SelectionState state, const Color& tint, const char* when) {
    EXPECT_EQ(button->currentSelectionState(), state) << when;
    EXPECT_EQ(image->transitionTint(), tint) << when;
  }

  Canvas* canvas;
  Image* image;
  Button* button;
};

TEST_F(SelectableTest, ColourTintFollowsThePointer) {
  Frame();
  Expect(SelectionState::Normal, {1, 1, 1, 1}, "at rest");
  MoveTo(kCentre);
  Frame();
  Expect(SelectionState::Highlighted, {0.9f, 0.9f, 0.9f, 1}, "hovered");
  Press();
  Frame();
  Expect(SelectionState::Pressed, {0.5f, 0.5f, 0.5f, 1}, "pressed");
  MoveTo({5, 5});
  Frame();
  Expect(SelectionState::Pressed, {0.5f, 0.5f, 0.5f, 1}, "held, pointer moved off");
  Release();
  Frame();
  Expect(SelectionState::Selected, {0.8f, 0.8f, 1, 1}, "released: the last control pressed");
  Press();  // on nothing: the selection goes
  Frame();
  Release();
  Frame();
  Expect(SelectionState::Normal, {1, 1, 1, 1}, "pressed elsewhere");
  EXPECT_EQ(EventSystem::current().currentSelectedGameObject(), nullptr);

  // The tint multiplies into the colour the renderer draws with.
  image->color = {1, 0, 0, 1};
  MoveTo(kCentre);
  Frame();
  EXPECT_EQ(image->drawColor(), (Color{0.9f, 0, 0, 1}));
}

TEST_F(SelectableTest, DisabledWhenNotInteractableOrInANonInteractableGroup) {
  button->SetInteractable(false);
  Expect(SelectionState::Disabled, {0.3f, 0.3f, 0.3f, 0.5f}, "not interactable");
  button->SetInteractable(true);
  Expect(SelectionState::Normal, {1, 1, 1, 1}, "interactable again");

  auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
  group->interactable = false;
  Frame();  // group changes show in the next frame's pass
  Expect(SelectionState::Disabled, {0.3f, 0.3f, 0.3f, 0.5f}, "group not interactable");
  EXPECT_FALSE(button->IsInteractable());
}

TEST_F(SelectableTest, SpriteSwapShowsTheStatesSprite) {
  Texture2D tex(4, 4);
  std::unique_ptr<Sprite> normal = Sprite::Create(&tex);
  std::unique_ptr<Sprite> pressed = Sprite::Create(&tex);
  image->sprite = normal.get();
  button->transition = Selectable::Transition::SpriteSwap;
  button->spriteState.pressedSprite = pressed.get();
  MoveTo(kCentre);
  Press();
  Frame();
  EXPECT_EQ(image->activeSprite(), pressed.get());
  EXPECT_EQ(image->transitionTint(), Color::White());
  Release();
  MoveTo({5, 5});
  Frame();
  EXPECT_EQ(image->activeSprite(), normal.get());  // no selected sprite set: its own sprite

  button->SetEnabled(false);  // a disabled control leaves its graphic as it found it
  EXPECT_EQ(image->overrideSprite, nullptr);
}

}  // namespace
}  // namespace engine::testing
