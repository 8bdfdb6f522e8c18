// BtnTools: the gesture steps (press, release, exit, long-press check) and the double-click
// window.
#include "tools/buttons/btn_tools.h"

#include "engine/core/time.h"
#include "engine/core/type_registry.h"

namespace {
// Waits and due times compare with this slack, so that 18 frames of 1/60 s make 0.3 s.
constexpr double kEpsilon = 1e-6;
}  // namespace

void BtnTools::OnPointerDown(engine::PointerEventData& /*eventData*/) {
  isPointerDown = true;
  pointerDownTime = engine::Time::timeAsDouble();
  longPressTriggered = false;
}

void BtnTools::Update() {
  if (!isPointerDown || longPressTriggered) return;
  if (engine::Time::timeAsDouble() - pointerDownTime <=
      static_cast<double>(longPressTime) + kEpsilon)
    return;
  longPressTriggered = true;
  isPointerDown = false;
  StopWindow();
  clickCount = 0;
  onLongPress.Invoke();
}

void BtnTools::OnPointerUp(engine::PointerEventData& /*eventData*/) {
  if (longPressTriggered) {
    longPressTriggered = false;
    isPointerDown = false;
    return;  // the release of a long press is no click
  }
  isPointerDown = false;
  // A click whose window was stopped with the object is gone; it must not pair with this one.
  if (!doubleClickCoroutine.alive()) clickCount = 0;
  clickCount += 1;
  if (clickCount == 1) {
    StopWindow();
    doubleClickCoroutine = StartCoroutine(WaitForDoubleClick());
  } else if (clickCount == 2) {
    StopWindow();
    clickCount = 0;
    onDoubleClick.Invoke();
  }
}

void BtnTools::OnPointerExit(engine::PointerEventData& /*eventData*/) {
  isPointerDown = false;  // a pending long press is off; the release still counts as a click
}

void BtnTools::OnDisable() {
  // Whatever press was going on is lost with the object; it must not fire a long press later.
  isPointerDown = false;
}

void BtnTools::StopWindow() {
  if (doubleClickCoroutine.alive()) StopCoroutine(doubleClickCoroutine);
  doubleClickCoroutine = {};
}

engine::Routine BtnTools::WaitForDoubleClick() {
  // The window counts the frames after the release, so a single click fires between
  // doubleClickInterval and doubleClickInterval plus one frame after it.
  double timer = 0.0;
  while (timer < static_cast<double>(doubleClickInterval) - kEpsilon) {
    if (longPressTriggered) {
      clickCount = 0;
      doubleClickCoroutine = {};
      co_return;
    }
    co_await engine::NextFrame{};
    timer += static_cast<double>(engine::Time::deltaTime());
  }
  const bool fire = clickCount == 1 && !longPressTriggered;
  doubleClickCoroutine = {};
  clickCount = 0;
  if (fire) onClick.Invoke();
}

// --- fields ---

// The three events are bound in code by the element's owner; the timings come from the scene.
void BtnTools::Describe(engine::FieldBuilder<BtnTools>& f) {
  f("longPressTime", &BtnTools::longPressTime);
  f("doubleClickInterval", &BtnTools::doubleClickInterval);
}
