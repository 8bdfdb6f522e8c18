/*
 * Carries out the calls made on tween handles and builds tweens from accessors. A handle locks its
 * weak pointer for each call and writes settings straight into the shared core, which TweenSystem
 * reads at its next step; restart, completion and kill take effect inside the call. The factories
 * check their callbacks, wrap them in an animator and pass it to StartTween, which queues it in
 * the current runtime's system.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/runtime.h"
#include "engine/tween/tween_system.h"

namespace engine {
namespace {

// An empty function becomes a null pointer, which is how passing one clears a callback. The step
// holds its own copy of the pointer while calling, so a callback that replaces itself does not
// destroy the function still running.
std::shared_ptr<const std::function<void()>> Share(std::function<void()> cb) {
  if (!cb) return nullptr;
  return std::make_shared<const std::function<void()>>(std::move(cb));
}

// Alpha only: the other channels are read live, so a colour set meanwhile stays.
class AlphaAnimator final : public TweenAnimator {
 public:
  AlphaAnimator(std::function<Color()> get, std::function<void(Color)> set, float end)
      : get_(std::move(get)), set_(std::move(set)), end_(end) {}
  void Capture() override { start_ = get_().a; }
  // Snapping is ignored, since rounding would leave a fade only 0 and 1 to show. From 1 to 0 at t
  // 0.25 the alpha written is 0.75.
  void Apply(float t, bool) override {
    Color c = get_();
    c.a = tween_detail::Lerp(start_, end_, t);
    set_(c);
  }

 private:
  std::function<Color()> get_;
  std::function<void(Color)> set_;
  float start_ = 1.0f;
  float end_;
};

}  // namespace

// --- handle ---

Tween& Tween::SetEase(Ease ease) {
  if (auto c = Lock()) c->ease = ease;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (auto c = Lock()) {
    c->loops = loops < 0 ? -1 : std::max(1, loops);
    c->loop_type = type;
  }
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  // NaN, infinite and negative delays all become 0.
  if (auto c = Lock())
    c->delay = std::isfinite(seconds) ? std::max(0.0, static_cast<double>(seconds)) : 0.0;
  return *this;
}

Tween& Tween::SetSnapping(bool snapping) {
  if (auto c = Lock()) c->snapping = snapping;
  return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
  if (auto c = Lock()) c->auto_kill = autoKill;
  return *this;
}

Tween& Tween::SetLink(Object* owner) {
  if (auto c = Lock()) {
    c->link = owner;
    // Tells a link that died, which kills the tween, from no link at all.
    c->has_link = owner != nullptr;
  }
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> cb) {
  if (auto c = Lock()) c->on_complete = Share(std::move(cb));
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> cb) {
  if (auto c = Lock()) c->on_update = Share(std::move(cb));
  return *this;
}

void Tween::Pause() {
  if (auto c = Lock()) c->paused = true;
}

void Tween::Play() {
  if (auto c = Lock()) c->paused = false;
}

void Tween::Restart(bool includeDelay) {
  if (auto c = Lock()) TweenSystem::RestartNow(*c, includeDelay);
}

void Tween::Kill(bool complete) {
  if (auto c = Lock()) {
    // Completion runs callbacks that may kill the tween themselves; KillNow then returns early.
    // Endless tweens skip completion and are just killed.
    if (complete) TweenSystem::CompleteNow(*c);
    TweenSystem::KillNow(*c);
  }
}

void Tween::Complete() {
  if (auto c = Lock()) TweenSystem::CompleteNow(*c);
}

// A tween whose target died reads as ended at once, before the next step sweeps it.
bool Tween::IsActive() const {
  auto c = Lock();
  return c && !c->killed && !TweenSystem::TargetGone(*c);
}

bool Tween::IsPlaying() const {
  auto c = Lock();
  return IsActive() && !c->paused && !c->complete;
}

bool Tween::IsComplete() const {
  auto c = Lock();
  return IsActive() && c->complete;
}

int Tween::CompletedLoops() const {
  auto c = Lock();
  // Without a length there is nothing to divide by: a complete tween reports its loop count, any
  // other 0.
  if (!c || c->duration <= 0.0) return c && c->complete ? std::max(1, c->loops) : 0;
  // The tolerance counts a loop that ends a rounding error short: 1.9999999 s of 1 s loops gives
  // 2, not 1.
  const int done = static_cast<int>(std::floor((c->elapsed + 1e-6) / c->duration));
  return c->loops < 0 ? done : std::min(done, c->loops);
}

float Tween::Duration() const {
  auto c = Lock();
  return c ? static_cast<float>(c->duration) : 0.0f;
}

// --- factories ---

Tween StartTween(Object* target, float duration, std::unique_ptr<TweenAnimator> animator) {
  // Checked here because the step calls the animator without a null test.
  if (!animator) throw std::invalid_argument("a tween needs something to animate");
  return Runtime::Current().Service<TweenSystem>().Add(target, duration, std::move(animator));
}

namespace tween_detail {
float Snap(float v) {
  return std::round(v);
}
void RequireAccessors(bool getter, bool setter) {
  if (!getter || !setter)
    throw std::invalid_argument("a property tween needs a getter and a setter");
}
}  // namespace tween_detail

Tween ToAlpha(Object* target, std::function<Color()> getter, std::function<void(Color)> setter,
              float endAlpha, float duration) {
  // The accessors must be tested before they are moved into the animator.
  tween_detail::RequireAccessors(static_cast<bool>(getter), static_cast<bool>(setter));
  return StartTween(
      target, duration,
      std::make_unique<AlphaAnimator>(std::move(getter), std::move(setter), endAlpha));
}

Tween DOVirtualFloat(float from, float to, float duration, std::function<void(float)> onValue) {
  if (!onValue) throw std::invalid_argument("DOVirtualFloat needs a value callback");
  return To<float>(
      nullptr, [from] { return from; }, std::move(onValue), to, duration);
}

}  // namespace engine
