// Registers the collider types (BoxCollider, MeshCollider) with the type registry. Idempotent.
#pragma once

namespace engine {
void RegisterPhysicsTypes();
}
