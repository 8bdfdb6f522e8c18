// Reactive timers, kept to what the game uses: a one-shot timer and an interval timer whose
// ticks arrive on the main thread in game time (RxScheduler, engine/rx/rx_scheduler.h).
//
//   Observable::Timer(0.5f).Subscribe([this](std::int64_t) { Flush(); }).AddTo(gameObject());
//
// Due rule, as for routines and delayed calls: a tick comes in the first frame in which its time
// has passed since Subscribe (epsilon 1e-6 s), never in the frame of the call, so a due time of 0
// ticks in the next frame. An interval ticks at t0 + period, t0 + 2 period ...; it ticks at most
// once a frame, and beats a long frame skips over are dropped, not delivered in a burst. The
// tick value counts the ticks delivered (0, 1, 2 ...).
#pragma once

#include <cstdint>
#include <functional>

#include "engine/rx/disposable.h"

namespace engine {

class Observable {
 public:
  using OnNext = std::function<void(std::int64_t tick)>;
  using OnCompleted = std::function<void()>;

  // One tick (value 0) after `dueSeconds`, then completion. A negative or NaN due time is 0.
  static Observable Timer(float dueSeconds);
  // A tick every `periodSeconds`, the first one period after subscribing; it never completes.
  // A period of zero or less (or NaN) ticks every frame.
  static Observable Interval(float periodSeconds);

  // Starts the timer on the current runtime's scheduler. `onNext` is required (an empty one
  // throws std::invalid_argument); `onCompleted` runs after the one-shot's tick unless the
  // subscription was disposed first. A handler that throws is logged and its subscription is
  // disposed. Main thread only. Without a running engine it logs and returns a disposed handle.
  Disposable Subscribe(OnNext onNext, OnCompleted onCompleted = {}) const;

  float dueSeconds() const { return due_; }
  float periodSeconds() const { return period_; }
  bool repeats() const { return repeat_; }

 private:
  Observable(float due, float period, bool repeat) : due_(due), period_(period), repeat_(repeat) {}

  float due_;
  float period_;
  bool repeat_;
};

}  // namespace engine
