// MyTools: small static helpers: a guarded activate/deactivate, the countdown clock text, a
// quadratic Bezier curve with a sampled path along it, and a pointer-over-rectangle test.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class GameObject;
class Transform;
class RectTransform;
}  // namespace engine

class MyTools {
 public:
  MyTools() = delete;

  // Sets the object's own active flag to `_active` only when its active-in-hierarchy state
  // differs: an object hidden by an inactive parent keeps its own flag on a deactivate, and is
  // switched on (still hidden) by an activate. A null object is ignored.
  static void SetActive(engine::GameObject* go, bool _active);
  static void SetActive(engine::Transform* t, bool _active);

  // Seconds modulo one hour as "MM:SS" (3599 -> "59:59", 3600 -> "00:00").
  static std::string ToTimeFormat(int time);

  // The quadratic Bezier point at `t` (not clamped).
  static engine::Vec3 BezierCurve(const engine::Vec3& p0, const engine::Vec3& p1,
                                  const engine::Vec3& p2, float t);
  // `count` points at even steps of t from p0 (first) to p2 (last). One point is p0 alone;
  // zero or fewer points give an empty path.
  static std::vector<engine::Vec3> GetPath(const engine::Vec3& p0, const engine::Vec3& p1,
                                           const engine::Vec3& p2, int count);

  // Whether the pointer (the last touch on a touch screen, else the mouse) lies inside `rect`
  // as seen through the main camera. A null rectangle is never under the pointer.
  static bool IsMouseOverUI(const engine::RectTransform* rect);
};
