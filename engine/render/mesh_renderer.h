// MeshRenderer: draws its object's MeshFilter mesh. The surface is the material when there is
// one (its shader, colour and main texture), else a plain lit surface in `color`. Repeated
// meshes with the same look are drawn together (instanced) by the renderer.
#pragma once

#include "engine/assets/material.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class MeshRenderer : public Behaviour {
 public:
  static void Describe(FieldBuilder<MeshRenderer>& f);  // fields as scene files name them
  Ref<Material> material;        // optional; shared by every renderer that names it
  Color color = Color::White();  // used when there is no material
  bool unlit = false;            // drawn in its colour alone, without lighting (lamps, glow)
  bool castShadows = true;       // kept for content; the renderer has no shadows yet

  // The colour the renderer draws: the material's when there is one, else `color`.
  Color surfaceColor() const { return material ? material->color : color; }
};

}  // namespace engine
