/*
 * Ties each animation type to its registry name and field names through a generic lambda that
 * receives the field builder.
 */
#include "engine/animation/register.h"

#include "engine/animation/animator.h"
#include "engine/animation/particle_system.h"
#include "engine/animation/skeleton_animation.h"
#include "engine/animation/skeleton_data.h"
#include "engine/core/type_registry.h"

namespace engine {

void RegisterAnimationTypes() {
  TypeRegistry& r = TypeRegistry::Global();
  r.Register<Animator>("Animator", [](auto& f) {
    f("parameters", &Animator::parameters);
    f("clips", &Animator::clips);
    f("layers", &Animator::layers);
  });
  r.Register<SkeletonData>("SkeletonData",
                           [](auto& f) { f("animations", &SkeletonData::animations); });
  r.Register<SkeletonAnimation>("SkeletonAnimation", [](auto& f) {
    f("skeletonData", &SkeletonAnimation::skeletonData);
    f("timeScale", &SkeletonAnimation::timeScale);
  });
  // The same three names, in the same order, stand in ParticleSystem::Describe; a field added to
  // just one of the lists makes the two differ.
  r.Register<ParticleSystem>("ParticleSystem", [](auto& f) {
    f("main", &ParticleSystem::main);
    f("emission", &ParticleSystem::emission);
    f("shape", &ParticleSystem::shape);
  });
}

}  // namespace engine
