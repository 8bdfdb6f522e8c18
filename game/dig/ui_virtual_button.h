// UIVirtualButton: an on-screen button of the touch controls. It reports its pressed state (true
// on press, false on release) and its clicks to listeners, and while it is held it raises the
// dig site's platform one step per 0.02 s of game time (rounded up to whole frames), putting the
// platform back down on release.
//
// On a keyboard, holding R works the button as a held press does (state outputs, the hold and the
// reset on release); while a pointer holds the button the key is not needed and does nothing.
//
// It reaches the dig site through HollowGame::Instance(), so it belongs in the cell scene only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/ui/event_interfaces.h"
#include "engine/ui/ui_event.h"

class UIVirtualButton : public engine::Behaviour,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IPointerClickHandler {
 public:
  using BoolEvent = engine::UiEvent<bool>;
  using Event = engine::UiEvent<>;

  // --- fields ---
  BoolEvent buttonStateOutputEvent;  // true on press, false on release
  Event buttonClickOutputEvent;      // press and release on the button

  static constexpr float kStepSeconds = 0.02f;
  static constexpr const char* kFlying = "Flying";

  // --- pointer handlers ---
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnPointerClick(engine::PointerEventData& eventData) override;

  void OutputButtonStateValue(bool buttonState);
  void OutputButtonClickEvent();

  // The hold routine: one platform step, a wait of kStepSeconds, then a fresh "Flying".
  engine::Routine Flying();

 protected:
  void Update() override;

 private:
  void Press();
  void Release();

  bool pointerHeld_ = false;
  bool keyHeld_ = false;
};
