/*
 * Gives the physics world the mesh to collide with, resolved afresh each time shape() is called.
 */
#include "engine/physics/mesh_collider.h"

#include "engine/core/type_registry.h"

namespace engine {

// shape() reads filter_, so it is looked up before the base class enables the collider.
void MeshCollider::OnEnable() {
  filter_ = GetComponent<MeshFilter>();
  Collider::OnEnable();
}

// SyncAll compares this result at every query, so a swapped mesh takes effect at the next one.
ColliderShape MeshCollider::shape() const {
  ColliderShape s;
  s.type = ColliderShape::Type::Mesh;
  if (Mesh* m = sharedMesh.get()) {
    s.mesh = m;
  } else if (const MeshFilter* f = filter_.get()) {
    s.mesh = f->sharedMesh();
  }
  return s;
}

// --- fields ---

void MeshCollider::Describe(FieldBuilder<MeshCollider>& f) {
  f("sharedMesh", &MeshCollider::sharedMesh);
}

}  // namespace engine
