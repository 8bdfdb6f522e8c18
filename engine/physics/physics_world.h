// PhysicsWorld: the collision world of one runtime (a RuntimeService). It holds a body for every
// collider that is enabled on an active object, follows their transforms lazily (before each query
// it compares each body's Transform::changeStamp() with the one it last saw, so a collider that did
// not move costs one comparison) and answers the queries of Physics (physics.h).
//
// Built on Bullet's collision module (a dynamic AABB tree broadphase, no dynamics). Rays test
// boxes and capsules exactly per broadphase candidate; meshes use Bullet's triangle ray test and
// the capsule sweeps and overlaps use Bullet's convex casts and contact tests. No Bullet type
// appears here.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/physics/physics.h"

namespace engine {

class PhysicsWorld final : public RuntimeService {
 public:
  explicit PhysicsWorld(Runtime& runtime);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world of the current runtime (made on first use).
  static PhysicsWorld& Current();

  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
               std::uint32_t layerMask);
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                     std::uint32_t layerMask);
  bool CapsuleCast(const Vec3& point1, const Vec3& point2, float radius, const Vec3& direction,
                   RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                   const Collider* ignore);
  int CapsuleContacts(const Vec3& point1, const Vec3& point2, float radius,
                      std::vector<CapsuleContact>& out, std::uint32_t layerMask,
                      const Collider* ignore);

  // Brings every body up to date with its collider now (queries do this themselves).
  void Sync();
  // Colliders currently in the world.
  int bodyCount() const;

 private:
  friend class Collider;
  struct Impl;

  void Add(Collider* collider);     // collider enabled on an active object
  void Remove(Collider* collider);  // disabled or deactivated: out of the world, body kept
  void Forget(Collider* collider);  // destroyed: body freed
  bool Holds(const Collider* collider) const;

  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
