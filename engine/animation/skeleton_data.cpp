/*
 * Finds clips by exact name in a linear scan.
 */
#include "engine/animation/skeleton_data.h"

#include "engine/core/type_registry.h"

namespace engine {

const SkeletonClip* SkeletonData::FindAnimation(std::string_view name) const {
  for (const SkeletonClip& clip : animations) {
    // Points into `animations`, so adding or removing clips can invalidate it.
    if (clip.name == name) return &clip;
  }
  return nullptr;
}

// --- fields ---

void SkeletonData::Describe(FieldBuilder<SkeletonData>& f) {
  f("animations", &SkeletonData::animations);
}

}  // namespace engine
