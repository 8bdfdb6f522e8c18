// UIVirtualButton: pressed state and click outputs, and the hold routine that raises the
// platform.
#include "game/dig/ui_virtual_button.h"

#include "engine/core/input.h"
#include "game/dig/hollow_game.h"

void UIVirtualButton::OnPointerDown(engine::PointerEventData& /*eventData*/) {
  if (keyHeld_) {  // the pointer takes the hold over: one chain, not two
    keyHeld_ = false;
    StopCoroutine(kFlying);
  }
  pointerHeld_ = true;
  Press();
}

void UIVirtualButton::OnPointerUp(engine::PointerEventData& /*eventData*/) {
  pointerHeld_ = false;
  Release();
}

void UIVirtualButton::Update() {
  if (!keyHeld_ && !pointerHeld_ && engine::Input::GetKeyDown(engine::KeyCode::R)) {
    keyHeld_ = true;
    Press();
  } else if (keyHeld_ && !engine::Input::GetKey(engine::KeyCode::R)) {
    keyHeld_ = false;
    Release();
  }
}

void UIVirtualButton::Press() {
  OutputButtonStateValue(true);
  StartCoroutine(kFlying, Flying());
}

void UIVirtualButton::Release() {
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
