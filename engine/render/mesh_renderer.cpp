/*
 * Ties the mesh renderer's members to their scene file names, which must keep matching the
 * existing files.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/type_registry.h"

namespace engine {

// --- fields ---

void MeshRenderer::Describe(FieldBuilder<MeshRenderer>& f) {
  f("material", &MeshRenderer::material);
  f("color", &MeshRenderer::color);
  f("unlit", &MeshRenderer::unlit);
  f("castShadows", &MeshRenderer::castShadows);
}

}  // namespace engine
