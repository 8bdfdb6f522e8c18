// Sections: the frustum, boxes, buried cubes, culling and order.
#include "engine/render/gl/visibility.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>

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

// --- buried cubes ---
namespace {

// A cube's place in a lattice of its own size, in tenths of a millimetre.
struct Cell {
  std::int64_t x, y, z, sx, sy, sz;
  bool operator==(const Cell&) const = default;
};

struct CellHash {
  std::size_t operator()(const Cell& c) const {
    std::size_t h = 0;
    for (std::int64_t v : {c.x, c.y, c.z, c.sx, c.sy, c.sz})
      h = h * 1000003u ^ std::hash<std::int64_t>()(v);
    return h;
  }
};

std::int64_t Tick(float metres) {
  return static_cast<std::int64_t>(std::lround(static_cast<double>(metres) * 1e4));
}

// The cell of an unrotated cube instance; none when it is turned.
bool CellOf(const Mat4& m, Cell& out) {
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) {
      if (r != c && std::abs(m[c][r]) > 1e-6f * std::abs(m[c][c])) return false;
    }
  }
  out = {Tick(m[3].x),
         Tick(m[3].y),
         Tick(m[3].z),
         Tick(std::abs(m[0][0])),
         Tick(std::abs(m[1][1])),
         Tick(std::abs(m[2][2]))};
  return out.sx > 0 && out.sy > 0 && out.sz > 0;
}

}  // namespace

void DropBuriedCubes(MeshBatch& batch) {
  if (batch.mesh != Mesh::Primitive(PrimitiveType::Cube) || batch.instances.size() < 7) return;
  std::unordered_set<Cell, CellHash> filled;
  std::vector<Cell> cells(batch.instances.size());
  std::vector<bool> lattice(batch.instances.size());
  for (std::size_t i = 0; i < batch.instances.size(); ++i) {
    lattice[i] = CellOf(batch.instances[i].model, cells[i]);
    if (lattice[i]) filled.insert(cells[i]);
  }
  auto buried = [&filled](Cell c) {
    const std::int64_t step[3] = {c.sx, c.sy, c.sz};
    for (int axis = 0; axis < 3; ++axis) {
      for (int sign : {-1, 1}) {
        Cell n = c;
        std::int64_t* at[3] = {&n.x, &n.y, &n.z};
        *at[axis] += sign * step[axis];
        if (!filled.contains(n)) return false;
      }
    }
    return true;
  };
  std::size_t kept = 0;
  for (std::size_t i = 0; i < batch.instances.size(); ++i) {
    if (lattice[i] && buried(cells[i])) continue;
    batch.instances[kept++] = batch.instances[i];
  }
  batch.instances.resize(kept);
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
    DropBuriedCubes(batch);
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
