// What of a frame's draw list the camera can see, and in which order to draw it: instances whose
// world box lies wholly outside the view frustum are dropped, and opaque instances (and their
// batches, by their nearest instance) are ordered near to far, so a software rasteriser's early
// depth test rejects hidden surfaces before shading them. See-through surfaces keep their
// far-to-near order. CPU only: no GL here.
#pragma once

#include <array>
#include <functional>

#include "engine/assets/mesh.h"
#include "engine/core/math.h"
#include "engine/render/gl/draw_list.h"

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

// What the last split of each packed batch gave, so a frame whose blocks are as they were reuses
// it: the dig site's 576 blocks cost a compare instead of 3 500 hash look-ups a frame. A batch
// not seen in a split is forgotten.
class LatticeCache {
 public:
  int hits() const { return hits_; }  // batches reused, since the cache was made

 private:
  friend void SplitLatticeCubes(DrawList& dl, LatticeCache* cache);
  struct Entry {
    MeshBatch input;  // the batch as it came
    std::vector<InstanceData> kept;
    MeshBatch faces;
  };
  std::vector<Entry> entries_;
  int hits_ = 0;
};

// Cubes packed face to face (same size, unturned, untextured or textured in world space, in the
// same opaque batch; the dig site's blocks) hide the faces they share. Such a cube is drawn as its
// open faces only, instances of the quad mesh in a batch of their own; one buried on all six sides
// is not drawn at all. With a cache, a batch split before and unchanged since is not split again.
void SplitLatticeCubes(DrawList& dl, LatticeCache* cache = nullptr);
// The six faces of the unit cube as turns and shifts of the unit quad: -X, +X, -Y, +Y, -Z, +Z.
const std::array<Mat4, 6>& CubeFaces();

// Whether a round primitive's instance (`model`, its world box `world`) may be drawn from the
// coarse twin: where the twins' outlines part by at most half a pixel. `focalPixels` is how many
// pixels a metre spans one metre ahead of the eye (half the picture's height over the tangent of
// half the vertical field of view); the nearest point of the box counts.
bool CoarseEnough(const Mat4& model, const Bounds& world, const Vec3& eye, float focalPixels);

// Splits lattice cubes, culls `dl` in place and orders it as above. `boundsOf` gives a mesh's own
// box. With `focalPixels` (see CoarseEnough), round primitives far or small enough draw from
// their coarse twins, in a batch of their own: a software rasteriser spends a good part of the
// frame setting up the small triangles of a hand's fingers.
void CullAndOrder(DrawList& dl, const Mat4& viewProjection,
                  const std::function<Bounds(const Mesh&)>& boundsOf,
                  LatticeCache* lattice = nullptr, float focalPixels = 0.0f);

}  // namespace engine
