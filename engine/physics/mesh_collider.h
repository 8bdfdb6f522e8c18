// MeshCollider: the triangles of a mesh (not its convex hull) as a collision surface, following the
// object's transform and scale. Rays hit the faces from the front only (the side the winding
// faces), so a ray starting inside a closed mesh does not hit it.
#pragma once

#include "engine/assets/mesh.h"
#include "engine/assets/mesh_filter.h"
#include "engine/physics/collider.h"

namespace engine {

class MeshCollider : public Collider {
 public:
  static void Describe(FieldBuilder<MeshCollider>& f);  // fields as scene files name them
  Ref<Mesh> sharedMesh;                                 // none: the mesh of the object's MeshFilter

  ColliderShape shape() const override;

 protected:
  void OnEnable() override;

 private:
  Ref<MeshFilter> filter_;  // looked up when enabled
};

}  // namespace engine
