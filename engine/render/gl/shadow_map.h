// ShadowMap: the scene's depth seen from the main light, one square depth texture, for the mesh
// program's shadow look-ups. The light looks along its direction through a perspective cone; the
// texture compares depths itself (a look-up answers lit or not, blended over 2 x 2 texels).
//
// The map is drawn again only when something in it changed: the light, the map's size or any
// shadow caster's mesh or place where it can shadow a lit point (in the light's cone and within
// its reach; a caster moving elsewhere draws nothing), and then only under the casters that
// moved when nothing else changed. A still cell costs no shadow pass, whatever the camera does.
// Needs a current context for its whole life; no GL type appears here.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "engine/assets/mesh.h"
#include "engine/core/math.h"
#include "engine/render/gl/visibility.h"

namespace engine {

struct DrawList;
class GlProgram;
class MeshCache;

class ShadowMap {
 public:
  ShadowMap();
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  // Brings the map up to date with `dl`'s main light and shadow casters at size x size texels.
  // Returns whether it drew (false: it was current). `dl` must have a main light.
  bool Update(const DrawList& dl, int size, MeshCache& meshes);

  unsigned texture() const { return depth_; }
  int size() const { return size_; }
  // World position to the map's coordinates: x and y on the texture (0..1), z the depth compared.
  const Mat4& worldToMap() const { return worldToMap_; }
  // The world size of one texel one metre from the light, across the middle of the map.
  float texelAtOneMetre() const { return texelAtOneMetre_; }
  // How far, times the distance to the light, a point moves along its normal before its look-up.
  float normalOffset() const { return 1.5f * texelAtOneMetre_; }
  // Whether a look-up from somewhere in `worldBox` can land inside the map. False when the box
  // lies wholly behind the light or beyond one side of its cone (moved points included), where
  // every look-up answers lit: such a box needs no look-up at all.
  bool Covers(const Bounds& worldBox) const;
  int drawCalls() const { return drawCalls_; }
  // Texels the last Update drew: the whole map, or only where the casters that moved were and
  // are (0 when it was current).
  int drawnTexels() const { return drawnTexels_; }

 private:
  struct TexelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 past the end
    int area() const { return (x1 - x0) * (y1 - y0); }
  };
  void Make(int size);
  bool ChangedTexels(MeshCache& meshes, TexelRect& rect) const;

  unsigned fbo_ = 0;
  unsigned depth_ = 0;
  unsigned instances_ = 0;
  int size_ = 0;
  std::unique_ptr<GlProgram> program_;
  Mat4 worldToMap_{1.0f};
  Vec3 lightPosition_{0.0f};
  float texelAtOneMetre_ = 0.0f;
  int drawCalls_ = 0;
  int drawnTexels_ = 0;
  // What the map holds: the light's matrix, then each caster batch's mesh and the matrices of
  // its instances that can shadow a lit point (batches with none left out).
  std::vector<float> drawn_;
  std::vector<std::pair<const Mesh*, std::size_t>> drawnMeshes_;  // mesh, instances
  // The same with every caster, wherever it is, as of the last check.
  std::vector<float> drawnAll_;
  std::vector<std::pair<const Mesh*, std::size_t>> drawnAllMeshes_;
  std::vector<float> scratch_;
  std::vector<float> packed_;  // the matrices drawn
  std::vector<std::pair<const Mesh*, std::size_t>> scratchMeshes_;
  LatticeCache lattice_;  // the casters' dig-site faces, while its blocks stay as they are
};

}  // namespace engine
