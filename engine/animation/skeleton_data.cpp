#include "engine/animation/skeleton_data.h"

namespace engine {

const SkeletonClip* SkeletonData::FindAnimation(std::string_view name) const {
  for (const SkeletonClip& clip : animations) {
    if (clip.name == name) return &clip;
  }
  return nullptr;
}

}  // namespace engine
