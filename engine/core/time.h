// Game time (scaled; the game never changes the scale from 1), unscaled time, real time since
// start-up and the frame count. Read through Time:: during a frame.
#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

class Clock {
 public:
  Clock();
  // Advances one frame by `dt` seconds of unscaled time.
  void Advance(double dt);

  double time() const { return time_; }
  double deltaTime() const { return delta_; }
  double unscaledTime() const { return unscaled_time_; }
  double unscaledDeltaTime() const { return unscaled_delta_; }
  double realtimeSinceStartup() const;
  std::int64_t frameCount() const { return frame_; }
  double timeScale() const { return time_scale_; }
  void SetTimeScale(double s) { time_scale_ = s < 0 ? 0 : s; }

 private:
  double time_ = 0;
  double delta_ = 0;
  double unscaled_time_ = 0;
  double unscaled_delta_ = 0;
  double time_scale_ = 1;
  std::int64_t frame_ = 0;
  std::chrono::steady_clock::time_point start_;
};

struct Time {
  static float time();
  static float deltaTime();
  static float unscaledTime();
  static float unscaledDeltaTime();
  static float realtimeSinceStartup();
  static std::int64_t frameCount();
  static float timeScale();
  // Precise clock values for code that accumulates time.
  static double timeAsDouble();
  static double unscaledTimeAsDouble();
};

}  // namespace engine
