/*
 * Keeps a component and the collision world in step: enabling adds it, disabling removes it, and
 * both OnDestroy and the destructor make the world forget it.
 */
#include "engine/physics/collider.h"

#include "engine/physics/physics_world.h"

namespace engine {

Collider::~Collider() {
  if (world_ != nullptr) world_->Forget(this);
}

bool Collider::inWorld() const {
  return world_ != nullptr && world_->Holds(this);
}

void Collider::OnEnable() {
  if (Runtime::HasCurrent()) PhysicsWorld::Current().Add(this);
}

void Collider::OnDisable() {
  if (world_ != nullptr) world_->Remove(this);
}

void Collider::OnDestroy() {
  if (world_ != nullptr) world_->Forget(this);
}

}  // namespace engine
