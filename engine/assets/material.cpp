#include "engine/assets/material.h"

namespace engine {

std::unique_ptr<Material> Material::Clone() const {
  auto m = std::make_unique<Material>();
  m->shader = shader;
  m->color = color;
  m->mainTexture = mainTexture;
  m->floats = floats;
  m->vectors = vectors;
  m->SetName(name());
  return m;
}

}  // namespace engine
