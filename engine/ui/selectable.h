// Selectable: the base of the controls the player presses (buttons, toggles, sliders). It
// follows the pointer into a visual state and shows it on its target graphic, by a colour tint
// or by swapping the image's sprite. The state is, in order of precedence:
//   Disabled     not interactable (its own flag, or a canvas group above that is not)
//   Pressed      the pointer went down on it and is not released yet
//   Selected     the last control pressed (pressing elsewhere clears it)
//   Highlighted  the pointer is over it
//   Normal       otherwise
// Transitions are instant.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/assets/texture.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/event_interfaces.h"
#include "engine/ui/graphic.h"

namespace engine {

class Image;

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

struct ColorBlock {
  Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color highlightedColor{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
  Color pressedColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1.0f};
  Color selectedColor{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
  Color disabledColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 128.0f / 255.0f};
  float colorMultiplier = 1.0f;

  Color For(SelectionState state) const;

  template <class B>
  static void Describe(B& f) {
    f("normalColor", &ColorBlock::normalColor);
    f("highlightedColor", &ColorBlock::highlightedColor);
    f("pressedColor", &ColorBlock::pressedColor);
    f("selectedColor", &ColorBlock::selectedColor);
    f("disabledColor", &ColorBlock::disabledColor);
    f("colorMultiplier", &ColorBlock::colorMultiplier);
  }
};

// Sprites of the sprite swap; the normal state shows the image's own sprite.
struct SpriteState {
  Ref<Sprite> highlightedSprite;
  Ref<Sprite> pressedSprite;
  Ref<Sprite> selectedSprite;
  Ref<Sprite> disabledSprite;

  Sprite* For(SelectionState state) const;

  template <class B>
  static void Describe(B& f) {
    f("highlightedSprite", &SpriteState::highlightedSprite);
    f("pressedSprite", &SpriteState::pressedSprite);
    f("selectedSprite", &SpriteState::selectedSprite);
    f("disabledSprite", &SpriteState::disabledSprite);
  }
};

class Selectable : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class Transition { None, ColorTint, SpriteSwap };

  Selectable() = default;

  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  SpriteState spriteState;
  Ref<Graphic> targetGraphic;  // none: the graphic on the same object

  bool interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  // Its own flag and the canvas groups above it.
  bool IsInteractable() const;
  SelectionState currentSelectionState() const;
  Image* image() const;

  // Makes this the selected control.
  void Select();
  // Shows the current state on the target graphic. Runs on every state change, and for all
  // controls once a frame (a canvas group above may have changed).
  void UpdateVisualState();

  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnSelect() override;
  void OnDeselect() override;

  template <class F>
  static void DescribeFields(F& f) {
    f("interactable", &Selectable::interactable_);
    f("transition", &Selectable::transition);
    f("colors", &Selectable::colors);
    f("spriteState", &Selectable::spriteState);
    f("targetGraphic", &Selectable::targetGraphic);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  bool isPointerInside() const { return pointer_inside_; }
  bool isPointerDown() const { return pointer_down_; }
  bool hasSelection() const { return has_selection_; }

 private:
  void ClearVisualState();
  void Deselect();

  bool interactable_ = true;
  bool pointer_inside_ = false;
  bool pointer_down_ = false;
  bool has_selection_ = false;
  bool drew_tint_ = false;    // this control set its graphic's tint
  bool drew_sprite_ = false;  // this control set its image's override sprite
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::Selectable::Transition> {
  using T = engine::Selectable::Transition;
  static constexpr std::array<std::pair<std::string_view, T>, 3> values{
      {{"None", T::None}, {"ColorTint", T::ColorTint}, {"SpriteSwap", T::SpriteSwap}}};
};

template <>
struct engine::EnumNames<engine::SelectionState> {
  using S = engine::SelectionState;
  static constexpr std::array<std::pair<std::string_view, S>, 5> values{
      {{"Normal", S::Normal},
       {"Highlighted", S::Highlighted},
       {"Pressed", S::Pressed},
       {"Selected", S::Selected},
       {"Disabled", S::Disabled}}};
};
