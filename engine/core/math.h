// Vectors, rotations and colours in the game's convention: Y up, +Z forward, +X right.
// Euler angles are degrees applied as Z, then X, then Y (about world-fixed axes), so a rotation
// of 180 about Y turns forward from +Z to -Z and one of 90 turns it to +X.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace vec3 {
inline constexpr Vec3 zero{0.0f, 0.0f, 0.0f};
inline constexpr Vec3 one{1.0f, 1.0f, 1.0f};
inline constexpr Vec3 forward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 back{0.0f, 0.0f, -1.0f};
inline constexpr Vec3 up{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 down{0.0f, -1.0f, 0.0f};
inline constexpr Vec3 right{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 left{-1.0f, 0.0f, 0.0f};
}  // namespace vec3

inline const Quat kIdentityRotation{1.0f, 0.0f, 0.0f, 0.0f};

// Euler angles (degrees) to a rotation, and back. EulerFromRotation returns each angle in
// [0, 360); at the poles (x = ±90) the z angle is 0 and y carries the whole turn.
Quat RotationFromEuler(const Vec3& degrees);
Vec3 EulerFromRotation(const Quat& rotation);

// Angle in [0, 360).
float WrapAngle360(float degrees);
// Angle difference in (-180, 180].
float DeltaAngle(float from, float to);

struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;
  friend bool operator==(const Color&, const Color&) = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

bool ApproxEqual(const Vec3& a, const Vec3& b, float epsilon = 1e-4f);
// Same orientation (q and -q are the same rotation).
bool SameRotation(const Quat& a, const Quat& b, float epsilon = 1e-4f);

}  // namespace engine
