// Sections: the frustum, boxes, culling and order.
#include "engine/render/gl/visibility.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

// --- the frustum ---
Frustum Frustum::FromViewProjection(const Mat4& m) {
  // Rows of the matrix (glm is column-major): each plane is the last row plus or minus another.
  auto row = [&m](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  Frustum f;
  const Vec4 w = row(3);
  f.planes_ = {w + row(0), w - row(0), w + row(1), w - row(1), w + row(2), w - row(2)};
  for (Vec4& p : f.planes_) {
    const float len = glm::length(Vec3(p));
    if (len > 0.0f) p /= len;
  }
  return f;
}

bool Frustum::Intersects(const Bounds& box) const {
  for (const Vec4& p : planes_) {
    // The box's corner furthest along the plane's normal.
    const Vec3 far{p.x >= 0.0f ? box.max.x : box.min.x, p.y >= 0.0f ? box.max.y : box.min.y,
                   p.z >= 0.0f ? box.max.z : box.min.z};
    if (glm::dot(Vec3(p), far) + p.w < 0.0f) return false;
  }
  return true;
}

// --- boxes ---
Bounds TransformBounds(const Bounds& local, const Mat4& model) {
  const Vec3 center = Vec3(model * Vec4(local.center(), 1.0f));
  const Vec3 half = local.size() * 0.5f;
  Vec3 extent{0.0f};
  for (int c = 0; c < 3; ++c)
    extent += glm::abs(Vec3(model[c])) * half[c];
  return {center - extent, center + extent};
}

float DistanceTo(const Bounds& box, const Vec3& eye) {
  return glm::length(glm::max(glm::max(box.min - eye, eye - box.max), Vec3(0.0f)));
}

// --- culling and order ---
void CullAndOrder(DrawList& dl, const Mat4& viewProjection,
                  const std::function<Bounds(const Mesh&)>& boundsOf) {
  const Frustum frustum = Frustum::FromViewProjection(viewProjection);
  const Vec3 eye = dl.cameraPosition;
  struct Keyed {
    float distance;
    InstanceData instance;
  };
  std::vector<Keyed> keyed;
  std::vector<std::pair<float, std::size_t>> batchOrder;
  for (std::size_t b = 0; b < dl.opaque.size(); ++b) {
    MeshBatch& batch = dl.opaque[b];
    const Bounds local = boundsOf(*batch.mesh);
    keyed.clear();
    for (const InstanceData& i : batch.instances) {
      const Bounds world = TransformBounds(local, i.model);
      if (frustum.Intersects(world)) keyed.push_back(Keyed{DistanceTo(world, eye), i});
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& c) { return a.distance < c.distance; });
    batch.instances.clear();
    for (const Keyed& k : keyed)
      batch.instances.push_back(k.instance);
    if (!keyed.empty()) batchOrder.emplace_back(keyed.front().distance, b);
  }
  std::stable_sort(batchOrder.begin(), batchOrder.end(),
                   [](const auto& a, const auto& c) { return a.first < c.first; });
  std::vector<MeshBatch> opaque;
  opaque.reserve(batchOrder.size());
  for (const auto& [distance, b] : batchOrder)
    opaque.push_back(std::move(dl.opaque[b]));
  dl.opaque = std::move(opaque);
  std::erase_if(dl.transparent, [&](const MeshBatch& t) {
    return !frustum.Intersects(TransformBounds(boundsOf(*t.mesh), t.instances.front().model));
  });
}

}  // namespace engine
