// Sections: the record of a started routine, the waits, the scheduler.
//
// A started routine is one record. Its top-level frame is `root`; `current` is the innermost
// frame that is suspended (the root, or a nested routine the root awaits, directly or not).
// Nested frames are owned by the awaiting frame, so destroying the root frees the whole chain.
// Frames are destroyed only in Sweep, and Sweep runs only when no routine is executing.
#include "engine/core/routine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.h"

namespace engine {
namespace {

// So that 18 steps of 1/60 s count as the 0.3 s they are meant to be.
constexpr double kTimeEpsilon = 1e-6;

std::string Describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace

namespace detail {

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Until, Routine };

struct RoutineRecord {
  RoutineRecord(const RoutineClock& c, std::uint64_t o, std::string n, Routine::Handle r)
      : clock(&c), owner(o), name(std::move(n)), root(r), current(r) {}
  RoutineRecord(const RoutineRecord&) = delete;
  RoutineRecord& operator=(const RoutineRecord&) = delete;
  ~RoutineRecord() { root.destroy(); }

  void BeginWait(Routine::Handle h, WaitKind kind) {
    current = h;
    wait = kind;
    wait_time = clock->time;
    wait_frame = clock->frame;
    wait_in_end_phase = clock->end_phase;
  }
  void Fail(const std::exception_ptr& error) {
    Log::Error("Routine '" + name + "' failed: " + Describe(error));
    state->running = false;
  }

  const RoutineClock* clock;
  std::uint64_t owner;
  std::string name;
  Routine::Handle root;
  Routine::Handle current;
  std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();

  WaitKind wait = WaitKind::None;  // None while executing
  double wait_time = 0.0;
  std::int64_t wait_frame = 0;
  bool wait_in_end_phase = false;
  double wait_seconds = 0.0;
  std::function<bool()> condition;
  std::shared_ptr<RoutineState> target;
};

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Waits

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
  detail::RoutineRecord& r = *h.promise().record;
  r.BeginWait(h, detail::WaitKind::Seconds);
  // Negative or NaN delays mean "as soon as allowed", not "never".
  r.wait_seconds = seconds > 0.0f ? static_cast<double>(seconds) : 0.0;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  h.promise().record->BeginWait(h, detail::WaitKind::NextFrame);
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const noexcept {
  h.promise().record->BeginWait(h, detail::WaitKind::EndOfFrame);
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
  detail::RoutineRecord& r = *h.promise().record;
  r.BeginWait(h, detail::WaitKind::Until);
  r.condition = std::move(condition);
}

bool RoutineHandle::Awaiter::await_suspend(Routine::Handle h) noexcept {
  detail::RoutineRecord& r = *h.promise().record;
  if (r.state == target_) {
    self_ = true;
    return false;  // await_resume reports it
  }
  r.BeginWait(h, detail::WaitKind::Routine);
  r.target = target_;
  return true;
}

void RoutineHandle::Awaiter::await_resume() const {
  if (self_) {
    throw std::logic_error("a routine cannot wait for its own end");
  }
}

// ---------------------------------------------------------------------------------------------
// RoutineScheduler

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
  ++busy_;  // a dying frame may still call in; never sweep from under this loop
  while (!records_.empty()) {
    std::vector<std::unique_ptr<detail::RoutineRecord>> doomed = std::move(records_);
    records_.clear();
    for (const auto& r : doomed) {
      r->state->running = false;
    }
  }
}

void RoutineScheduler::SetClock(double gameTime, std::int64_t frame) {
  clock_.time = gameTime;
  clock_.frame = frame;
}

RoutineHandle RoutineScheduler::Start(std::uint64_t owner, Routine routine, std::string name) {
  if (!routine) {
    return {};
  }
  auto owned =
      std::make_unique<detail::RoutineRecord>(clock_, owner, std::move(name), routine.Release());
  detail::RoutineRecord& r = *owned;
  r.state->scheduler = this;
  r.root.promise().record = &r;
  records_.push_back(std::move(owned));
  RoutineHandle handle(r.state);

  ++busy_;
  Resume(r);
  --busy_;
  Sweep();  // `r` may be gone after this
  return handle;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  if (!IsRunning(handle)) {
    return;
  }
  handle.state_->running = false;
  Sweep();
}

void RoutineScheduler::StopByName(std::uint64_t owner, std::string_view name) {
  for (const auto& r : records_) {
    if (r->owner == owner && r->name == name) {
      r->state->running = false;
    }
  }
  Sweep();
}

void RoutineScheduler::StopAll(std::uint64_t owner) {
  for (const auto& r : records_) {
    if (r->owner == owner) {
      r->state->running = false;
    }
  }
  Sweep();
}

bool RoutineScheduler::IsRunning(const RoutineHandle& handle) const {
  return handle.alive() && handle.state_->scheduler == this;
}

std::size_t RoutineScheduler::Count(std::uint64_t owner) const {
  return static_cast<std::size_t>(std::count_if(records_.begin(), records_.end(), [&](auto& r) {
    return r->owner == owner && r->state->running;
  }));
}

std::size_t RoutineScheduler::Count() const {
  return static_cast<std::size_t>(
      std::count_if(records_.begin(), records_.end(), [](auto& r) { return r->state->running; }));
}

void RoutineScheduler::Tick() {
  RunPhase(false);
}

void RoutineScheduler::TickEndOfFrame() {
  RunPhase(true);
}

void RoutineScheduler::RunPhase(bool end_phase) {
  if (in_phase_) {
    Log::Warning("RoutineScheduler: a routine phase was entered from inside another; ignored");
    return;
  }
  in_phase_ = true;
  clock_.end_phase = end_phase;
  ++busy_;
  // Routines started from here on are appended and wait for a later phase.
  const std::size_t count = records_.size();
  for (std::size_t i = 0; i < count; ++i) {
    detail::RoutineRecord& r = *records_[i];
    if (r.state->running && IsDue(r) && r.state->running) {
      Resume(r);
    }
  }
  --busy_;
  clock_.end_phase = false;
  in_phase_ = false;
  Sweep();
}

bool RoutineScheduler::IsDue(detail::RoutineRecord& r) {
  using detail::WaitKind;
  const bool end_phase = clock_.end_phase;
  switch (r.wait) {
    case WaitKind::None:
      return false;
    case WaitKind::Seconds:
      return !end_phase && clock_.frame > r.wait_frame &&
             clock_.time - r.wait_time >= r.wait_seconds - kTimeEpsilon;
    case WaitKind::NextFrame:
      return !end_phase && clock_.frame > r.wait_frame;
    case WaitKind::EndOfFrame:
      return end_phase && !(r.wait_in_end_phase && r.wait_frame == clock_.frame);
    case WaitKind::Until:
      if (end_phase) {
        return false;
      }
      if (!r.condition) {
        return true;
      }
      try {
        return r.condition();  // may stop routines, this one included; the caller re-checks
      } catch (...) {
        r.Fail(std::current_exception());
        return false;
      }
    case WaitKind::Routine:
      return !end_phase && !r.target->running;
  }
  return false;
}

void RoutineScheduler::Resume(detail::RoutineRecord& r) {
  r.wait = detail::WaitKind::None;
  r.condition = nullptr;
  r.target.reset();
  r.current.resume();
  if (r.root.done()) {
    if (r.root.promise().error) {
      r.Fail(r.root.promise().error);
    } else {
      r.state->running = false;
    }
  }
}

void RoutineScheduler::Sweep() {
  if (busy_ > 0) {
    return;
  }
  ++busy_;
  // Freeing a frame runs its locals' destructors, which may stop or start routines: take the
  // dead records out before destroying them, and go again until none is left.
  for (;;) {
    std::vector<std::unique_ptr<detail::RoutineRecord>> dead;
    for (auto& r : records_) {
      if (!r->state->running) {
        dead.push_back(std::move(r));
      }
    }
    if (dead.empty()) {
      break;
    }
    std::erase(records_, nullptr);
    dead.clear();
  }
  --busy_;
}

}  // namespace engine
