#include "engine/rx/rx_scheduler.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/log.h"

namespace engine {
namespace {

// So that 60 steps of 1/60 s count as the 1 s they are meant to be.
constexpr double kTimeEpsilon = 1e-6;
constexpr int kHookOrder = 10;

void LogHandlerFailure(const char* what) {
  Log::Error(std::string("Reactive timer handler failed: ") + what + "; subscription disposed");
}

}  // namespace

namespace detail {

bool RxSubscription::OwnersAlive() const {
  return std::all_of(owners.begin(), owners.end(), [](const Ref<Object>& o) { return o.alive(); });
}

void RxSubscription::Release() {
  // Swap out first: the captures' destructors may call back into this record.
  Observable::OnNext next;
  Observable::OnCompleted done;
  std::vector<Ref<Object>> bound;
  next.swap(onNext);
  done.swap(onCompleted);
  bound.swap(owners);
}

}  // namespace detail

RxScheduler::RxScheduler(Runtime& rt) : rt_(rt) {
  hook_ = rt_.AddHook(
      Runtime::Phase::AfterRoutines, [this] { Tick(); }, kHookOrder);
}

RxScheduler::~RxScheduler() {
  rt_.RemoveHook(hook_);
  ++busy_;  // never sweep under this loop
  // Releasing handlers breaks the cycles of subscriptions that hold their own Disposable.
  while (!subs_.empty()) {
    std::vector<std::shared_ptr<detail::RxSubscription>> doomed = std::move(subs_);
    subs_.clear();
    for (auto& s : doomed) {
      s->disposed = true;
      s->Release();
    }
  }
}

Disposable RxScheduler::Add(double dueSeconds, double periodSeconds, bool repeat,
                            Observable::OnNext onNext, Observable::OnCompleted onCompleted) {
  auto s = std::make_shared<detail::RxSubscription>();
  s->onNext = std::move(onNext);
  s->onCompleted = std::move(onCompleted);
  s->origin = rt_.clock().time();
  s->period = periodSeconds;
  s->due = s->origin + std::max(dueSeconds, 0.0);
  s->frame = rt_.clock().frameCount();
  s->repeat = repeat;
  subs_.push_back(s);
  return Disposable(std::move(s));
}

std::size_t RxScheduler::pendingCount() const {
  return static_cast<std::size_t>(std::count_if(
      subs_.begin(), subs_.end(), [](const auto& s) { return !s->disposed && s->OwnersAlive(); }));
}

void RxScheduler::Tick() {
  if (busy_ > 0) return;  // a handler stepped the runtime; never re-enter
  ++busy_;
  const double now = rt_.clock().time();
  const std::int64_t frame = rt_.clock().frameCount();
  const std::size_t count = subs_.size();  // subscriptions made by handlers wait anyway
  for (std::size_t i = 0; i < count; ++i) {
    std::shared_ptr<detail::RxSubscription> s = subs_[i];  // the vector may grow under handlers
    if (s->disposed) continue;
    if (!s->OwnersAlive()) {
      // Released now rather than at its due time: the captures may keep other things alive.
      s->disposed = true;
      s->Release();
      continue;
    }
    if (frame <= s->frame || now - s->due < -kTimeEpsilon) continue;
    Deliver(*s);
  }
  --busy_;
  Sweep();
}

void RxScheduler::Deliver(detail::RxSubscription& s) {
  if (s.repeat) {
    // Next beat on the grid origin + k * period that lies after now; beats skipped by a long
    // frame are dropped.
    const double now = rt_.clock().time();
    if (s.period > 0.0) {
      const double beats = std::floor((now - s.origin + kTimeEpsilon) / s.period);
      s.due = s.origin + (std::max(beats, 0.0) + 1.0) * s.period;
    } else {
      s.due = now;  // every frame
    }
  }
  s.running = true;
  try {
    s.onNext(s.ticks++);
  } catch (const std::exception& e) {
    s.disposed = true;
    LogHandlerFailure(e.what());
  } catch (...) {
    s.disposed = true;
    LogHandlerFailure("unknown exception");
  }
  if (!s.repeat && !s.disposed) {
    s.disposed = true;  // the one-shot is over; disposing from onCompleted is a no-op
    if (s.onCompleted) {
      try {
        s.onCompleted();
      } catch (const std::exception& e) {
        LogHandlerFailure(e.what());
      } catch (...) {
        LogHandlerFailure("unknown exception");
      }
    }
  }
  s.running = false;
  if (s.disposed) s.Release();
}

void RxScheduler::Sweep() {
  if (busy_ > 0) return;
  ++busy_;
  std::erase_if(subs_, [](const auto& s) { return s->disposed; });
  --busy_;
}

}  // namespace engine
