// MotionTool: one-call tweens for the guard's walks, the player's fall on death and the drag-out
// slider's exit. Each call starts a new tween from the target's current placement and returns at
// once; nothing is stored, so two calls on one target run side by side. `cb` (may be empty) runs
// once when the tween completes. A null target logs a warning and gives an empty handle.
#pragma once

#include <functional>

#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace engine {
class Transform;
}

class MotionTool {
 public:
  MotionTool() = delete;

  // Local position X to `dis`, default easing.
  static engine::Tween MoveToX(engine::Transform* target, float dis, float time,
                               std::function<void()> cb = {});
  // Local position to `pos`, linear.
  static engine::Tween MoveTo(engine::Transform* target, const engine::Vec3& pos, float time,
                              std::function<void()> cb = {});
  // World rotation to `eur` (degrees, the shortest way, default easing) and, together, local
  // position to `pos` (linear). `cb` rides on the position tween, which is the one returned.
  static engine::Tween MoveAndRotate(engine::Transform* target, const engine::Vec3& pos,
                                     const engine::Vec3& eur, float time,
                                     std::function<void()> cb = {});
  // Local rotation to Euler (0, 0, `angle`) the shortest way, default easing.
  static engine::Tween RotateZ(engine::Transform* target, float angle, float time,
                               std::function<void()> cb = {});
};
