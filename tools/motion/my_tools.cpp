/*
 * Stateless helpers that depend only on their arguments and, for the pointer test, on current
 * input and the main camera. The Transform overload of SetActive forwards to the GameObject one,
 * and GetPath samples BezierCurve.
 */
#include "tools/motion/my_tools.h"

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "framework/timers/time_format.h"

void MyTools::SetActive(engine::GameObject* go, bool _active) {
  if (go == nullptr) return;
  if (go->activeInHierarchy() != _active) go->SetActive(_active);
}

void MyTools::SetActive(engine::Transform* t, bool _active) {
  if (t == nullptr) return;
  SetActive(t->gameObject(), _active);
}

std::string MyTools::ToTimeFormat(int time) {
  // One formatter for every countdown of the game: the timers' own.
  return FormatCountdown(time);
}

engine::Vec3 MyTools::BezierCurve(const engine::Vec3& p0, const engine::Vec3& p1,
                                  const engine::Vec3& p2, float t) {
  // The weights u*u, 2*t*u and t*t add up to 1, so the point is a blend of the three inputs. At t
  // = 0.5 they are 0.25, 0.5 and 0.25.
  const float u = 1.0f - t;
  const float tt = t * t;
  const float uu = u * u;
  engine::Vec3 p = uu * p0;
  p += 2.0f * t * u * p1;
  p += tt * p2;
  return p;
}

std::vector<engine::Vec3> MyTools::GetPath(const engine::Vec3& p0, const engine::Vec3& p1,
                                           const engine::Vec3& p2, int count) {
  std::vector<engine::Vec3> path;
  if (count <= 0) return path;
  path.reserve(static_cast<std::size_t>(count));
  if (count == 1) {
    // t = i / (count - 1) would divide by zero; the path's one point is where it starts.
    path.push_back(p0);
    return path;
  }
  // There is one step fewer than there are points: a count of 5 gives t = 0, 0.25, 0.5, 0.75, 1.
  // It is a float because integer division would yield 0 for every point but the last.
  const float last = static_cast<float>(count - 1);
  for (int i = 0; i < count; ++i) {
    path.push_back(BezierCurve(p0, p1, p2, static_cast<float>(i) / last));
  }
  return path;
}

bool MyTools::IsMouseOverUI(const engine::RectTransform* rect) {
  if (rect == nullptr) return false;
  const int touches = engine::Input::touchCount();
  // Touch indices start at 0, so with three touches this reads index 2; with none, index -1 is
  // avoided by taking the mouse.
  const engine::Vec2 pointer =
      touches > 0 ? engine::Input::GetTouch(touches - 1).position : engine::Input::mousePosition();
  return engine::RectTransformUtility::RectangleContainsScreenPoint(rect, pointer,
                                                                    engine::Camera::main());
}
