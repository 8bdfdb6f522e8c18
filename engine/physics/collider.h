// Collider: base of every component the collision world knows (boxes, triangle meshes, the
// first-person character's capsule). A collider is in the world while it is enabled and its object
// is active: OnEnable adds it, OnDisable takes it out, nothing is rebuilt. The world follows the
// object's transform (position, rotation and scale) lazily, before each query.
#pragma once

#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {

class Mesh;
class PhysicsWorld;

// The shape a collider stands for, in its object's local space. The world compares it with the
// shape it last built, so changing a collider's fields at run time takes effect at the next query.
struct ColliderShape {
  enum class Type { Box, Mesh, Capsule };
  Type type = Type::Box;
  Vec3 center{0.0f};           // local centre of the shape
  Vec3 size{1.0f};             // box: edge lengths
  float radius = 0.5f;         // capsule
  float height = 2.0f;         // capsule: along local Y, end caps included
  const Mesh* mesh = nullptr;  // triangle mesh; none takes no hits

  friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

class Collider : public Behaviour {
 public:
  ~Collider() override;

  virtual ColliderShape shape() const = 0;
  // True while the collider is in its runtime's collision world (enabled on an active object).
  bool inWorld() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;  // set while the world holds a body for this collider
  int body_ = -1;                  // slot of the body in that world
};

}  // namespace engine
