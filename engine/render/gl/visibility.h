// What of a frame's draw list the camera can see, and in which order to draw it: instances whose
// world box lies wholly outside the view frustum are dropped, and opaque instances (and their
// batches, by their nearest instance) are ordered near to far, so a software rasteriser's early
// depth test rejects hidden surfaces before shading them. See-through surfaces keep their
// far-to-near order. CPU only: no GL here.
#pragma once

#include <array>
#include <functional>

#include "engine/core/math.h"
#include "engine/render/gl/draw_list.h"
#include "engine/render/mesh.h"

namespace engine {

class Frustum {
 public:
  // The six planes of a camera's view volume from its view-projection matrix (OpenGL's -1..1
  // depth range); normals point inwards.
  static Frustum FromViewProjection(const Mat4& viewProjection);
  // False only when the box is wholly outside one plane (a box near a corner may pass).
  bool Intersects(const Bounds& worldBox) const;

 private:
  std::array<Vec4, 6> planes_{};
};

// The box around `local` after `model` (rotation, scale, translation).
Bounds TransformBounds(const Bounds& local, const Mat4& model);
// Distance from `eye` to the nearest point of `box` (0 inside it).
float DistanceTo(const Bounds& box, const Vec3& eye);

// Drops the opaque cubes of `batch` whose six neighbours in the same lattice (same size, no turn,
// touching face to face) are all in the batch: nothing of them can show. The dig site's lower
// layers are such cubes.
void DropBuriedCubes(MeshBatch& batch);

// Culls `dl` in place (buried cubes too) and orders it as above. `boundsOf` gives a mesh's own box.
void CullAndOrder(DrawList& dl, const Mat4& viewProjection,
                  const std::function<Bounds(const Mesh&)>& boundsOf);

}  // namespace engine
