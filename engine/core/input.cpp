/*
 * Turns the key, mouse and scroll events gathered between frames into one steady picture per
 * frame, and gives static access to it. Events collect in pending sets and sums; BeginFrame folds
 * them into held keys, edges and deltas, which then stay put until the next BeginFrame. The
 * pointer skips that step and changes at once. The static Input calls forward to the InputState of
 * the current Runtime.
 */
#include "engine/core/input.h"

#include "engine/core/runtime.h"

namespace engine {

void InputState::KeyEvent(KeyCode key, bool pressed) {
  if (pressed) {
    pending_down_.insert(key);
  } else {
    pending_up_.insert(key);
  }
}

void InputState::SetPointerPosition(const Vec2& screenPosition) {
  pointer_ = screenPosition;
}

void InputState::BeginFrame() {
  down_.clear();
  up_.clear();
  // A press and a release between two frames show both edges and leave the key up.
  for (KeyCode k : pending_down_) {
    // Tested before the insert, so a repeated press of a held key gives no second down edge.
    if (!held_.contains(k)) down_.insert(k);
    held_.insert(k);
  }
  // Runs after the presses: a key first pressed in this gap is in held_ by now and so gets its up
  // edge.
  for (KeyCode k : pending_up_) {
    if (held_.contains(k)) up_.insert(k);
    held_.erase(k);
  }
  pending_down_.clear();
  pending_up_.clear();
  mouse_delta_ = pending_mouse_delta_;
  pending_mouse_delta_ = Vec2(0.0f);
  scroll_ = pending_scroll_;
  pending_scroll_ = 0;
}

namespace {
const InputState& S() {
  return Runtime::Current().input();
}
}  // namespace

bool Input::GetKey(KeyCode key) {
  return S().GetKey(key);
}
bool Input::GetKeyDown(KeyCode key) {
  return S().GetKeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
  return S().GetKeyUp(key);
}
bool Input::GetMouseButton(int button) {
  return S().GetMouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
  return S().GetMouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
  return S().GetMouseButtonUp(button);
}
Vec2 Input::mousePosition() {
  return S().mousePosition();
}
int Input::touchCount() {
  return S().touchCount();
}
Touch Input::GetTouch(int index) {
  return S().GetTouch(index);
}
Vec3 Input::acceleration() {
  return S().acceleration();
}

}  // namespace engine
