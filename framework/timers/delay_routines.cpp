#include "framework/timers/delay_routines.h"

#include <utility>

// Routine bodies take their arguments by value: the frame outlives the caller's.
engine::Routine delay_routines::AfterSeconds(float time, std::function<void()> action) {
  co_await engine::WaitForSeconds{time};
  if (action) action();
}

engine::Routine delay_routines::AtEndOfFrame(std::function<void()> action) {
  co_await engine::WaitForEndOfFrame{};
  if (action) action();
}
