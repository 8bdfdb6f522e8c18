// TweenSystem: the runtime's tweens, advanced once a frame in game time after routines and
// delayed calls (AfterRoutines hook, order 20). Tween handles and the factories reach it through
// Runtime::Current().Service<TweenSystem>().
//
// Why our own: the game needs a few dozen lines of DOTween-like behaviour bound to our object
// handles and frame order; no well-kept C++ library offers tweens that die with a weak target.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/tween/tween.h"

namespace engine {

namespace tween_detail {
// One tween's settings and state; owned by the system, watched weakly by handles.
struct TweenCore {
  Ref<Object> target;  // none for targetless tweens
  Ref<Object> link;
  bool has_target = false;
  bool has_link = false;
  std::unique_ptr<TweenAnimator> animator;

  double duration = 0.0;
  Ease ease = kDefaultEase;
  int loops = 1;  // -1: endless
  LoopType loop_type = LoopType::Restart;
  double delay = 0.0;
  bool snapping = false;
  bool auto_kill = true;
  // Shared so a callback may replace or clear itself while it runs.
  std::shared_ptr<const std::function<void()>> on_complete;
  std::shared_ptr<const std::function<void()>> on_update;

  double delay_elapsed = 0.0;
  double elapsed = 0.0;  // playing time after the delay, over all loops
  bool started = false;  // start values captured
  bool paused = false;
  bool complete = false;
  bool killed = false;
  std::int64_t hold_frame = 0;   // made or restarted in this frame: does not advance in it
  std::uint64_t generation = 0;  // grows with every Restart, Complete and Kill
};
}  // namespace tween_detail

class TweenSystem final : public RuntimeService {
 public:
  static constexpr int kHookOrder = 20;

  explicit TweenSystem(Runtime& rt);
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  Tween Add(Object* target, float duration, std::unique_ptr<TweenAnimator> animator);

  // Kills every tween of `target` (with `complete`, completing each first); returns how many.
  int KillTweensOf(const Object* target, bool complete = false);
  bool IsTweening(const Object* target) const;  // an active tween that is not complete
  void KillAll(bool complete = false);
  int ActiveCount() const;  // tweens not killed, complete ones kept alive included

  // One frame's step (the hook); public for the frame loop only.
  void Step();

 private:
  friend class Tween;
  using Core = tween_detail::TweenCore;

  static bool TargetGone(const Core& c);
  static void Advance(Core& c, double dt);
  // Applies the value for the current elapsed time; returns true when the last loop has ended.
  static bool ApplyCurrent(Core& c);
  // OnUpdate, then OnComplete when finished; stops if a callback changed the tween.
  static void Notify(Core& c, bool finished);
  static void CompleteNow(Core& c);
  static void RestartNow(Core& c, bool includeDelay);
  static void KillNow(Core& c);
  void ForEachExisting(const std::function<void(Core&)>& fn);

  Runtime& rt_;
  int hook_ = 0;
  std::vector<std::shared_ptr<Core>> tweens_;
  std::vector<std::shared_ptr<Core>> added_;  // join at the next step
};

}  // namespace engine
