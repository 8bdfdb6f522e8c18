// Animation clips: keyframed local position, Euler rotation or scale of objects named by a path
// relative to the animated object ("" is the object itself, "Arm/Hand" a grandchild).
//
//   { "name": "Hollow", "length": 0.3, "loop": false,
//     "curves": [ { "path": "Arm", "property": "Rotation",
//                   "keys": [ { "time": 0, "value": [0, 0, 0] },
//                             { "time": 0.15, "value": [40, 0, 0] },
//                             { "time": 0.3, "value": [0, 0, 0] } ] } ] }
//
// Values are interpolated linearly between keys and hold the first / last key outside them.
// Rotation keys are Euler angles in degrees, interpolated per angle, so 0 -> 360 is a full turn.
// A clip of length 0 (or with no "length") lasts until its last key; a clip with a single key
// is a pose. A looping clip wraps its time at its length; a one-shot clip holds its last pose.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/type_registry.h"

namespace engine {

enum class ClipProperty { Position, Rotation, Scale };

struct AnimationKey {
  float time = 0.0f;
  Vec3 value{0.0f};

  template <class B>
  static void Describe(B& f) {
    f("time", &AnimationKey::time);
    f("value", &AnimationKey::value);
  }
};

struct AnimationCurve {
  std::string path;
  ClipProperty property = ClipProperty::Position;
  std::vector<AnimationKey> keys;  // in time order (the animator sorts its copy)

  // Value at `time`; zero with no keys.
  Vec3 Sample(float time) const;

  template <class B>
  static void Describe(B& f) {
    f("path", &AnimationCurve::path);
    f("property", &AnimationCurve::property);
    f("keys", &AnimationCurve::keys);
  }
};

struct AnimationClip {
  std::string name;
  float length = 0.0f;  // 0: the time of the last key
  bool loop = false;
  std::vector<AnimationCurve> curves;

  // Length in seconds: `length` when set, else the last key time over all curves.
  float Duration() const;
  // Where in the clip a state that has played for `time` seconds stands: wrapped for a loop,
  // held at the end for a one-shot.
  float ClipTime(double time) const;

  template <class B>
  static void Describe(B& f) {
    f("name", &AnimationClip::name);
    f("length", &AnimationClip::length);
    f("loop", &AnimationClip::loop);
    f("curves", &AnimationClip::curves);
  }
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::ClipProperty> {
  static constexpr std::array<std::pair<std::string_view, engine::ClipProperty>, 3> values{
      {{"Position", engine::ClipProperty::Position},
       {"Rotation", engine::ClipProperty::Rotation},
       {"Scale", engine::ClipProperty::Scale}}};
};
