#include "engine/core/invoke.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/log.h"

namespace engine {
namespace {

// So that 18 steps of 1/60 s count as the 0.3 s they are meant to be.
constexpr double kTimeEpsilon = 1e-6;

// Negative or NaN delays mean "as soon as allowed", not "never".
double NonNegative(float seconds) {
  return seconds > 0.0f ? static_cast<double>(seconds) : 0.0;
}

}  // namespace

struct InvokeScheduler::Call {
  std::uint64_t owner;
  std::string name;
  std::function<void()> fn;
  double first_due;     // game time of the first firing
  double period;        // <= 0: once
  std::int64_t frame;   // frame of the Invoke call; never fires in it
  double due;           // next firing
  bool pending = true;  // false once fired (one-shot) or cancelled
};

InvokeScheduler::InvokeScheduler() = default;

InvokeScheduler::~InvokeScheduler() {
  ++busy_;  // a dying callback's captures may still call in; never sweep under this loop
  while (!calls_.empty()) {
    std::vector<std::unique_ptr<Call>> doomed = std::move(calls_);
    calls_.clear();
  }
}

void InvokeScheduler::SetClock(double gameTime, std::int64_t frame) {
  time_ = gameTime;
  frame_ = frame;
}

void InvokeScheduler::Invoke(std::uint64_t owner, std::string name, std::function<void()> fn,
                             float delay) {
  InvokeRepeating(owner, std::move(name), std::move(fn), delay, 0.0f);
}

void InvokeScheduler::InvokeRepeating(std::uint64_t owner, std::string name,
                                      std::function<void()> fn, float delay, float period) {
  if (!fn) {
    Log::Warning("Invoke '" + name + "' ignored: no callback");
    return;
  }
  const double first_due = time_ + NonNegative(delay);
  const double repeat = period > 0.0f ? static_cast<double>(period) : 0.0;
  calls_.push_back(std::make_unique<Call>(
      Call{owner, std::move(name), std::move(fn), first_due, repeat, frame_, first_due}));
}

void InvokeScheduler::Cancel(std::uint64_t owner, std::string_view name) {
  for (const auto& c : calls_) {
    if (c->owner == owner && c->name == name) {
      c->pending = false;
    }
  }
  Sweep();
}

void InvokeScheduler::CancelAll(std::uint64_t owner) {
  for (const auto& c : calls_) {
    if (c->owner == owner) {
      c->pending = false;
    }
  }
  Sweep();
}

bool InvokeScheduler::IsInvoking(std::uint64_t owner, std::string_view name) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const auto& c) {
    return c->pending && c->owner == owner && c->name == name;
  });
}

bool InvokeScheduler::IsInvoking(std::uint64_t owner) const {
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](const auto& c) { return c->pending && c->owner == owner; });
}

std::size_t InvokeScheduler::Count() const {
  return static_cast<std::size_t>(
      std::count_if(calls_.begin(), calls_.end(), [](const auto& c) { return c->pending; }));
}

void InvokeScheduler::Tick() {
  if (busy_ > 0) {
    Log::Warning("InvokeScheduler: Tick was entered from inside a callback; ignored");
    return;
  }
  ++busy_;
  const std::size_t count = calls_.size();  // calls added by callbacks wait for a later Tick
  for (std::size_t i = 0; i < count; ++i) {
    Call& c = *calls_[i];
    if (!c.pending || frame_ <= c.frame || time_ - c.due < -kTimeEpsilon) {
      continue;
    }
    if (c.period > 0.0) {
      // Next beat on the grid first_due + k * period that lies after now.
      const double beats = std::floor((time_ - c.first_due + kTimeEpsilon) / c.period);
      c.due = c.first_due + (std::max(beats, 0.0) + 1.0) * c.period;
    } else {
      c.pending = false;  // so the callback sees itself as no longer invoking
    }
    try {
      c.fn();
    } catch (const std::exception& e) {
      Log::Error("Invoke '" + c.name + "' failed: " + e.what());
    } catch (...) {
      Log::Error("Invoke '" + c.name + "' failed: unknown exception");
    }
  }
  --busy_;
  Sweep();
}

void InvokeScheduler::Sweep() {
  if (busy_ > 0) {
    return;
  }
  ++busy_;
  // Destroying a callback destroys its captures, which may invoke or cancel: take the dead
  // calls out first, and go again until none is left.
  for (;;) {
    std::vector<std::unique_ptr<Call>> dead;
    for (auto& c : calls_) {
      if (!c->pending) {
        dead.push_back(std::move(c));
      }
    }
    if (dead.empty()) {
      break;
    }
    std::erase(calls_, nullptr);
    dead.clear();
  }
  --busy_;
}

}  // namespace engine
