// Tween: a weak handle to a running tween, and the generic factories (a property of any object
// through a getter and a setter, a plain number). Tweens run in the TweenSystem in game time.
//
// Timing, as a caller sees it:
//   - A tween made in frame N first advances in frame N+1 by that frame's delta, so at game time
//     T(N) + 0.5 a 1 s tween is half way through its time; it is done in the first frame in
//     which its whole time has passed (epsilon 1e-6 s). Nothing happens at creation: start
//     values are read when the tween first plays (after its delay), and a tween of duration 0
//     reaches its end state in its first step, then completes.
//   - The last step is clamped to the end value. Each step applies the value, then OnUpdate;
//     the final step then runs OnComplete (after the final value is applied).
//   - A tween whose target (or linked object) is destroyed is killed silently: no update or
//     completion callback runs for it again.
//   - Callbacks may create, kill, restart and complete tweens, their own included; a callback
//     that throws is logged and the tween goes on.
//
// Sections: options, handle, animator (for factories), generic factories.
#pragma once

#include <array>
#include <concepts>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"

namespace engine {

// --- options ---

enum class LoopType {
  Restart,  // every loop plays from the start
  Yoyo,     // loops play forwards and backwards in turn
};

template <class E>
struct EnumNames;
template <>
struct EnumNames<LoopType> {
  static constexpr std::array<std::pair<std::string_view, LoopType>, 2> values{
      {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}}};
};

namespace tween_detail {
struct TweenCore;
}

// --- handle ---

// Copies share the tween. A handle to a tween that ended (killed, or completed with auto-kill)
// or to none does nothing and reports false; it never touches freed memory.
class Tween {
 public:
  Tween() = default;

  // Settings; each returns the handle for chaining (DOMove(t, p, 1).SetEase(...).OnComplete(...)).
  Tween& SetEase(Ease ease);
  // Plays `loops` times in all (-1: without end; 0 counts as 1).
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Waits `seconds` of game time before the first play (not before each loop); set it before
  // the tween starts.
  Tween& SetDelay(float seconds);
  // Rounds positions, scales and plain numbers to whole units (off by default).
  Tween& SetSnapping(bool snapping);
  // When false, a completed tween stays alive (paused at its end) so it can be restarted;
  // its owner kills it. Default true.
  Tween& SetAutoKill(bool autoKill);
  // Kills the tween silently when `owner` is destroyed, as the target does.
  Tween& SetLink(Object* owner);
  // Each replaces the previous callback; an empty one clears it.
  Tween& OnComplete(std::function<void()> cb);
  Tween& OnUpdate(std::function<void()> cb);

  void Pause();
  void Play();  // resumes a paused tween; a completed one stays complete (use Restart)
  // Back to the start value, then plays again from the next frame.
  void Restart(bool includeDelay = true);
  // Ends the tween; with `complete` it first jumps to the end and completes (see Complete).
  void Kill(bool complete = false);
  // Jumps to the end of the last loop at once: final value, OnUpdate, OnComplete. No effect on
  // endless loops or on a tween already complete.
  void Complete();

  bool IsActive() const;    // not killed (a complete tween without auto-kill is still active)
  bool IsPlaying() const;   // active, not paused, not complete (a delay counts as playing)
  bool IsComplete() const;  // reached its end (only observable without auto-kill)
  int CompletedLoops() const;
  float Duration() const;  // of one loop
  explicit operator bool() const { return IsActive(); }

 private:
  friend class TweenSystem;
  explicit Tween(std::weak_ptr<tween_detail::TweenCore> core) : core_(std::move(core)) {}
  std::shared_ptr<tween_detail::TweenCore> Lock() const { return core_.lock(); }

  std::weak_ptr<tween_detail::TweenCore> core_;
};

// --- animator ---

// What a tween animates: Capture reads the start values when the tween first plays; Apply
// writes the value at eased progress t (0 start, 1 end; the Back curves go beyond).
class TweenAnimator {
 public:
  virtual ~TweenAnimator() = default;
  virtual void Capture() = 0;
  virtual void Apply(float t, bool snapping) = 0;
};

// Starts a tween of `animator` in the current runtime's tween system. `target` (may be none)
// binds the tween's life to that object.
Tween StartTween(Object* target, float duration, std::unique_ptr<TweenAnimator> animator);

// --- generic factories ---

template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, Vec2> || std::same_as<T, Vec3> ||
    std::same_as<T, Vec4> || std::same_as<T, Color>;

namespace tween_detail {
inline float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}
template <class V>
requires(!std::same_as<V, float>) V Lerp(const V& a, const V& b, float t) {
  return a + (b - a) * t;
}
inline Color Lerp(const Color& a, const Color& b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
float Snap(float v);
template <class V>
V Snap(const V& v) {
  return glm::round(v);
}
inline Color Snap(const Color& c) {
  return c;  // colours are fractions; snapping them would only flicker
}

template <TweenValue T>
class PropertyAnimator final : public TweenAnimator {
 public:
  PropertyAnimator(std::function<T()> get, std::function<void(T)> set, T end)
      : get_(std::move(get)), set_(std::move(set)), end_(end) {}
  void Capture() override { start_ = get_(); }
  void Apply(float t, bool snapping) override {
    const T v = Lerp(start_, end_, t);
    set_(snapping ? Snap(v) : v);
  }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
  T start_{};
  T end_;
};

void RequireAccessors(bool getter, bool setter);
}  // namespace tween_detail

// Tweens any property from its value when the tween starts to `end`. `target` is the object
// that owns the property: the tween dies with it, so the getter and setter may hold a plain
// pointer to it. A null target binds nothing. Throws std::invalid_argument without a getter or
// a setter.
template <TweenValue T>
Tween To(Object* target, std::function<T()> getter, std::function<void(T)> setter, T end,
         float duration) {
  tween_detail::RequireAccessors(static_cast<bool>(getter), static_cast<bool>(setter));
  return StartTween(target, duration,
                    std::make_unique<tween_detail::PropertyAnimator<T>>(std::move(getter),
                                                                        std::move(setter), end));
}

// Tweens only the alpha of a colour property; the other channels are read live each step, so
// a colour change made meanwhile is kept (a graphic's colour fade).
Tween ToAlpha(Object* target, std::function<Color()> getter, std::function<void(Color)> setter,
              float endAlpha, float duration);

// A plain number from `from` to `to`, handed to `onValue` each step. It has no target: link it
// (SetLink) to the object that `onValue` touches.
Tween DOVirtualFloat(float from, float to, float duration, std::function<void(float)> onValue);

}  // namespace engine
