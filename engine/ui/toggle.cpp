/*
 * Keeps the on/off state and the check mark's alpha in step, with clicks and setters both going
 * through Set.
 */
#include "engine/ui/toggle.h"

#include "engine/ui/pointer_event_data.h"

namespace engine {

void Toggle::OnEnable() {
  Selectable::OnEnable();
  ShowCheckMark();
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!is_on_);
}

void Toggle::Set(bool on, bool notify) {
  if (is_on_ == on) return;
  // State and check mark change before listeners run, so a listener sees the new value.
  is_on_ = on;
  ShowCheckMark();
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::ShowCheckMark() {
  if (Graphic* g = graphic.get()) g->SetTransitionAlpha(is_on_ ? 1.0f : 0.0f);
}

}  // namespace engine
