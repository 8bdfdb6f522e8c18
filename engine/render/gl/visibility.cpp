// Sections: the frustum, boxes, cubes in a lattice, culling and order.
#include "engine/render/gl/visibility.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <type_traits>
#include <unordered_set>

namespace engine {

// --- the frustum ---
Frustum Frustum::FromViewProjection(const Mat4& m) {
  // Rows of the matrix (glm is column-major): each plane is the last row plus or minus another.
  auto row = [&m](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  Frustum f;
  const Vec4 w = row(3);
  // A clip-space point is inside while -w <= x, y, z <= w, so each sum or difference is a plane
  // whose inner side is positive. The near plane is w + z, which fits projections with depth from
  // -1 to 1.
  f.planes_ = {w + row(0), w - row(0), w + row(1), w - row(1), w + row(2), w - row(2)};
  for (Vec4& p : f.planes_) {
    const float len = glm::length(Vec3(p));
    // Unit normals make p.w a distance in world units. A row without a normal is left alone rather
    // than divided by zero.
    if (len > 0.0f) p /= len;
  }
  return f;
}

// False is certain, true is not: a box near a corner of the frustum can miss it without lying
// wholly beyond a single plane.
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
  // Each local axis adds the absolute reach of its column, so turned boxes stay enclosed. A unit
  // cube turned 45 degrees about Y gets 0.5 * 0.707 + 0.5 * 0.707 = 0.707 along x and z.
  for (int c = 0; c < 3; ++c)
    extent += glm::abs(Vec3(model[c])) * half[c];
  return {center - extent, center + extent};
}

float DistanceTo(const Bounds& box, const Vec3& eye) {
  // On each axis at most one difference is positive, and none between the faces, so an eye inside
  // gets 0. For a box from 0 to 1 and an eye at (3, 0.5, -4) the gaps are (2, 0, 4), a distance of
  // 4.47.
  return glm::length(glm::max(glm::max(box.min - eye, eye - box.max), Vec3(0.0f)));
}

// --- cubes in a lattice ---
namespace {

// A cube's place in a lattice of its own size, in tenths of a millimetre.
struct Cell {
  // The size is part of the key, so cubes of different sizes never count as neighbours.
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

// Whole ticks absorb float noise, so positions can be compared exactly: 1.00002 and 1.0 both give
// 10000.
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
  // A side that rounds to zero ticks is refused: its step would be 0 and the cube would find
  // itself as its own neighbour.
  return out.sx > 0 && out.sy > 0 && out.sz > 0;
}

}  // namespace

// The order -x, +x, -y, +y, -z, +z must match the face numbers in SplitLatticeCubes, where f / 2
// is the axis and an even f the negative side.
const std::array<Mat4, 6>& CubeFaces() {
  // The quad faces -Z; each turn is proper (no mirror), so the winding stays outward.
  static const std::array<Mat4, 6> faces = [] {
    const Vec3 x(1, 0, 0), y(0, 1, 0);
    auto face = [](const Vec3& normal, float degrees, const Vec3& axis) {
      // The quad is turned first, then moved half a unit out. For the first face, 90 degrees about
      // Y takes the normal from -Z to -X.
      return glm::rotate(glm::translate(Mat4(1.0f), normal * 0.5f), glm::radians(degrees), axis);
    };
    return std::array<Mat4, 6>{face({-1, 0, 0}, 90, y),  face({1, 0, 0}, -90, y),
                               face({0, -1, 0}, -90, x), face({0, 1, 0}, 90, x),
                               face({0, 0, -1}, 0, y),   face({0, 0, 1}, 180, y)};
  }();
  return faces;
}

namespace {

bool SameInstances(const std::vector<InstanceData>& a, const std::vector<InstanceData>& b) {
  static_assert(
      std::is_trivially_copyable_v<InstanceData> && sizeof(InstanceData) == sizeof(float) * 21,
      "instances compare as bytes");
  // Comparing bytes tells 0.0 from -0.0, which at worst costs a fresh split.
  return a.size() == b.size() &&
         std::memcmp(a.data(), b.data(), a.size() * sizeof(InstanceData)) == 0;
}

bool SameBatch(const MeshBatch& a, const MeshBatch& b) {
  return a.mesh == b.mesh && a.texture == b.texture && a.unlit == b.unlit &&
         a.worldUvScale == b.worldUvScale && a.castShadows == b.castShadows &&
         SameInstances(a.instances, b.instances);
}

}  // namespace

// Replaces cubes that touch a neighbour by quads for their open faces. A 2 x 2 x 2 block has 48
// faces, of which 24 are shared and 24 become quads; a cube closed in on six sides vanishes.
void SplitLatticeCubes(DrawList& dl, LatticeCache* cache) {
  const Mesh* cube = Mesh::Primitive(PrimitiveType::Cube);
  const Mesh* quad = Mesh::Primitive(PrimitiveType::Quad);
  const std::size_t batches = dl.opaque.size();
  std::vector<LatticeCache::Entry> seen;
  for (std::size_t b = 0; b < batches; ++b) {
    // A texture on the mesh's own uvs would map differently on the quads (one laid in world
    // space maps the same); a few cubes are not worth it.
    const MeshBatch& whole = dl.opaque[b];
    if (whole.mesh != cube || (whole.texture != nullptr && whole.worldUvScale <= 0.0f) ||
        whole.instances.size() < 7) {
      continue;
    }
    if (cache != nullptr) {
      auto hit =
          std::find_if(cache->entries_.begin(), cache->entries_.end(),
                       [&](const LatticeCache::Entry& e) { return SameBatch(e.input, whole); });
      if (hit != cache->entries_.end()) {
        ++cache->hits_;
        dl.opaque[b].instances = hit->kept;
        if (!hit->faces.instances.empty()) dl.opaque.push_back(hit->faces);
        // Entries used in this call move to the new list; those left behind are dropped at the
        // end, so the cache holds just the last call's batches.
        seen.push_back(std::move(*hit));
        cache->entries_.erase(hit);
        continue;
      }
      // The input is copied now because the split below shrinks this batch's instances in place.
      seen.push_back(LatticeCache::Entry{whole, {}, {}});
    }
    std::vector<InstanceData>& instances = dl.opaque[b].instances;
    // The set is filled before a face is tested, so the order of the instances does not matter.
    // Turned cubes stay out of it and hide nothing.
    std::unordered_set<Cell, CellHash> filled;
    std::vector<Cell> cells(instances.size());
    std::vector<bool> lattice(instances.size());
    for (std::size_t i = 0; i < instances.size(); ++i) {
      lattice[i] = CellOf(instances[i].model, cells[i]);
      if (lattice[i]) filled.insert(cells[i]);
    }
    MeshBatch faces{quad, dl.opaque[b].texture,    dl.opaque[b].unlit, dl.opaque[b].worldUvScale,
                    {},   dl.opaque[b].castShadows};
    std::size_t kept = 0;
    for (std::size_t i = 0; i < instances.size(); ++i) {
      int open = 6;
      bool hidden[6] = {};
      if (lattice[i]) {
        const Cell c = cells[i];
        const std::int64_t step[3] = {c.sx, c.sy, c.sz};
        for (int f = 0; f < 6; ++f) {
          Cell n = c;
          std::int64_t* at[3] = {&n.x, &n.y, &n.z};
          *at[f / 2] += (f % 2 == 0 ? -1 : 1) * step[f / 2];
          // The neighbour must match to the tick. With sides of 10000 at x = 10000, the cells
          // tried along x are 0 and 20000; a near miss just leaves the face drawn.
          hidden[f] = filled.contains(n);
          open -= hidden[f] ? 1 : 0;
        }
      }
      // A turned or lone cube stays one instance instead of six quads. The write index never
      // passes i, so compacting in place is sound.
      if (open == 6) {
        instances[kept++] = instances[i];
        continue;
      }
      for (int f = 0; f < 6; ++f) {
        if (hidden[f]) continue;
        InstanceData face = instances[i];
        // The face matrix applies in the cube's own space, so the quad inherits its scale and
        // place.
        face.model = instances[i].model * CubeFaces()[static_cast<std::size_t>(f)];
        faces.instances.push_back(face);
      }
    }
    instances.resize(kept);
    if (cache != nullptr) {
      // Stored before the push_back below, which may move the batches and leave the reference to
      // the instances dangling.
      seen.back().kept = instances;
      seen.back().faces = faces;
    }
    if (!faces.instances.empty()) dl.opaque.push_back(std::move(faces));
  }
  if (cache != nullptr) cache->entries_ = std::move(seen);
}

// --- culling and order ---
bool CoarseEnough(const Mat4& model, const Bounds& world, const Vec3& eye, float focalPixels) {
  const float distance = DistanceTo(world, eye);
  if (distance <= 0.0f) return false;
  // The primitives' radius is 0.5 along every axis they curve in; the largest scale bounds it.
  const float radius = 0.5f * std::sqrt(std::max({glm::dot(Vec3(model[0]), Vec3(model[0])),
                                                  glm::dot(Vec3(model[1]), Vec3(model[1])),
                                                  glm::dot(Vec3(model[2]), Vec3(model[2]))}));
  // The outline's error in pixels, radius * kCoarseOutline * focalPixels / distance, may be at
  // most half a pixel. If the outline were 0.02, a radius of 0.5 at 1000 focal pixels would pass
  // from 20 m on.
  return radius * Mesh::kCoarseOutline * focalPixels <= 0.5f * distance;
}

void CullAndOrder(DrawList& dl, const Mat4& viewProjection,
                  const std::function<Bounds(const Mesh&)>& boundsOf, LatticeCache* lattice,
                  float focalPixels) {
  // Splitting comes first so that the new quads are culled and sorted like other instances.
  SplitLatticeCubes(dl, lattice);
  const Frustum frustum = Frustum::FromViewProjection(viewProjection);
  const Vec3 eye = dl.cameraPosition;
  struct Keyed {
    float distance;
    InstanceData instance;
  };
  std::vector<Keyed> keyed;
  std::vector<Keyed> coarse;
  std::vector<std::pair<float, std::size_t>> batchOrder;
  // Counted before coarse batches are appended, so those are not gone through again.
  const std::size_t batches = dl.opaque.size();
  for (std::size_t b = 0; b < batches; ++b) {
    const Mesh* twin = focalPixels > 0.0f ? Mesh::Coarse(dl.opaque[b].mesh) : nullptr;
    const Bounds local = boundsOf(*dl.opaque[b].mesh);
    keyed.clear();
    coarse.clear();
    for (const InstanceData& i : dl.opaque[b].instances) {
      const Bounds world = TransformBounds(local, i.model);
      if (!frustum.Intersects(world)) continue;
      const bool rough = twin != nullptr && CoarseEnough(i.model, world, eye, focalPixels);
      (rough ? coarse : keyed).push_back(Keyed{DistanceTo(world, eye), i});
    }
    auto place = [&batchOrder](MeshBatch& batch, std::vector<Keyed>& list, std::size_t index) {
      std::stable_sort(list.begin(), list.end(),
                       [](const Keyed& a, const Keyed& c) { return a.distance < c.distance; });
      batch.instances.clear();
      for (const Keyed& k : list)
        batch.instances.push_back(k.instance);
      // A batch with nothing in view gets no entry and so drops out of the final list.
      if (!list.empty()) batchOrder.emplace_back(list.front().distance, index);
    };
    if (!coarse.empty()) {
      MeshBatch rough = dl.opaque[b];
      rough.mesh = twin;
      // The index is the slot that the push_back below fills. This copy must be made before the
      // batch's own instances are replaced.
      place(rough, coarse, dl.opaque.size());
      dl.opaque.push_back(std::move(rough));  // may move the batches: indices only from here
    }
    place(dl.opaque[b], keyed, b);
  }
  // Batches go by their nearest instance, near to far, so the depth test can reject covered pixels
  // early. Ties keep their order.
  std::stable_sort(batchOrder.begin(), batchOrder.end(),
                   [](const auto& a, const auto& c) { return a.first < c.first; });
  std::vector<MeshBatch> opaque;
  opaque.reserve(batchOrder.size());
  for (const auto& [distance, b] : batchOrder)
    opaque.push_back(std::move(dl.opaque[b]));
  dl.opaque = std::move(opaque);
  // Transparent batches keep their order and are judged by their first instance, so each must have
  // one.
  std::erase_if(dl.transparent, [&](const MeshBatch& t) {
    return !frustum.Intersects(TransformBounds(boundsOf(*t.mesh), t.instances.front().model));
  });
}

}  // namespace engine
