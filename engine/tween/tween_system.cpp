// Sections: adding, the frame step, one tween's step, completion, restart and kill, queries.
#include "engine/tween/tween_system.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr double kEpsilon = 1e-6;  // the engine's tolerance for due times

// A throwing callback must not break the frame; the tween goes on. `cb` is a copy: the
// callback may replace or clear itself while it runs.
void Call(
    std::shared_ptr<const std::function<void()>> cb,  // NOLINT(performance-unnecessary-value-param)
    const char* what) {
  if (!cb || !*cb) return;
  try {
    (*cb)();
  } catch (const std::exception& e) {
    Log::Error(std::string("Tween ") + what + " failed: " + e.what());
  }
}

std::int64_t CurrentFrame() {
  return Runtime::HasCurrent() ? Runtime::Current().clock().frameCount() : 0;
}

}  // namespace

TweenSystem::TweenSystem(Runtime& rt) : rt_(rt) {
  hook_ = rt_.AddHook(
      Runtime::Phase::AfterRoutines, [this] { Step(); }, kHookOrder);
}

TweenSystem::~TweenSystem() {
  rt_.RemoveHook(hook_);
}

Tween TweenSystem::Add(Object* target, float duration, std::unique_ptr<TweenAnimator> animator) {
  auto core = std::make_shared<Core>();
  if (target != nullptr) {
    core->target = target;
    core->has_target = true;
  }
  core->animator = std::move(animator);
  core->duration = std::isfinite(duration) ? std::max(0.0, static_cast<double>(duration)) : 0.0;
  core->hold_frame = rt_.clock().frameCount();
  added_.push_back(core);
  return Tween(core);
}

bool TweenSystem::TargetGone(const Core& c) {
  return (c.has_target && !c.target.alive()) || (c.has_link && !c.link.alive());
}

void TweenSystem::Step() {
  const std::int64_t frame = rt_.clock().frameCount();
  const double dt = rt_.clock().deltaTime();
  for (auto& c : added_)
    tweens_.push_back(std::move(c));
  added_.clear();
  // Nothing below resizes tweens_: new tweens wait in added_, killed ones are swept after.
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    Core& c = *tweens_[i];
    if (c.hold_frame == frame) continue;
    try {
      Advance(c, dt);
    } catch (const std::exception& e) {
      Log::Error(std::string("Tween stopped: ") + e.what());
      KillNow(c);
    }
  }
  std::erase_if(tweens_, [](const std::shared_ptr<Core>& c) { return c->killed; });
}

void TweenSystem::Advance(Core& c, double dt) {
  if (c.killed || c.paused || c.complete) return;
  if (TargetGone(c)) {
    KillNow(c);
    return;
  }
  if (c.delay_elapsed < c.delay) {
    c.delay_elapsed += dt;
    if (c.delay_elapsed < c.delay - kEpsilon) return;
    dt = std::max(0.0, c.delay_elapsed - c.delay);  // the rest of the frame plays
    c.delay_elapsed = c.delay;
  }
  if (!c.started) {
    c.started = true;
    c.animator->Capture();
  }
  c.elapsed += dt;
  Notify(c, ApplyCurrent(c));
}

bool TweenSystem::ApplyCurrent(Core& c) {
  const double d = c.duration;
  const bool yoyo = c.loop_type == LoopType::Yoyo;
  bool finished = false;
  double t = 1.0;
  if (c.loops >= 0 && c.elapsed >= c.loops * d - kEpsilon) {
    // The last loop has ended (at once for duration 0); overshoot is clamped to its end.
    c.elapsed = c.loops * d;
    finished = true;
    t = yoyo && c.loops % 2 == 0 ? 0.0 : 1.0;
  } else if (d > 0.0) {
    const double k = std::floor((c.elapsed + kEpsilon) / d);
    t = std::clamp((c.elapsed - k * d) / d, 0.0, 1.0);
    if (yoyo && std::fmod(k, 2.0) == 1.0) t = 1.0 - t;  // plays the curve backwards
  }
  c.animator->Apply(EaseValue(c.ease, static_cast<float>(t)), c.snapping);
  return finished;
}

void TweenSystem::Notify(Core& c, bool finished) {
  const std::uint64_t generation = c.generation;
  Call(c.on_update, "OnUpdate");
  if (c.generation != generation || c.killed || !finished) return;
  c.complete = true;
  Call(c.on_complete, "OnComplete");
  if (c.generation != generation || c.killed) return;
  if (c.auto_kill) KillNow(c);
}

void TweenSystem::CompleteNow(Core& c) {
  if (c.killed || c.complete || c.loops < 0) return;
  if (TargetGone(c)) {
    KillNow(c);
    return;
  }
  ++c.generation;
  c.complete = true;  // a callback that asks again finds it done
  if (!c.started) {
    c.started = true;
    c.animator->Capture();
  }
  c.delay_elapsed = c.delay;
  c.elapsed = c.loops * c.duration;
  ApplyCurrent(c);
  Notify(c, true);
}

void TweenSystem::RestartNow(Core& c, bool includeDelay) {
  if (c.killed) return;
  if (TargetGone(c)) {
    KillNow(c);
    return;
  }
  ++c.generation;
  c.elapsed = 0.0;
  c.delay_elapsed = includeDelay ? 0.0 : c.delay;
  c.complete = false;
  c.paused = false;
  c.hold_frame = CurrentFrame();
  if (c.started) ApplyCurrent(c);  // back to the start value; the callbacks wait for a step
}

void TweenSystem::KillNow(Core& c) {
  if (c.killed) return;
  ++c.generation;
  c.killed = true;
}

int TweenSystem::KillTweensOf(const Object* target, bool complete) {
  if (target == nullptr) return 0;
  int count = 0;
  ForEachExisting([&](Core& c) {
    if (c.killed || !c.has_target || c.target.get() != target) return;
    if (complete) CompleteNow(c);
    KillNow(c);
    ++count;
  });
  return count;
}

void TweenSystem::ForEachExisting(const std::function<void(Core&)>& fn) {
  // Indexes, not iterators, over the tweens that exist now: completion callbacks may add
  // tweens meanwhile; those (a chain's next step, say) are left alone, so a chain that always
  // starts another cannot hang a sweep.
  const std::size_t running = tweens_.size();
  const std::size_t waiting = added_.size();
  for (std::size_t i = 0; i < running; ++i) {
    std::shared_ptr<Core> c = tweens_[i];
    fn(*c);
  }
  for (std::size_t i = 0; i < waiting; ++i) {
    std::shared_ptr<Core> c = added_[i];
    fn(*c);
  }
}

bool TweenSystem::IsTweening(const Object* target) const {
  if (target == nullptr) return false;
  auto match = [target](const std::shared_ptr<Core>& c) {
    return !c->killed && !c->complete && c->has_target && c->target.get() == target;
  };
  return std::any_of(tweens_.begin(), tweens_.end(), match) ||
         std::any_of(added_.begin(), added_.end(), match);
}

void TweenSystem::KillAll(bool complete) {
  ForEachExisting([complete](Core& c) {
    if (complete) CompleteNow(c);
    KillNow(c);
  });
}

int TweenSystem::ActiveCount() const {
  auto live = [](const std::shared_ptr<Core>& c) { return !c->killed; };
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), live) +
                          std::count_if(added_.begin(), added_.end(), live));
}

}  // namespace engine
