#include "engine/animation/animation_system.h"

#include <exception>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

void AnimatedBehaviour::OnEnable() {
  Runtime::Current().Service<AnimationSystem>().Add(this);
}

void AnimatedBehaviour::OnDisable() {
  // FindService: leaving never makes the system (shutdown runs OnDisable after it may be gone).
  if (!Runtime::HasCurrent()) return;
  if (auto* sys = Runtime::Current().FindService<AnimationSystem>()) sys->Remove(this);
}

AnimationSystem::AnimationSystem(Runtime& rt) : rt_(rt) {
  hook_ = rt.AddHook(
      Runtime::Phase::AfterRoutines, [this] { Step(rt_.clock().deltaTime()); }, kHookOrder);
}

AnimationSystem::~AnimationSystem() {
  rt_.RemoveHook(hook_);
}

void AnimationSystem::Step(double dt) {
  members_.ForEach([dt](AnimatedBehaviour& b) {
    // Disabled while another member's completion callback ran earlier in this pass.
    if (!b.isActiveAndEnabled()) return;
    try {
      b.AnimationStep(dt);
    } catch (const std::exception& e) {
      Log::Error("animation of \"" + b.name() + "\" failed: " + e.what());
    }
  });
}

}  // namespace engine
