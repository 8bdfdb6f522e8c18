/*
 * Keeps a list of enabled cameras per runtime and converts between world, view, viewport and
 * screen. OnEnable and OnDisable maintain the list that main() searches. World points go through
 * worldToCameraMatrix and projectionMatrix to the viewport and are then scaled to pixels; rays go
 * the other way, from pixel to viewport to a world direction. Matrices are built anew on each
 * call, so nothing needs refreshing after the transform or a field changes.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {

// Enabled cameras of one runtime, in the order they were enabled.
class CameraList final : public RuntimeService {
 public:
  explicit CameraList(Runtime& /*runtime*/) {}
  std::vector<Camera*> cameras;
};

// Guards against settings that would give a singular projection.
constexpr float kMinNear = 1e-5f;

}  // namespace

Camera* Camera::main() {
  if (!Runtime::HasCurrent()) return nullptr;
  CameraList* list = Runtime::Current().FindService<CameraList>();
  if (list == nullptr || list->cameras.empty()) return nullptr;
  for (Camera* c : list->cameras) {
    if (c->isMain) return c;
  }
  // No camera is flagged, so the one enabled earliest is used.
  return list->cameras.front();
}

void Camera::OnEnable() {
  if (!Runtime::HasCurrent()) return;
  auto& cams = Runtime::Current().Service<CameraList>().cameras;
  // A repeated enable adds nothing: the camera stays in the list once and keeps its place.
  if (std::find(cams.begin(), cams.end(), this) == cams.end()) cams.push_back(this);
}

void Camera::OnDisable() {
  if (!Runtime::HasCurrent()) return;
  if (CameraList* list = Runtime::Current().FindService<CameraList>()) {
    std::erase(list->cameras, this);
  }
}

int Camera::pixelWidth() const {
  return Screen::width();
}

int Camera::pixelHeight() const {
  return Screen::height();
}

float Camera::aspect() const {
  const int h = Screen::height();
  return h > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(h) : 1.0f;
}

Mat4 Camera::worldToCameraMatrix() const {
  const Transform* t = transform();
  Mat4 world = glm::mat4_cast(t->rotation());
  world[3] = Vec4(t->position(), 1.0f);
  return glm::inverse(world);
}

Mat4 Camera::projectionMatrix() const {
  const float zn = std::max(nearClipPlane, kMinNear);
  // Far stays at least 0.1% beyond near, since equal planes would divide by zero in the
  // projection.
  const float zf = std::max(farClipPlane, zn * 1.001f);
  const float fov = std::clamp(fieldOfView, 1e-3f, 179.0f);
  return glm::perspectiveLH_NO(glm::radians(fov), aspect(), zn, zf);
}

Ray Camera::ViewportPointToRay(const Vec3& viewportPoint) const {
  const float tan_half = std::tan(glm::radians(std::clamp(fieldOfView, 1e-3f, 179.0f)) * 0.5f);
  // A direction with depth 1. With a 60 degree field of view and an aspect of 16/9, viewport (1,
  // 0.5) gives about (1.026, 0, 1).
  const Vec3 view_dir((viewportPoint.x * 2.0f - 1.0f) * tan_half * aspect(),
                      (viewportPoint.y * 2.0f - 1.0f) * tan_half, 1.0f);
  const Transform* t = transform();
  const Quat rot = t->rotation();
  const float zn = std::max(nearClipPlane, kMinNear);
  Ray ray;
  // view_dir has z = 1, so scaling it by zn before it is normalized puts the origin on the near
  // plane, for off-centre rays too.
  ray.origin = t->position() + rot * (view_dir * zn);
  ray.direction = glm::normalize(rot * view_dir);
  return ray;
}

Ray Camera::ScreenPointToRay(const Vec3& screenPoint) const {
  // At least one pixel, so an empty screen does not divide by zero.
  const float w = static_cast<float>(std::max(Screen::width(), 1));
  const float h = static_cast<float>(std::max(Screen::height(), 1));
  return ViewportPointToRay({screenPoint.x / w, screenPoint.y / h, screenPoint.z});
}

Vec3 Camera::WorldToViewportPoint(const Vec3& worldPoint) const {
  const Vec4 view = worldToCameraMatrix() * Vec4(worldPoint, 1.0f);
  const Vec4 clip = projectionMatrix() * view;
  // A point in the camera's own plane has no projection; keep it finite.
  const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  // Maps -1..1 to 0..1: a clip.x / w of 0.5 becomes 0.75. Behind the camera w is negative and x
  // and y come out mirrored, so callers should look at z first.
  return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& worldPoint) const {
  const Vec3 v = WorldToViewportPoint(worldPoint);
  return {v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()),
          v.z};
}

// --- fields ---

void Camera::Describe(FieldBuilder<Camera>& f) {
  f("fieldOfView", &Camera::fieldOfView);
  f("nearClipPlane", &Camera::nearClipPlane);
  f("farClipPlane", &Camera::farClipPlane);
  f("isMain", &Camera::isMain);
}

}  // namespace engine
