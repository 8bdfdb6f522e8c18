// Registers the animation area's component and asset types (Animator, SkeletonAnimation,
// SkeletonData, ParticleSystem). Idempotent; engine/register_types.cpp calls it, tests may too.
#pragma once

namespace engine {
void RegisterAnimationTypes();
}
