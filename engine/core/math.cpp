#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quat RotationFromEuler(const Vec3& degrees) {
  const Vec3 r = glm::radians(degrees);
  return glm::angleAxis(r.y, vec3::up) * glm::angleAxis(r.x, vec3::right) *
         glm::angleAxis(r.z, vec3::forward);
}

Vec3 EulerFromRotation(const Quat& rotation) {
  // R = Ry * Rx * Rz; glm matrices are column-major, m[col][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  const float m12 = m[2][1];
  const float sx = std::clamp(-m12, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y = 0.0f;
  float z = 0.0f;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);  // m02, m22
    z = std::atan2(m[0][1], m[1][1]);  // m10, m11
  } else {
    y = std::atan2(-m[0][2], m[0][0]);  // -m20, m00
  }
  Vec3 deg = glm::degrees(Vec3(x, y, z));
  return {WrapAngle360(deg.x), WrapAngle360(deg.y), WrapAngle360(deg.z)};
}

float WrapAngle360(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0.0f) a += 360.0f;
  // Rounding can land exactly on 360 after the addition.
  if (a >= 360.0f) a -= 360.0f;
  // Snap values a hair off a whole degree so 89.99999 reads as 90 in data and tests.
  const float rounded = std::round(a);
  if (std::abs(a - rounded) < 1e-4f) a = rounded == 360.0f ? 0.0f : rounded;
  return a;
}

float DeltaAngle(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

bool ApproxEqual(const Vec3& a, const Vec3& b, float epsilon) {
  return std::abs(a.x - b.x) <= epsilon && std::abs(a.y - b.y) <= epsilon &&
         std::abs(a.z - b.z) <= epsilon;
}

bool SameRotation(const Quat& a, const Quat& b, float epsilon) {
  return std::abs(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))) - 1.0f) <= epsilon;
}

}  // namespace engine
