/*
 * Copies a material member by member and binds its members to the field names used in scene files.
 */
#include "engine/assets/material.h"

#include "engine/core/type_registry.h"

namespace engine {

std::unique_ptr<Material> Material::Clone() const {
  auto m = std::make_unique<Material>();
  m->shader = shader;
  m->color = color;
  // Copies the reference, so both materials share one texture.
  m->mainTexture = mainTexture;
  m->floats = floats;
  m->vectors = vectors;
  m->SetName(name());
  return m;
}

// --- fields ---

void Material::Describe(FieldBuilder<Material>& f) {
  f("shader", &Material::shader);
  f("color", &Material::color);
  f("mainTexture", &Material::mainTexture);
  f("floats", &Material::floats);
  f("vectors", &Material::vectors);
}

}  // namespace engine
