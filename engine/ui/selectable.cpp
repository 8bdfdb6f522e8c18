/*
 * Combines pointer and selection flags with interactability into one SelectionState, which
 * UpdateVisualState paints on the target graphic. The event handlers set their flag and then
 * refresh. Which object is selected is held by the EventSystem: Select and OnPointerDown only ask
 * it for the change, and has_selection_ is set when OnSelect arrives. The two drew_ flags remember
 * what this control put on the graphic, so that a changed transition or a disable undoes only its
 * own work.
 */
#include "engine/ui/selectable.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Color ColorBlock::For(SelectionState state) const {
  Color c;
  switch (state) {
    case SelectionState::Normal:
      c = normalColor;
      break;
    case SelectionState::Highlighted:
      c = highlightedColor;
      break;
    case SelectionState::Pressed:
      c = pressedColor;
      break;
    case SelectionState::Selected:
      c = selectedColor;
      break;
    case SelectionState::Disabled:
      c = disabledColor;
      break;
  }
  // The multiplier scales alpha too and nothing is clamped: the default disabled alpha of 128/255
  // times 2 comes out just above 1.
  return {c.r * colorMultiplier, c.g * colorMultiplier, c.b * colorMultiplier,
          c.a * colorMultiplier};
}

Sprite* SpriteState::For(SelectionState state) const {
  switch (state) {
    case SelectionState::Normal:
      return nullptr;
    case SelectionState::Highlighted:
      return highlightedSprite.get();
    case SelectionState::Pressed:
      return pressedSprite.get();
    case SelectionState::Selected:
      return selectedSprite.get();
    case SelectionState::Disabled:
      return disabledSprite.get();
  }
  return nullptr;
}

void Selectable::Awake() {
  RectTransform::Ensure(gameObject());
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  UpdateVisualState();
}

void Selectable::OnDisable() {
  if (has_selection_) Deselect();
  pointer_inside_ = false;
  pointer_down_ = false;
  has_selection_ = false;
  // UpdateVisualState returns at once for an inactive control, so the graphic is reset by this
  // separate path.
  ClearVisualState();
}

void Selectable::SetInteractable(bool interactable) {
  if (interactable_ == interactable) return;
  // Stored before Deselect, so that a refresh run from OnDeselect already resolves to Disabled.
  interactable_ = interactable;
  if (!interactable_ && has_selection_) Deselect();
  UpdateVisualState();
}

bool Selectable::IsInteractable() const {
  return interactable_ && CanvasGroup::InteractableAt(gameObject());
}

SelectionState Selectable::currentSelectionState() const {
  // The flags are kept while the control is not interactable. If a canvas group is switched off
  // and on again during a held press, the state goes from Disabled back to Pressed.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointer_down_) return SelectionState::Pressed;
  if (has_selection_) return SelectionState::Selected;
  if (pointer_inside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

Image* Selectable::image() const {
  return ComponentCast<Image>(targetGraphic.get());
}

void Selectable::Select() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  EventSystem::current().SetSelectedGameObject(gameObject());
}

void Selectable::UpdateVisualState() {
  if (!isActiveAndEnabled()) return;
  const SelectionState state = currentSelectionState();
  Graphic* g = targetGraphic.get();
  if (g == nullptr) return;
  if (transition == Transition::ColorTint) {
    g->SetTransitionTint(colors.For(state));
    drew_tint_ = true;
  } else if (drew_tint_) {
    // The transition is no longer ColorTint, so the tint is put back to white once and then left
    // alone.
    g->SetTransitionTint(Color::White());
    drew_tint_ = false;
  }
  Image* img = image();
  // A target graphic that is not an Image can be tinted but has no sprite to swap.
  if (img == nullptr) return;
  if (transition == Transition::SpriteSwap) {
    img->overrideSprite = spriteState.For(state);
    drew_sprite_ = true;
  } else if (drew_sprite_) {
    img->overrideSprite = nullptr;
    drew_sprite_ = false;
  }
}

void Selectable::Deselect() {
  EventSystem* es = Runtime::HasCurrent() ? Runtime::Current().FindService<EventSystem>() : nullptr;
  // Clears the selection only while it is still this object; otherwise another control's selection
  // would be lost.
  if (es != nullptr && es->currentSelectedGameObject() == gameObject()) {
    es->SetSelectedGameObject(nullptr);
  }
}

void Selectable::ClearVisualState() {
  Graphic* g = targetGraphic.get();
  if (g == nullptr) return;
  if (drew_tint_) g->SetTransitionTint(Color::White());
  if (Image* img = image(); img != nullptr && drew_sprite_) img->overrideSprite = nullptr;
  drew_tint_ = false;
  drew_sprite_ = false;
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointer_inside_ = true;
  UpdateVisualState();
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointer_inside_ = false;
  UpdateVisualState();
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  if (IsInteractable()) EventSystem::current().SetSelectedGameObject(gameObject());
  // Set even when the control is not interactable; the state then still reads Disabled, and no
  // selection was requested.
  pointer_down_ = true;
  UpdateVisualState();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  // Releasing another button must not end a press held with the left one.
  if (eventData.button != PointerEventData::InputButton::Left) return;
  pointer_down_ = false;
  UpdateVisualState();
}

void Selectable::OnSelect() {
  has_selection_ = true;
  UpdateVisualState();
}

void Selectable::OnDeselect() {
  has_selection_ = false;
  UpdateVisualState();
}

}  // namespace engine
