// Button: a selectable that fires onClick when pressed and released on it, while it is active
// and interactable. A button that is not interactable still takes the pointer: a click on it
// reaches nothing, not the controls beneath.
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button final : public Selectable, public IPointerClickHandler {
 public:
  UiEvent<> onClick;

  void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace engine
