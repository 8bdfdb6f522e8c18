// Routines: resumable step sequences (C++20 coroutines) that wait in game time, and the
// scheduler that resumes them from the frame loop.
//
// Sections:
//   Routine            the coroutine return type (lazy, move-only)
//   Waits              WaitForSeconds, NextFrame, WaitForEndOfFrame, WaitUntil
//   RoutineHandle      weak handle to a started routine; awaitable
//   RoutineScheduler   starts, stops and resumes routines for any number of owners
//
// A routine is written as a function returning Routine:
//
//   Routine Blink(Light* light) {
//     light->on = false;
//     co_await WaitForSeconds{0.5f};
//     light->on = true;
//   }
//
// Nothing runs until the routine is handed to RoutineScheduler::Start, which runs it at once up
// to its first wait. Besides the waits above, a routine may `co_await` another Routine (run it to
// completion as a nested step) or a RoutineHandle (wait until that routine has ended).
#pragma once

#include <concepts>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Routine;
class RoutineHandle;
class RoutineScheduler;
struct WaitForSeconds;
struct NextFrame;
struct WaitForEndOfFrame;
struct WaitUntil;

namespace detail {

struct RoutineRecord;  // the scheduler's bookkeeping for one started routine (routine.cpp)
class NestedRoutineAwaiter;

// Shared by a started routine and its handles; `running` drops when it ends or is stopped.
struct RoutineState {
  const RoutineScheduler* scheduler = nullptr;
  bool running = true;
};

// The frame clock as the scheduler last heard it.
struct RoutineClock {
  double time = 0.0;
  std::int64_t frame = 0;
  bool end_phase = false;  // inside TickEndOfFrame
};

template <class T>
concept RoutineAwaitable = std::same_as<T, WaitForSeconds> || std::same_as<T, NextFrame> ||
    std::same_as<T, WaitForEndOfFrame> || std::same_as<T, WaitUntil> || std::same_as<T, Routine> ||
    std::same_as<T, RoutineHandle>;

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Routine

// Owns a coroutine frame that has not been started yet. Destroying an unstarted routine frees
// its frame without running any of its body.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  // At the end of a nested routine, carry straight on in the routine that awaited it.
  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) const noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    detail::RoutineRecord* record = nullptr;  // set when started or awaited
    Handle parent;                            // the routine awaiting this one, when nested
    std::exception_ptr error;

    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    // Only the engine's waits may be awaited: anything else would suspend the routine without
    // telling the scheduler when to resume it, and it would hang for good.
    template <class A>
    requires detail::RoutineAwaitable<std::remove_cvref_t<A>> A && await_transform(A&& awaitable)
    const noexcept { return std::forward<A>(awaitable); }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  // False for a default-constructed or moved-from routine.
  explicit operator bool() const noexcept { return static_cast<bool>(handle_); }

  // `co_await Child();` inside a routine: runs the child at once up to its first wait, resumes
  // the awaiting routine when the child ends, and rethrows what the child threw. Stopping the
  // awaiting routine stops the child with it.
  detail::NestedRoutineAwaiter operator co_await() && noexcept;

 private:
  friend class RoutineScheduler;
  friend class detail::NestedRoutineAwaiter;

  explicit Routine(Handle handle) noexcept : handle_(handle) {}
  Handle Release() noexcept { return std::exchange(handle_, {}); }
  void Reset() noexcept {
    if (handle_) {
      std::exchange(handle_, {}).destroy();
    }
  }

  Handle handle_;
};

inline std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) const noexcept {
  if (h.promise().parent) {
    return h.promise().parent;
  }
  return std::noop_coroutine();  // a top-level routine stays parked; the scheduler frees it
}

namespace detail {

// Holds the child for as long as the parent awaits it; the child's frame dies with this.
class NestedRoutineAwaiter {
 public:
  explicit NestedRoutineAwaiter(Routine child) noexcept : child_(std::move(child)) {}

  bool await_ready() const noexcept { return !child_; }
  std::coroutine_handle<> await_suspend(Routine::Handle parent) const noexcept {
    Routine::promise_type& child = child_.handle_.promise();
    child.record = parent.promise().record;
    child.parent = parent;
    return child_.handle_;
  }
  void await_resume() const {
    if (child_ && child_.handle_.promise().error) {
      std::rethrow_exception(child_.handle_.promise().error);
    }
  }

 private:
  Routine child_;
};

}  // namespace detail

inline detail::NestedRoutineAwaiter Routine::operator co_await() && noexcept {
  return detail::NestedRoutineAwaiter(std::move(*this));
}

// ---------------------------------------------------------------------------------------------
// Waits

// Resumes in the first routine phase in which `seconds` of game time have passed since the
// wait began, and never in the frame the wait began: WaitForSeconds{0} resumes next frame.
struct WaitForSeconds {
  float seconds = 0.0f;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Resumes in the next frame's routine phase.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Resumes at the end of the current frame, after rendering. Begun during the end-of-frame phase
// itself, it resumes at the end of the next frame.
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Resumes in the first routine phase in which `condition` returns true; it is asked once per
// routine phase, starting with the phase of the frame the wait began in. An empty condition
// counts as met. A condition that throws ends the routine like a throw in its body.
struct WaitUntil {
  std::function<bool()> condition;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

// ---------------------------------------------------------------------------------------------
// RoutineHandle

// Copyable weak handle to a started routine. Empty (never alive) when nothing was started.
class RoutineHandle {
 public:
  RoutineHandle() = default;

  // True while the routine has neither ended nor been stopped.
  bool alive() const noexcept { return state_ && state_->running; }
  bool done() const noexcept { return !alive(); }
  explicit operator bool() const noexcept { return alive(); }

  // Identity: two handles of the same started routine compare equal.
  friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) noexcept {
    return a.state_ == b.state_;
  }

  // `co_await handle;` inside a routine: goes on at once if that routine is not running,
  // else resumes in the first routine phase after it has ended or been stopped. A routine
  // that awaits its own handle fails (it could never resume).
  class Awaiter {
   public:
    explicit Awaiter(std::shared_ptr<detail::RoutineState> target) noexcept
        : target_(std::move(target)) {}
    bool await_ready() const noexcept { return !target_ || !target_->running; }
    bool await_suspend(Routine::Handle h) noexcept;
    void await_resume() const;

   private:
    std::shared_ptr<detail::RoutineState> target_;
    bool self_ = false;
  };
  Awaiter operator co_await() const noexcept { return Awaiter(state_); }

 private:
  friend class RoutineScheduler;
  explicit RoutineHandle(std::shared_ptr<detail::RoutineState> state) noexcept
      : state_(std::move(state)) {}

  std::shared_ptr<detail::RoutineState> state_;
};

// ---------------------------------------------------------------------------------------------
// RoutineScheduler

// Runs routines on behalf of owners (a behaviour's instance id, say), on the main thread.
// The frame loop calls SetClock at the start of the frame, Tick in the routine phase (after
// Update) and TickEndOfFrame after rendering.
//
// Stopping is always safe, from anywhere, including a routine stopping itself, another routine
// or every routine of its owner from inside its body: a stopped routine is never resumed again,
// and its frame (with any nested routine it was awaiting) is freed once no routine of this
// scheduler is executing. A routine that stops itself runs on to its next wait.
// A throw out of a routine body is logged as "Routine '<name>' failed: <what>" and ends that
// routine only.
class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  void SetClock(double gameTime, std::int64_t frame);

  // Runs `routine` at once up to its first wait. The handle is not alive when the routine is
  // empty or already ended inside Start. Routines started during Tick are first resumed in a
  // later phase, never by the Tick that started them.
  RoutineHandle Start(std::uint64_t owner, Routine routine, std::string name = {});

  void Stop(const RoutineHandle& handle);
  // Stops every running routine of `owner` started under `name`.
  void StopByName(std::uint64_t owner, std::string_view name);
  void StopAll(std::uint64_t owner);

  bool IsRunning(const RoutineHandle& handle) const;
  std::size_t Count(std::uint64_t owner) const;
  std::size_t Count() const;

  // Routine phase: resumes, in start order, every routine whose wait is over, each at most once.
  void Tick();
  // End-of-frame phase: resumes the routines waiting for the end of this frame.
  void TickEndOfFrame();

 private:
  void RunPhase(bool end_phase);
  bool IsDue(detail::RoutineRecord& record);
  void Resume(detail::RoutineRecord& record);
  void Sweep();

  detail::RoutineClock clock_;
  std::vector<std::unique_ptr<detail::RoutineRecord>> records_;  // in start order
  int busy_ = 0;  // > 0 while a routine may be executing; frames are freed only at 0
  bool in_phase_ = false;
};

}  // namespace engine
