// MeshFilter: which mesh an object has, a primitive or a mesh asset.
#pragma once

#include "engine/assets/mesh.h"
#include "engine/core/game_object.h"

namespace engine {

class MeshFilter : public Component {
 public:
  static void Describe(FieldBuilder<MeshFilter>& f);  // fields as scene files name them
  PrimitiveType primitive = PrimitiveType::None;
  Ref<Mesh> mesh;  // an asset; takes precedence over `primitive`

  const Mesh* sharedMesh() const { return mesh ? mesh.get() : Mesh::Primitive(primitive); }
};

}  // namespace engine
