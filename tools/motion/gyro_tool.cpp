#include "tools/motion/gyro_tool.h"

#include <algorithm>
#include <utility>

#include "engine/core/input.h"
#include "framework/core/messenger.h"

void GyroTool::OnInstanceAwake() {
  distance = std::clamp(distance, 0.0f, 1.0f);  // content may have written any number
}

void GyroTool::Start() {
  Init([] { Messenger::Broadcast("ItemShake"); }, 0.5f);
}

void GyroTool::SetDistance(float value) {
  distance = std::clamp(value, 0.0f, 1.0f);
}

void GyroTool::Init(std::function<void()> shakeListener, float shakeSensitive) {
  shakeAction = std::move(shakeListener);
  SetDistance(shakeSensitive);
  // A second Init replaces the loop: two loops would sample twice a frame and the second
  // sample would always see no change.
  if (sampling_.alive()) StopCoroutine(sampling_);
  sampling_ = StartCoroutine(ShakeCor());
}

void GyroTool::Shake() {
  const float y = engine::Input::acceleration().y;
  currentShakeDistance_y = y - old_y;
  old_y = new_y = y;
  const float x = engine::Input::acceleration().x;
  currentShakeDistance_x = x - old_x;
  old_x = new_x = x;
  // Only a rise counts, and only a rise beyond the threshold.
  if (currentShakeDistance_y > distance || currentShakeDistance_x > distance) {
    isShake = true;
    if (shakeAction) shakeAction();
  }
}

engine::Routine GyroTool::ShakeCor() {
  for (;;) {
    co_await engine::WaitForEndOfFrame{};
    Shake();
    if (isShake) {
      co_await engine::WaitForSeconds{intervalShakeTime};
      isShake = false;
    }
  }
}
