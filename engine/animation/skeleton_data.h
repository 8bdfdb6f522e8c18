// SkeletonData: what a skeleton can play, as a configuration asset: its animations by name, each
// with its length in seconds. Bones and attachments come with the renderer.
//
//   { "type": "SkeletonData",
//     "fields": { "animations": [ { "name": "daiji", "duration": 1.2 },
//                                 { "name": "wave", "duration": 0.8 } ] } }
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"

namespace engine {

struct SkeletonClip {
  std::string name;
  float duration = 0.0f;  // seconds; negative reads as 0

  template <class B>
  static void Describe(B& f) {
    f("name", &SkeletonClip::name);
    f("duration", &SkeletonClip::duration);
  }
};

class SkeletonData : public ScriptableObject {
 public:
  static void Describe(FieldBuilder<SkeletonData>& f);  // fields as scene files name them
  std::vector<SkeletonClip> animations;

  // The first animation with this name; none when there is no such animation.
  const SkeletonClip* FindAnimation(std::string_view name) const;
};

}  // namespace engine
