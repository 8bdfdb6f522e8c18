// Sections: meshes, textures.
#include "engine/render/gl/gpu_cache.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/render/gl/shaders.h"

namespace engine {
namespace {

// Resetting to an empty GpuMesh leaves zero names, which the glDelete calls ignore, so a second
// call does no harm.
void FreeMesh(GpuMesh& m) {
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vertexBuffer);
  glDeleteBuffers(1, &m.indexBuffer);
  m = GpuMesh{};
}

// Leaves the array buffer binding on the new vertex buffer, which is why DrawMeshes binds its
// instance buffer again after each Get.
GpuMesh Upload(const Mesh& mesh) {
  // Interleaved position, normal, uv.
  std::vector<float> v;
  v.reserve(mesh.positions.size() * 8);
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    const Vec3 p = mesh.positions[i];
    // Short normal or uv lists are filled up, with straight up and (0, 0), so that each vertex has
    // its 8 floats.
    const Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0.0f, 1.0f, 0.0f);
    const Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0.0f);
    v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
  }
  GpuMesh g;
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vertexBuffer);
  glGenBuffers(1, &g.indexBuffer);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
               GL_STATIC_DRAW);
  // 32 bytes a vertex: position at byte 0, normal at 12, uv at 24.
  constexpr GLsizei kStride = 8 * sizeof(float);
  glEnableVertexAttribArray(shaders::kPosition);
  glVertexAttribPointer(shaders::kPosition, 3, GL_FLOAT, GL_FALSE, kStride, nullptr);
  glEnableVertexAttribArray(shaders::kNormal);
  glVertexAttribPointer(shaders::kNormal, 3, GL_FLOAT, GL_FALSE, kStride,
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(shaders::kUv);
  glVertexAttribPointer(shaders::kUv, 2, GL_FLOAT, GL_FALSE, kStride,
                        reinterpret_cast<const void*>(6 * sizeof(float)));
  // The per-instance attributes advance once an instance; no pointer is set here, since each
  // batch's slice of the instance buffer starts elsewhere.
  for (int a = shaders::kModel; a <= shaders::kHighlight; ++a) {
    glEnableVertexAttribArray(static_cast<GLuint>(a));
    glVertexAttribDivisor(static_cast<GLuint>(a), 1);
  }
  // The index binding is part of the vertex array's state, so it must be made while g.vao is
  // bound. The 32-bit indices match GL_UNSIGNED_INT in the renderer's draw call.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  g.indexCount = static_cast<int>(mesh.indices.size());
  g.bounds = mesh.bounds();
  return g;
}

}  // namespace

// --- meshes ---

MeshCache::~MeshCache() {
  for (auto& [mesh, e] : entries_)
    FreeMesh(e.gpu);
}

// Entries are keyed by address, and an address can be reused, so a hit counts only while its Ref
// is alive. The reference returned stays valid when other meshes are added (std::map nodes don't
// move), until this entry is pruned or replaced.
const GpuMesh& MeshCache::Get(const Mesh& mesh) {
  auto it = entries_.find(&mesh);
  if (it != entries_.end() && it->second.alive.alive()) return it->second.gpu;
  if (it != entries_.end()) {  // a new mesh where a destroyed one was
    FreeMesh(it->second.gpu);
    entries_.erase(it);
  }
  Entry e{Ref<Mesh>(const_cast<Mesh*>(&mesh)), Upload(mesh)};
  return entries_.emplace(&mesh, std::move(e)).first->second.gpu;
}

void MeshCache::Prune() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.alive.alive()) {
      ++it;
      continue;
    }
    FreeMesh(it->second.gpu);
    it = entries_.erase(it);
  }
}

// --- textures ---

std::vector<std::uint8_t> HalveRgba8(const std::uint8_t* pixels, int width, int height) {
  // 5 x 1 becomes 2 x 1: column 4 is not read, and the missing second row is row 0 again through
  // the clamp in `at`.
  const int w = std::max(width / 2, 1);
  const int h = std::max(height / 2, 1);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  auto at = [&](int x, int y, int c) {
    x = std::min(x, width - 1);
    y = std::min(y, height - 1);
    return static_cast<unsigned>(
        pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(x)) *
                   4 +
               static_cast<std::size_t>(c)]);
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 4; ++c) {
        const unsigned sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) +
                             at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c);
        // Adding 2 rounds to nearest: a sum of 6 gives 8 / 4 = 2, not 1. The largest, 4 * 255 + 2
        // = 1022, still gives 255, so the cast loses nothing.
        out[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
             static_cast<std::size_t>(x)) *
                4 +
            static_cast<std::size_t>(c)] = static_cast<std::uint8_t>((sum + 2) / 4);
      }
    }
  }
  return out;
}

TextureCache::TextureCache() {
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  const std::uint8_t px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

TextureCache::~TextureCache() {
  for (auto& [tex, e] : entries_)
    glDeleteTextures(1, &e.id);
  glDeleteTextures(1, &white_);
}

// Binds the texture only when making or uploading it, so the caller still has to bind the id it
// gets.
unsigned TextureCache::Get(const Texture2D* texture) {
  if (texture == nullptr || texture->width() <= 0 || texture->height() <= 0) return white_;
  auto it = entries_.find(texture);
  // A dead Ref means another texture now has this address; the old picture must not be shown for
  // it, so the entry starts over.
  if (it != entries_.end() && !it->second.alive.alive()) {
    glDeleteTextures(1, &it->second.id);
    entries_.erase(it);
    it = entries_.end();
  }
  if (it == entries_.end()) {
    Entry e{Ref<Texture2D>(const_cast<Texture2D*>(texture)), 0, 0};
    glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    // This filter samples mip levels, so the texture is complete only with the whole chain down to
    // 1 x 1 that the loop below uploads.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    it = entries_.emplace(texture, std::move(e)).first;
  }
  Entry& e = it->second;
  if (e.version != texture->version()) {
    const auto& px = texture->pixels();
    const std::size_t need = static_cast<std::size_t>(texture->width()) *
                             static_cast<std::size_t>(texture->height()) * 4;
    if (px.size() < need) return white_;  // a texture mid-change; try again next frame
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int w = texture->width();
    int h = texture->height();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    std::vector<std::uint8_t> level;
    const std::uint8_t* from = px.data();
    // An 8 x 2 picture gets levels of 4 x 1, 2 x 1 and 1 x 1; a 1 x 1 one gets none.
    for (int l = 1; w > 1 || h > 1; ++l) {
      // `from` may point into `level`; the halved picture is built in a vector of its own and only
      // then replaces it.
      level = HalveRgba8(from, w, h);
      w = std::max(w / 2, 1);
      h = std::max(h / 2, 1);
      glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
      from = level.data();
    }
    // Noted only after the upload, so the early return above leaves the versions differing and the
    // next Get tries again.
    e.version = texture->version();
  }
  return e.id;
}

// The white texture is not an entry, so it stays until the destructor.
void TextureCache::Prune() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.alive.alive()) {
      ++it;
      continue;
    }
    glDeleteTextures(1, &it->second.id);
    it = entries_.erase(it);
  }
}

}  // namespace engine
