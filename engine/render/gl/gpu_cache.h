// GPU copies of meshes and textures, made on first use and kept while their asset lives.
// Meshes are uploaded once (ours don't change after loading); a texture is uploaded again when
// its version grows. Entries of destroyed assets are freed by Prune(), once a frame.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/assets/mesh.h"
#include "engine/assets/texture.h"
#include "engine/core/object.h"

namespace engine {

struct GpuMesh {
  unsigned vao = 0;
  unsigned vertexBuffer = 0;
  unsigned indexBuffer = 0;
  int indexCount = 0;
  Bounds bounds;  // the mesh's own box, for culling
};

class MeshCache {
 public:
  MeshCache() = default;
  ~MeshCache();
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;

  // The mesh's buffers; its vertex array also has the instance attributes enabled (their source
  // is pointed at by the caller before each draw).
  const GpuMesh& Get(const Mesh& mesh);
  void Prune();
  int size() const { return static_cast<int>(entries_.size()); }

 private:
  struct Entry {
    Ref<Mesh> alive;
    GpuMesh gpu;
  };
  std::map<const Mesh*, Entry> entries_;
};

// The next mip level of an RGBA8 image, `width` x `height`, rows packed: each texel the rounded
// mean of the 2 x 2 it covers (an odd last row or column is left out; a side of 1 stays 1).
std::vector<std::uint8_t> HalveRgba8(const std::uint8_t* pixels, int width, int height);

// Textures are uploaded with every mip level made here, not by the driver (glGenerateMipmap): a
// software rasteriser draws the driver's levels as render passes, keeps those passes with the
// texture as their target, and then flushes its frame each time the texture is bound again
// (two milliseconds a frame in the cell).
class TextureCache {
 public:
  TextureCache();
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The GL texture of `texture`, or a 1 x 1 white one for none.
  unsigned Get(const Texture2D* texture);
  void Prune();

 private:
  struct Entry {
    Ref<Texture2D> alive;
    unsigned id = 0;
    std::uint64_t version = 0;
  };
  std::map<const Texture2D*, Entry> entries_;
  unsigned white_ = 0;
};

}  // namespace engine
