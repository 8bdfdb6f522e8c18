// Named delayed calls: run a callback once after a delay, or repeatedly with a period, on behalf
// of an owner (a behaviour's instance id, say). Driven by the frame loop in the routine phase.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A call is due in the first Tick in which its delay of game time has passed since the call to
// Invoke, and never in the frame of that call: a delay of 0 fires in the next frame. A repeating
// call then fires every `period` seconds, at most once per Tick; beats missed in a long frame
// are skipped, not made up in a burst. Callbacks may invoke and cancel (themselves included)
// while Tick runs; calls added during a Tick wait for a later one. A throwing callback is
// logged as "Invoke '<name>' failed: <what>"; a repeating one keeps repeating.
class InvokeScheduler {
 public:
  InvokeScheduler();
  ~InvokeScheduler();
  InvokeScheduler(const InvokeScheduler&) = delete;
  InvokeScheduler& operator=(const InvokeScheduler&) = delete;

  void SetClock(double gameTime, std::int64_t frame);

  // Several pending calls may share a name; an empty callback schedules nothing.
  void Invoke(std::uint64_t owner, std::string name, std::function<void()> fn, float delay);
  // A period <= 0 fires once, like Invoke.
  void InvokeRepeating(std::uint64_t owner, std::string name, std::function<void()> fn, float delay,
                       float period);

  // Cancels every pending call of `owner` under `name`.
  void Cancel(std::uint64_t owner, std::string_view name);
  void CancelAll(std::uint64_t owner);

  bool IsInvoking(std::uint64_t owner, std::string_view name) const;
  bool IsInvoking(std::uint64_t owner) const;
  std::size_t Count() const;  // pending calls of every owner

  void Tick();

 private:
  struct Call;
  void Sweep();

  double time_ = 0.0;
  std::int64_t frame_ = 0;
  std::vector<std::unique_ptr<Call>> calls_;  // boxed: a running callback must not move
  int busy_ = 0;                              // > 0 while a callback may be running
};

}  // namespace engine
