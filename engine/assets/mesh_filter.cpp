/*
 * Binds a filter's two mesh choices to their scene-file field names.
 */
#include "engine/assets/mesh_filter.h"

#include "engine/core/type_registry.h"

namespace engine {

// --- fields ---

void MeshFilter::Describe(FieldBuilder<MeshFilter>& f) {
  f("primitive", &MeshFilter::primitive);
  f("mesh", &MeshFilter::mesh);
}

}  // namespace engine
