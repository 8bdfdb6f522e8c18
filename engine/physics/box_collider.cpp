/*
 * Binds the scene keys "center" and "size" to the box's two vectors.
 */
#include "engine/physics/box_collider.h"

#include "engine/core/type_registry.h"

namespace engine {

// --- fields ---

void BoxCollider::Describe(FieldBuilder<BoxCollider>& f) {
  f("center", &BoxCollider::center);
  f("size", &BoxCollider::size);
}

}  // namespace engine
