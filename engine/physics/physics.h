// Physics: the queries game code makes against the collision world of the current runtime (ray
// casts, capsule sweeps and overlaps), and the hit record they fill.
//
// Rules every query follows:
//   - only colliders that are enabled on active objects take part;
//   - a ray that starts inside a collider does not hit it (the player's own capsule never takes
//     the focus ray cast from inside it; a mesh is only hit on the faces it turns to the ray);
//   - layerMask bit n selects objects on layer n (GameObject::layer()).
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ray.h"
#include "engine/physics/collider.h"

namespace engine {

struct RaycastHit {
  Collider* collider = nullptr;  // valid until the collider is destroyed
  Vec3 point{0.0f};              // world position of the hit
  Vec3 normal{0.0f};             // unit surface normal at the hit, facing the ray
  float distance = 0.0f;         // from the ray origin (or the sweep's start) to the hit

  GameObject* gameObject() const { return collider ? collider->gameObject() : nullptr; }
  Transform* transform() const { return collider ? collider->transform() : nullptr; }
};

// A place where a capsule overlaps a collider: moving the capsule by normal * depth separates them.
struct CapsuleContact {
  Collider* collider = nullptr;
  Vec3 point{0.0f};    // world position on the collider's surface
  Vec3 normal{0.0f};   // unit, from the collider towards the capsule
  float depth = 0.0f;  // overlap, > 0
};

struct Physics {
  static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  static constexpr std::uint32_t LayerBit(int layer) {
    return layer >= 0 && layer < 32 ? 1u << static_cast<unsigned>(layer) : 0u;
  }

  // Closest hit along the ray within maxDistance. A zero direction or a distance of 0 or less hits
  // nothing.
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                      std::uint32_t layerMask = AllLayers);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                      std::uint32_t layerMask = AllLayers);
  // Every hit along the ray, nearest first, at most one per collider.
  static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                            float maxDistance = Infinity,
                                            std::uint32_t layerMask = AllLayers);

  // Sweeps a capsule (point1 and point2 are the centres of its end spheres) along direction.
  // Surfaces the capsule merely touches and moves along or away from do not stop it; `ignore`
  // (the caster's own collider) is never hit. hit.distance is how far the capsule can travel.
  static bool CapsuleCast(const Vec3& point1, const Vec3& point2, float radius,
                          const Vec3& direction, RaycastHit& hit, float maxDistance,
                          std::uint32_t layerMask = AllLayers, const Collider* ignore = nullptr);
  // Colliders the capsule overlaps now, with the way out of each; returns how many were added.
  static int CapsuleContacts(const Vec3& point1, const Vec3& point2, float radius,
                             std::vector<CapsuleContact>& out, std::uint32_t layerMask = AllLayers,
                             const Collider* ignore = nullptr);
};

}  // namespace engine
