// AnimationSystem: steps every animator and skeleton animation once a frame, in game time, in
// the frame's after-routines phase (order 30: after timers and tweens, before LateUpdate), so
// parameters set in Update, routines, delayed calls and tween completions show in the same frame.
//
// Only components that are enabled on an active object take part: they join when enabled and
// leave when disabled, so a disabled animator neither advances nor moves anything.
#pragma once

#include "engine/animation/stepped_set.h"
#include "engine/core/component.h"
#include "engine/core/runtime.h"

namespace engine {

// Base of the components the animation system steps.
class AnimatedBehaviour : public Behaviour {
 protected:
  friend class AnimationSystem;

  void OnEnable() override;
  void OnDisable() override;
  // One frame of `dt` seconds of game time.
  virtual void AnimationStep(double dt) = 0;
};

class AnimationSystem : public RuntimeService {
 public:
  static constexpr int kHookOrder = 30;

  explicit AnimationSystem(Runtime& rt);
  ~AnimationSystem() override;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  void Add(AnimatedBehaviour* b) { members_.Add(b); }
  void Remove(AnimatedBehaviour* b) { members_.Remove(b); }
  bool Contains(const AnimatedBehaviour* b) const { return members_.Contains(b); }

  // One pass over every member; the frame hook calls it with the frame's delta time.
  void Step(double dt);

 private:
  Runtime& rt_;
  int hook_ = 0;
  SteppedSet<AnimatedBehaviour> members_;
};

}  // namespace engine
