#include "engine/render/gl/shadow_map.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/render/gl/draw_list.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/gpu_cache.h"
#include "engine/render/gl/shaders.h"
#include "engine/render/gl/visibility.h"

namespace engine {
namespace {

constexpr float kNear = 0.05f;  // the bulb's own glass is closer and casts nothing
// Around a changed region: rasterising rounds to texels, and a look-up's filter reads one more.
constexpr int kTexelMargin = 2;
// A dig-site block taken away opens faces of its neighbours: a cube's box counts three times
// its size wherever a change is placed.
Bounds ChangeBounds(const Mesh* mesh, MeshCache& meshes) {
  Bounds local = meshes.Get(*mesh).bounds;
  if (mesh == Mesh::Primitive(PrimitiveType::Cube)) {
    const Vec3 size = local.size();
    local = {local.min - size, local.max + size};
  }
  return local;
}

}  // namespace

ShadowMap::ShadowMap() {
  program_ =
      std::make_unique<GlProgram>("shadow", shaders::kShadowVertex, shaders::kShadowFragment);
  glGenBuffers(1, &instances_);
}

ShadowMap::~ShadowMap() {
  glDeleteBuffers(1, &instances_);
  if (fbo_ != 0) glDeleteFramebuffers(1, &fbo_);
  if (depth_ != 0) glDeleteTextures(1, &depth_);
}

void ShadowMap::Make(int size) {
  if (fbo_ != 0) glDeleteFramebuffers(1, &fbo_);
  if (depth_ != 0) glDeleteTextures(1, &depth_);
  size_ = size;
  glGenTextures(1, &depth_);
  glBindTexture(GL_TEXTURE_2D, depth_);
  // 16-bit depth: a step is 3 mm 3 m from the lamp, finer than the look-ups' normal offset, and
  // a software rasteriser unpacks it for a good deal less than 24-bit depth (a tenth of the
  // frame's work across the two taps); ES 3 renders into it and compares it everywhere.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_SHORT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    throw std::runtime_error("the shadow map of " + std::to_string(size) + " x " +
                             std::to_string(size) + " is refused by the driver (status " +
                             std::to_string(status) + ")");
  }
  drawn_.clear();
  drawnMeshes_.clear();
  drawnAll_.clear();
  drawnAllMeshes_.clear();
}

bool ShadowMap::Covers(const Bounds& worldBox) const {
  // Grown by the farthest a point inside may move along its normal.
  Vec3 far{0.0f};
  for (int c = 0; c < 3; ++c) {
    far[c] = std::max(std::abs(worldBox.min[c] - lightPosition_[c]),
                      std::abs(worldBox.max[c] - lightPosition_[c]));
  }
  const float grow = normalOffset() * glm::length(far) + 1e-4f;
  const Vec3 lo = worldBox.min - Vec3(grow);
  const Vec3 hi = worldBox.max + Vec3(grow);
  // A corner in the map's homogeneous coordinates: inside is w > 0, 0 <= x, y <= w, z <= w. A
  // side every corner lies beyond holds every point of the box.
  bool behind = true, left = true, right = true, below = true, above = true, beyond = true;
  for (int k = 0; k < 8; ++k) {
    const Vec4 c = worldToMap_ * Vec4((k & 1) != 0 ? hi.x : lo.x, (k & 2) != 0 ? hi.y : lo.y,
                                      (k & 4) != 0 ? hi.z : lo.z, 1.0f);
    behind = behind && c.w <= 0.0f;
    left = left && c.x < 0.0f;
    right = right && c.x > c.w;
    below = below && c.y < 0.0f;
    above = above && c.y > c.w;
    beyond = beyond && c.z > c.w;
  }
  return !(behind || left || right || below || above || beyond);
}

// Where the casters that moved since the map was drawn were and are, in texels, when the map
// holds the same light and the same casters in the same order (false: draw it whole). A texel
// depends only on the casters over it, so drawing the rest again would change nothing.
bool ShadowMap::ChangedTexels(MeshCache& meshes, TexelRect& rect) const {
  if (drawn_.size() != scratch_.size() || drawnMeshes_ != scratchMeshes_ || drawn_.empty() ||
      !std::equal(drawn_.begin(), drawn_.begin() + 16, scratch_.begin())) {
    return false;
  }
  Vec2 lo{std::numeric_limits<float>::max()};
  Vec2 hi{std::numeric_limits<float>::lowest()};
  std::size_t k = 16;
  for (const auto& [mesh, count] : scratchMeshes_) {
    const Bounds local = ChangeBounds(mesh, meshes);
    for (std::size_t n = 0; n < count; ++n, k += 16) {
      if (std::equal(drawn_.begin() + static_cast<std::ptrdiff_t>(k),
                     drawn_.begin() + static_cast<std::ptrdiff_t>(k + 16),
                     scratch_.begin() + static_cast<std::ptrdiff_t>(k))) {
        continue;
      }
      for (const float* m : {drawn_.data() + k, scratch_.data() + k}) {
        const Bounds world = TransformBounds(local, glm::make_mat4(m));
        for (int c = 0; c < 8; ++c) {
          const Vec4 p = worldToMap_ * Vec4((c & 1) != 0 ? world.max.x : world.min.x,
                                            (c & 2) != 0 ? world.max.y : world.min.y,
                                            (c & 4) != 0 ? world.max.z : world.min.z, 1.0f);
          if (p.w < kNear) return false;  // reaching round the light: the whole map
          lo = glm::min(lo, Vec2(p) / p.w);
          hi = glm::max(hi, Vec2(p) / p.w);
        }
      }
    }
  }
  const float size = static_cast<float>(size_);
  auto texel = [size](float t, int margin) {
    return static_cast<int>(
        std::clamp(std::floor(t * size) + static_cast<float>(margin), 0.0f, size));
  };
  rect = {texel(lo.x, -kTexelMargin), texel(lo.y, -kTexelMargin), texel(hi.x, kTexelMargin + 1),
          texel(hi.y, kTexelMargin + 1)};
  if (rect.x1 <= rect.x0 || rect.y1 <= rect.y0) rect = {};
  // Past half the map the casters' culling saves little: draw it whole.
  return rect.area() * 2 < size_ * size_;
}

bool ShadowMap::Update(const DrawList& dl, int size, MeshCache& meshes) {
  drawCalls_ = 0;
  drawnTexels_ = 0;
  if (size != size_) Make(size);
  const MainLightData& l = dl.mainLight;
  // Up must not run along the view; any other direction does.
  Vec3 up = l.up;
  if (std::abs(glm::dot(up, l.direction)) > 0.99f) {
    up = std::abs(l.direction.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
  }
  const float half = glm::radians(l.coneAngle) * 0.5f;
  const Mat4 view = glm::lookAtLH(l.position, l.position + l.direction, up);
  const Mat4 projection = glm::perspectiveLH_NO(2.0f * half, 1.0f, kNear, l.range);
  const Mat4 viewProjection = projection * view;
  // Clip space (-1..1) to the texture's 0..1 on every axis.
  const Mat4 toTexture =
      glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
  worldToMap_ = toTexture * viewProjection;
  lightPosition_ = l.position;
  texelAtOneMetre_ = 2.0f * std::tan(half) / static_cast<float>(size);

  // What the map would hold now; nothing to draw when it is what it holds. First every caster
  // as it stands (a still cell: one compare), then, when something moved, only the casters that
  // can shadow a lit point: in the light's cone and within its range (a shadow falls farther
  // from the light than its caster, where a point light lights nothing). What moves beyond (the
  // guard at the far end of the corridor) draws nothing into the map. The range is taken a
  // twentieth longer: a look-up is made from a point moved off its surface, and from texels
  // around it.
  const Frustum cone = Frustum::FromViewProjection(viewProjection);
  const float reach = l.range * 1.05f;
  auto canCast = [&](const Bounds& world) {
    return DistanceTo(world, l.position) < reach && cone.Intersects(world);
  };
  auto pack = [&](bool castersOnly, std::vector<float>& key,
                  std::vector<std::pair<const Mesh*, std::size_t>>& keyMeshes) {
    key.assign(glm::value_ptr(viewProjection), glm::value_ptr(viewProjection) + 16);
    keyMeshes.clear();
    for (const auto* batches : {&dl.opaque, &dl.transparent}) {
      for (const MeshBatch& b : *batches) {
        if (!b.castShadows || b.unlit) continue;
        const Bounds local = castersOnly ? ChangeBounds(b.mesh, meshes) : Bounds{};
        std::size_t count = 0;
        for (const InstanceData& i : b.instances) {
          if (castersOnly && !canCast(TransformBounds(local, i.model))) continue;
          const float* m = glm::value_ptr(i.model);
          key.insert(key.end(), m, m + 16);
          ++count;
        }
        if (count > 0 || !castersOnly) keyMeshes.emplace_back(b.mesh, count);
      }
    }
  };
  pack(false, scratch_, scratchMeshes_);
  if (scratch_ == drawnAll_ && scratchMeshes_ == drawnAllMeshes_) return false;
  drawnAll_.swap(scratch_);
  drawnAllMeshes_.swap(scratchMeshes_);
  pack(true, scratch_, scratchMeshes_);
  if (scratch_ == drawn_ && scratchMeshes_ == drawnMeshes_) return false;
  TexelRect part;
  const bool inPart = ChangedTexels(meshes, part);
  if (inPart && part.area() == 0) {  // what moved stays off the map
    drawn_.swap(scratch_);
    drawnMeshes_.swap(scratchMeshes_);
    return false;
  }
  // Drawn in part, the casters are also those over the part: the map's frustum narrowed to it.
  Frustum over = cone;
  if (inPart) {
    const float s = static_cast<float>(size_);
    const Vec2 a0 = Vec2(part.x0, part.y0) * (2.0f / s) - 1.0f;
    const Vec2 a1 = Vec2(part.x1, part.y1) * (2.0f / s) - 1.0f;
    Mat4 narrow(1.0f);
    for (int c = 0; c < 2; ++c) {
      narrow[c][c] = 2.0f / (a1[c] - a0[c]);
      narrow[3][c] = -(a0[c] + a1[c]) / (a1[c] - a0[c]);
    }
    over = Frustum::FromViewProjection(narrow * viewProjection);
  }
  drawnTexels_ = inPart ? part.area() : size_ * size_;

  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, size_, size_);
  if (inPart) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(part.x0, part.y0, part.x1 - part.x0, part.y1 - part.y0);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  if (epoxy_is_desktop_gl()) {
    glClearDepth(1.0);
  } else {
    glClearDepthf(1.0f);
  }
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Both faces: thin parts (the rug, a blade) cast from either side. The slope offset keeps a
  // lit face from shadowing itself where it turns away from the light.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 2.0f);
  // The casters, the dig site's packed blocks as their open faces (the shared ones cast nothing
  // a neighbour does not).
  DrawList casters;
  for (const auto* batches : {&dl.opaque, &dl.transparent}) {
    for (const MeshBatch& b : *batches) {
      if (b.castShadows && !b.unlit) casters.opaque.push_back(b);
    }
  }
  SplitLatticeCubes(casters, &lattice_);
  // Only what can shadow a lit point is drawn (the ceiling, behind the lamp, not).
  packed_.clear();
  for (MeshBatch& b : casters.opaque) {
    const Bounds local = meshes.Get(*b.mesh).bounds;
    std::erase_if(b.instances, [&](const InstanceData& i) {
      const Bounds world = TransformBounds(local, i.model);
      return !canCast(world) || (inPart && !over.Intersects(world));
    });
    for (const InstanceData& i : b.instances) {
      const float* m = glm::value_ptr(i.model);
      packed_.insert(packed_.end(), m, m + 16);
    }
  }
  if (!packed_.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed_.size() * sizeof(float)),
                 packed_.data(), GL_STREAM_DRAW);
    program_->Use();
    glUniformMatrix4fv(program_->Uniform("uLightViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    std::size_t first = 0;
    constexpr GLsizei kStride = 16 * sizeof(float);
    for (const MeshBatch& b : casters.opaque) {
      if (b.instances.empty()) continue;
      const GpuMesh& g = meshes.Get(*Mesh::ShadowCaster(b.mesh));
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, instances_);
      const std::size_t base = first * kStride;
      for (int c = 0; c < 4; ++c) {
        glVertexAttribPointer(
            static_cast<GLuint>(shaders::kModel + c), 4, GL_FLOAT, GL_FALSE, kStride,
            reinterpret_cast<const void*>(base + static_cast<std::size_t>(c) * 4 * sizeof(float)));
      }
      // The mesh's vertex array reads colour and highlight too: point them inside the buffer.
      glVertexAttribPointer(shaders::kColor, 4, GL_FLOAT, GL_FALSE, kStride,
                            reinterpret_cast<const void*>(base));
      glVertexAttribPointer(shaders::kHighlight, 1, GL_FLOAT, GL_FALSE, kStride,
                            reinterpret_cast<const void*>(base));
      glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(b.instances.size()));
      first += b.instances.size();
      ++drawCalls_;
    }
    glBindVertexArray(0);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  drawn_.swap(scratch_);
  drawnMeshes_.swap(scratchMeshes_);
  return true;
}

}  // namespace engine
