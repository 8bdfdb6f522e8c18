// GyroTool: watches the device's accelerometer once a frame (at the end of the frame) and
// reports a shake: a rise of the X or Y acceleration by more than `distance` g since the previous
// sample. After a shake it takes no samples for `intervalShakeTime` seconds of game time.
// From its first frame it broadcasts "ItemShake" (no arguments) on the event bus for each shake.
// Sampling stops for good when its object is deactivated or destroyed.
#pragma once

#include <functional>

#include "engine/core/routine.h"
#include "framework/core/mono_sigleton.h"

class GyroTool : public MonoSigleton<GyroTool> {
 public:
  static constexpr const char* kTypeName = "GyroTool";

  // Last sampled accelerations (old and new hold the same value after a sample) and their change
  // since the sample before.
  float old_y = 0.0f;
  float new_y = 0.0f;
  float currentShakeDistance_y = 0.0f;
  float old_x = 0.0f;
  float new_x = 0.0f;
  float currentShakeDistance_x = 0.0f;
  std::function<void()> shakeAction;  // run on every shake; may be empty
  bool isShake = false;               // a shake was seen and its cool-down has not ended
  float intervalShakeTime = 0.1f;     // cool-down after a shake, seconds of game time

  // The shake threshold in g, always within 0..1.
  float Distance() const { return distance; }
  void SetDistance(float value);

  // Sets the listener and the threshold (clamped to 0..1) and (re)starts sampling.
  void Init(std::function<void()> shakeListener, float shakeSensitive);
  // One sample and test.
  void Shake();
  // The sampling loop: a sample at the end of each frame, none during a cool-down.
  engine::Routine ShakeCor();

  template <class F>
  static void DescribeFields(F& f) {
    f("distance", &GyroTool::distance);
    f("intervalShakeTime", &GyroTool::intervalShakeTime);
  }

 protected:
  void OnInstanceAwake() override;
  void Start() override;

 private:
  float distance = 0.75f;
  engine::RoutineHandle sampling_;
};
