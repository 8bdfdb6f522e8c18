/*
 * Holds a timer's due time, period and repeat flag, and passes them to the current runtime's
 * scheduler. Subscribing changes nothing here, so each call starts a separate timer.
 */
#include "engine/rx/observable.h"

#include <stdexcept>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/rx/rx_scheduler.h"

namespace engine {

Observable Observable::Timer(float dueSeconds) {
  // NaN fails the comparison, so it ends up as 0 too.
  return Observable(dueSeconds > 0.0f ? dueSeconds : 0.0f, 0.0f, false);
}

Observable Observable::Interval(float periodSeconds) {
  const float period = periodSeconds > 0.0f ? periodSeconds : 0.0f;
  // The period is also the first due time: Interval(2) is due at 2 s, then 4 s.
  return Observable(period, period, true);
}

Disposable Observable::Subscribe(OnNext onNext, OnCompleted onCompleted) const {
  if (!onNext) throw std::invalid_argument("Observable.Subscribe: the tick handler is empty");
  if (!Runtime::HasCurrent()) {
    Log::Error("Observable.Subscribe: no engine runtime is running; the timer never ticks");
    return {};
  }
  return Runtime::Current().Service<RxScheduler>().Add(static_cast<double>(due_),
                                                       static_cast<double>(period_), repeat_,
                                                       std::move(onNext), std::move(onCompleted));
}

}  // namespace engine
