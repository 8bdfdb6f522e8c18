/*
 * Gives the type registry each collider's name and its named member pointers: center and size for
 * BoxCollider, sharedMesh alone for MeshCollider.
 */
#include "engine/physics/register.h"

#include "engine/core/type_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"

namespace engine {

void RegisterPhysicsTypes() {
  TypeRegistry& r = TypeRegistry::Global();
  r.Register<BoxCollider>("BoxCollider", [](auto& f) {
    f("center", &BoxCollider::center);
    f("size", &BoxCollider::size);
  });
  r.Register<MeshCollider>("MeshCollider",
                           [](auto& f) { f("sharedMesh", &MeshCollider::sharedMesh); });
}

}  // namespace engine
