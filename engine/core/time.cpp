/*
 * Keeps scaled and unscaled time, which move once per Advance call, and lets the static Time
 * functions read the current runtime's clock.
 */
#include "engine/core/time.h"

#include "engine/core/runtime.h"

namespace engine {

Clock::Clock() : start_(std::chrono::steady_clock::now()) {}

void Clock::Advance(double dt) {
  if (dt < 0) dt = 0;
  ++frame_;
  unscaled_delta_ = dt;
  unscaled_time_ += dt;
  delta_ = dt * time_scale_;
  time_ += delta_;
}

// Runs on between Advance calls, so two reads within one frame can differ.
double Clock::realtimeSinceStartup() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

namespace {
const Clock& C() {
  return Runtime::Current().clock();
}
}  // namespace

float Time::time() {
  return static_cast<float>(C().time());
}
float Time::deltaTime() {
  return static_cast<float>(C().deltaTime());
}
float Time::unscaledTime() {
  return static_cast<float>(C().unscaledTime());
}
float Time::unscaledDeltaTime() {
  return static_cast<float>(C().unscaledDeltaTime());
}
float Time::realtimeSinceStartup() {
  return static_cast<float>(C().realtimeSinceStartup());
}
std::int64_t Time::frameCount() {
  return C().frameCount();
}
float Time::timeScale() {
  return static_cast<float>(C().timeScale());
}
double Time::timeAsDouble() {
  return C().time();
}
double Time::unscaledTimeAsDouble() {
  return C().unscaledTime();
}

}  // namespace engine
