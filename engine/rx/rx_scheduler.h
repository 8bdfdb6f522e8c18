// RxScheduler: delivers reactive timer ticks on the main thread in game time, in the frame's
// timer step (Phase::AfterRoutines, order 10: after routines and delayed calls, before tweens).
// One per runtime; Observable::Subscribe reaches it through Runtime::Service. Ticks of one frame
// run in the order of subscribing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/rx/disposable.h"
#include "engine/rx/observable.h"

namespace engine {

namespace detail {

// One subscription. Shared by the scheduler and every Disposable copy; main thread only.
struct RxSubscription {
  Observable::OnNext onNext;
  Observable::OnCompleted onCompleted;
  std::vector<Ref<Object>> owners;  // AddTo bindings; any of them dead means disposed
  double origin = 0.0;              // game time of Subscribe
  double period = 0.0;              // interval period (<= 0: every frame)
  double due = 0.0;                 // game time of the next tick
  std::int64_t frame = 0;           // frame of Subscribe; never ticks in it
  std::int64_t ticks = 0;           // ticks delivered so far
  bool repeat = false;
  bool disposed = false;
  bool running = false;  // a handler is on the stack: release the handlers afterwards

  bool OwnersAlive() const;
  // Drops the handlers and bindings (and so what the handlers capture, which may hold this
  // subscription's own Disposable).
  void Release();
};

}  // namespace detail

class RxScheduler final : public RuntimeService {
 public:
  explicit RxScheduler(Runtime& rt);
  ~RxScheduler() override;
  RxScheduler(const RxScheduler&) = delete;
  RxScheduler& operator=(const RxScheduler&) = delete;

  // Starts a subscription now: the first tick is due `dueSeconds` from now (>= 0).
  Disposable Add(double dueSeconds, double periodSeconds, bool repeat, Observable::OnNext onNext,
                 Observable::OnCompleted onCompleted);

  // Subscriptions still live (not disposed, bound objects alive).
  std::size_t pendingCount() const;

 private:
  void Tick();
  void Deliver(detail::RxSubscription& s);
  void Sweep();

  Runtime& rt_;
  int hook_ = 0;
  std::vector<std::shared_ptr<detail::RxSubscription>> subs_;
  int busy_ = 0;  // > 0 while handlers may run: no sweeping under the loop
};

}  // namespace engine
