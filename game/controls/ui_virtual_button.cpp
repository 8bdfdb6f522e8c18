// UIVirtualButton: pressed state and click outputs, and the hold routine that raises the
// platform.
#include "game/controls/ui_virtual_button.h"

#include "game/dig/hollow_game.h"

void UIVirtualButton::OnPointerDown(engine::PointerEventData& /*eventData*/) {
  OutputButtonStateValue(true);
  StartCoroutine(kFlying, Flying());
}

void UIVirtualButton::OnPointerUp(engine::PointerEventData& /*eventData*/) {
  HollowGame::Instance()->PlaneReset();
  OutputButtonStateValue(false);
  StopCoroutine(kFlying);
}

void UIVirtualButton::OnPointerClick(engine::PointerEventData& /*eventData*/) {
  OutputButtonClickEvent();
}

void UIVirtualButton::OutputButtonStateValue(bool buttonState) {
  buttonStateOutputEvent.Invoke(buttonState);
}

void UIVirtualButton::OutputButtonClickEvent() {
  buttonClickOutputEvent.Invoke();
}

engine::Routine UIVirtualButton::Flying() {
  HollowGame::Instance()->PlaneUp();
  co_await engine::WaitForSeconds{kStepSeconds};
  // A fresh routine under the same name, so the release stops the chain wherever it stands.
  StartCoroutine(kFlying, Flying());
}
