// Sections: conversions and exact ray tests, bodies, world set-up, following colliders, ray casts,
// capsule sweeps and contacts, collider hooks, the Physics facade.
#include "engine/physics/physics_world.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAlignedAllocator.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <glm/gtx/quaternion.hpp>
#include <new>
#include <vector>

#include "engine/assets/mesh.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"

namespace engine {
namespace {

// --- conversions and exact ray tests ---

// Bullet rounds box edges by this much in sweeps and contacts; small keeps floors of blocks flat.
constexpr float kBoxMargin = 0.01f;
// Rays and sweeps longer than this are cut (an infinite distance would poison the tree walk).
constexpr float kMaxQueryDistance = 1.0e5f;

btVector3 ToBt(const Vec3& v) {
  return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}

bool InMask(const Collider* c, std::uint32_t mask) {
  if (mask == Physics::AllLayers) return true;
  return (Physics::LayerBit(c->gameObject()->layer()) & mask) != 0;
}

// An oriented box in the world: centre, unit axes and half extents along them.
struct Obb {
  Vec3 center{0.0f};
  Vec3 axis[3] = {vec3::right, vec3::up, vec3::forward};
  float half[3] = {0.5f, 0.5f, 0.5f};
};

enum class RayResult { Miss, Hit, Inside };

// Slab test. `d` is a unit direction; on a hit, t is the entry distance in [0, maxT].
RayResult RayBox(const Obb& b, const Vec3& o, const Vec3& d, float maxT, float& t, Vec3& n) {
  const Vec3 p = b.center - o;
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(glm::dot(b.axis[i], p)) >= b.half[i]) inside = false;
  }
  if (inside) return RayResult::Inside;
  float enter = -Physics::Infinity;
  float exit = Physics::Infinity;
  int enter_axis = -1;
  for (int i = 0; i < 3; ++i) {
    const float e = glm::dot(b.axis[i], p);
    const float f = glm::dot(b.axis[i], d);
    if (std::abs(f) > 1e-12f) {
      float t1 = (e - b.half[i]) / f;
      float t2 = (e + b.half[i]) / f;
      if (t1 > t2) std::swap(t1, t2);
      if (t1 > enter) {
        enter = t1;
        enter_axis = i;
      }
      exit = std::min(exit, t2);
      if (enter > exit || exit < 0.0f) return RayResult::Miss;
    } else if (std::abs(e) > b.half[i]) {
      return RayResult::Miss;  // parallel to this slab and outside it
    }
  }
  if (enter_axis < 0 || enter < 0.0f || enter > maxT) return RayResult::Miss;
  t = enter;
  const float f = glm::dot(b.axis[enter_axis], d);
  n = f > 0.0f ? -b.axis[enter_axis] : b.axis[enter_axis];
  return RayResult::Hit;
}

// Entry distance of a ray into a sphere, for a ray that starts outside it.
bool RaySphere(const Vec3& c, float r, const Vec3& o, const Vec3& d, float& t) {
  const Vec3 oc = o - c;
  const float b = glm::dot(d, oc);
  const float h = b * b - (glm::dot(oc, oc) - r * r);
  if (h < 0.0f) return false;
  const float enter = -b - std::sqrt(h);
  if (enter < 0.0f) return false;
  t = enter;
  return true;
}

Vec3 ClosestOnSegment(const Vec3& a, const Vec3& b, const Vec3& p) {
  const Vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  if (len2 <= 0.0f) return a;
  return a + ab * std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

// A capsule is the union of its side and its two end spheres, so for a ray starting outside it the
// first entry is the nearest entry into any of the three.
RayResult RayCapsule(const Vec3& a, const Vec3& b, float r, const Vec3& o, const Vec3& d,
                     float maxT, float& t, Vec3& n) {
  const Vec3 closest = ClosestOnSegment(a, b, o);
  if (glm::dot(o - closest, o - closest) < r * r) return RayResult::Inside;
  float best = Physics::Infinity;
  float cand = 0.0f;
  if (RaySphere(a, r, o, d, cand)) best = cand;
  if (RaySphere(b, r, o, d, cand) && cand < best) best = cand;
  const Vec3 ba = b - a;
  const Vec3 oa = o - a;
  const float baba = glm::dot(ba, ba);
  const float bard = glm::dot(ba, d);
  const float A = baba - bard * bard;
  if (baba > 1e-12f && A > 1e-9f) {
    const float baoa = glm::dot(ba, oa);
    const float B = baba * glm::dot(d, oa) - baoa * bard;
    const float C = baba * glm::dot(oa, oa) - baoa * baoa - r * r * baba;
    const float h = B * B - A * C;
    if (h >= 0.0f) {
      const float side = (-B - std::sqrt(h)) / A;
      const float y = baoa + side * bard;
      if (side >= 0.0f && y > 0.0f && y < baba && side < best) best = side;
    }
  }
  if (best > maxT) return RayResult::Miss;
  t = best;
  const Vec3 p = o + d * t;
  const Vec3 axis_point = ClosestOnSegment(a, b, p);
  n = glm::length(p - axis_point) > 1e-9f ? glm::normalize(p - axis_point) : -d;
  return RayResult::Hit;
}

// An orthonormal frame and the scale along it, from a transform matrix (shear is dropped).
struct Frame {
  Vec3 axis[3];
  Vec3 scale;
  Vec3 origin;
};

Frame FrameOf(const Mat4& m) {
  Frame f;
  const Vec3 c0(m[0]), c1(m[1]), c2(m[2]);
  f.scale = {glm::length(c0), glm::length(c1), glm::length(c2)};
  f.origin = Vec3(m[3]);
  Vec3 x = f.scale.x > 1e-12f ? c0 / f.scale.x : vec3::right;
  Vec3 y = c1 - x * glm::dot(x, c1);
  y = glm::length(y) > 1e-12f ? glm::normalize(y)
                              : (std::abs(x.y) < 0.9f ? vec3::up : vec3::forward);
  y = glm::normalize(y - x * glm::dot(x, y));
  f.axis[0] = x;
  f.axis[1] = y;
  f.axis[2] = glm::cross(x, y);
  return f;
}

btMatrix3x3 BasisOf(const Frame& f) {
  return {f.axis[0].x, f.axis[1].x, f.axis[2].x, f.axis[0].y, f.axis[1].y,
          f.axis[2].y, f.axis[0].z, f.axis[1].z, f.axis[2].z};
}

// --- Bullet's memory ---

// Bullet allocates a tree node, a proxy and a shape for every collider that joins the world (the
// dig site's 576 blocks at once): they come from the engine's small-block store instead of the
// heap. Each block has a 16-byte header before it that says where it came from.
struct BulletBlockHeader {
  std::uint64_t magic;
  std::uint32_t size;  // as asked, for the store; kFromHeap when bigger alignment was needed
  std::uint32_t pad;
};
static_assert(sizeof(BulletBlockHeader) == 16);
constexpr std::uint64_t kBulletBlockMagic = 0x6275727277626c6bULL;
constexpr std::uint32_t kFromHeap = 0xffffffffu;

void* BulletAllocate(std::size_t size, int alignment) {
  if (alignment <= 16 && size < kFromHeap - sizeof(BulletBlockHeader)) {
    auto* h =
        static_cast<BulletBlockHeader*>(detail::AllocateSmall(size + sizeof(BulletBlockHeader)));
    *h = {kBulletBlockMagic, static_cast<std::uint32_t>(size), 0};
    return h + 1;
  }
  const auto align = static_cast<std::size_t>(alignment);
  auto* raw = static_cast<unsigned char*>(
      ::operator new(size + align + sizeof(BulletBlockHeader) + sizeof(void*)));
  auto at = reinterpret_cast<std::uintptr_t>(raw + sizeof(BulletBlockHeader) + sizeof(void*));
  at = (at + align - 1) & ~(static_cast<std::uintptr_t>(align) - 1);
  auto* p = reinterpret_cast<unsigned char*>(at);
  auto* h = reinterpret_cast<BulletBlockHeader*>(p) - 1;
  *h = {kBulletBlockMagic, kFromHeap, 0};
  std::memcpy(reinterpret_cast<unsigned char*>(h) - sizeof(void*), &raw, sizeof(void*));
  return p;
}

void BulletFree(void* p) {
  if (p == nullptr) return;
  auto* h = static_cast<BulletBlockHeader*>(p) - 1;
  if (h->magic != kBulletBlockMagic) {
    // Made by Bullet's own allocator before ours was installed: its start is stored before it.
    void* real = nullptr;
    std::memcpy(&real, static_cast<unsigned char*>(p) - sizeof(void*), sizeof(void*));
    std::free(real);
    return;
  }
  h->magic = 0;
  if (h->size == kFromHeap) {
    void* raw = nullptr;
    std::memcpy(&raw, reinterpret_cast<unsigned char*>(h) - sizeof(void*), sizeof(void*));
    ::operator delete(raw);
    return;
  }
  detail::FreeSmall(h, h->size + sizeof(BulletBlockHeader));
}

// Installed before the first world makes anything.
struct BulletMemory {
  BulletMemory() {
    static const bool installed = [] {
      btAlignedAllocSetCustomAligned(&BulletAllocate, &BulletFree);
      return true;
    }();
    (void)installed;
  }
};

// --- broadphase tree rebuild ---

struct TreeLeaf {
  btVector3 center;
  btDbvtNode* node;
};

// The tree over `count` leaves, split as Bullet's top-down rebuild splits: about the centre of
// their bounds, along the axis that halves them most evenly (in half by order when no axis
// separates them), down to a few leaves joined bottom-up.
btScalar VolumeSize(const btDbvtVolume& v) {
  const btVector3 e = v.Lengths();
  return e.x() * e.y() * e.z() + e.x() + e.y() + e.z();
}

// A few leaves (at most kBottomUpLeaves) joined pairwise, smallest joined volume first, as Bullet
// finishes its own rebuild: tighter boxes at the bottom of the tree than more halving.
constexpr std::size_t kBottomUpLeaves = 4;

btDbvtNode* BuildBottomUp(TreeLeaf* leaves, std::size_t count, btDbvtNode* parent,
                          std::vector<btDbvtNode*>& inner) {
  btDbvtNode* nodes[kBottomUpLeaves];
  for (std::size_t i = 0; i < count; ++i)
    nodes[i] = leaves[i].node;
  while (count > 1) {
    btScalar smallest = SIMD_INFINITY;
    std::size_t a = 0;
    std::size_t b = 1;
    for (std::size_t i = 0; i < count; ++i) {
      for (std::size_t j = i + 1; j < count; ++j) {
        btDbvtVolume joined;
        Merge(nodes[i]->volume, nodes[j]->volume, joined);
        const btScalar size = VolumeSize(joined);
        if (size < smallest) {
          smallest = size;
          a = i;
          b = j;
        }
      }
    }
    btDbvtNode* node = inner.back();
    inner.pop_back();
    node->childs[0] = nodes[a];
    node->childs[1] = nodes[b];
    Merge(nodes[a]->volume, nodes[b]->volume, node->volume);
    nodes[a]->parent = node;
    nodes[b]->parent = node;
    nodes[a] = node;
    nodes[b] = nodes[count - 1];
    --count;
  }
  nodes[0]->parent = parent;
  return nodes[0];
}

btDbvtNode* BuildTopDown(TreeLeaf* leaves, std::size_t count, btDbvtNode* parent,
                         std::vector<btDbvtNode*>& inner) {
  if (count <= kBottomUpLeaves) return BuildBottomUp(leaves, count, parent, inner);
  btDbvtNode* node = inner.back();
  inner.pop_back();
  node->parent = parent;
  btDbvtVolume vol = leaves[0].node->volume;
  for (std::size_t i = 1; i < count; ++i)
    Merge(vol, leaves[i].node->volume, vol);
  node->volume = vol;
  const btVector3 org = vol.Center();
  std::size_t above[3] = {0, 0, 0};
  for (std::size_t i = 0; i < count; ++i) {
    for (int a = 0; a < 3; ++a)
      above[a] += leaves[i].center[a] > org[a] ? 1 : 0;
  }
  int axis = -1;
  std::size_t best = count;
  for (int a = 0; a < 3; ++a) {
    if (above[a] == 0 || above[a] == count) continue;
    const std::size_t below = count - above[a];
    const std::size_t imbalance = above[a] > below ? above[a] - below : below - above[a];
    if (imbalance < best) {
      best = imbalance;
      axis = a;
    }
  }
  std::size_t first = count / 2;
  if (axis >= 0) {
    const btScalar at = org[axis];
    first = static_cast<std::size_t>(
        std::partition(leaves, leaves + count,
                       [axis, at](const TreeLeaf& l) { return l.center[axis] < at; }) -
        leaves);
    if (first == 0 || first == count) first = count / 2;
  }
  node->childs[0] = BuildTopDown(leaves, first, node, inner);
  node->childs[1] = BuildTopDown(leaves + first, count - first, node, inner);
  return node;
}

// Rebuilds `tree` top-down over the leaves it holds, reusing its own inner nodes (a binary tree
// over n leaves always has n - 1) and partitioning in place: Bullet's own rebuild allocates two
// arrays at every node and, with its default bucket of 128 leaves, runs an all-pairs pass on
// each bucket.
void RebuildTree(btDbvt& tree) {
  if (tree.m_root == nullptr || tree.m_root->isleaf()) return;
  std::vector<TreeLeaf> leaves;
  std::vector<btDbvtNode*> inner;
  leaves.reserve(static_cast<std::size_t>(tree.m_leaves));
  inner.reserve(static_cast<std::size_t>(tree.m_leaves));
  std::vector<btDbvtNode*> stack{tree.m_root};
  while (!stack.empty()) {
    btDbvtNode* n = stack.back();
    stack.pop_back();
    if (n->isleaf()) {
      leaves.push_back({n->volume.Center(), n});
    } else {
      inner.push_back(n);
      stack.push_back(n->childs[1]);
      stack.push_back(n->childs[0]);
    }
  }
  tree.m_root = BuildTopDown(leaves.data(), leaves.size(), nullptr, inner);
}

}  // namespace

// --- bodies ---

struct Body {
  Collider* collider = nullptr;
  Transform* transform = nullptr;
  int active_index = -1;  // place in Impl::boxes or Impl::others, -1 while out of the world
  bool is_box = false;
  bool in_bullet = false;
  bool usable = false;  // a shape that can be hit (a mesh may have no triangles)
  ColliderShape shape;  // as last built

  // World-space forms for the exact ray tests.
  Obb box;
  Vec3 cap_a{0.0f}, cap_b{0.0f};
  float cap_r = 0.0f;

  btCollisionObject object;
  std::unique_ptr<btCollisionShape> bt_shape;  // box, capsule or scaled mesh
  Vec3 bt_dims{-1.0f};                         // what bt_shape was made for
  const Mesh* bt_mesh = nullptr;
  std::unique_ptr<btTriangleMesh> triangles;
  std::unique_ptr<btBvhTriangleMeshShape> mesh_shape;  // unscaled, shared by rescales
};

// --- world set-up ---

struct PhysicsWorld::Impl {
  BulletMemory memory;  // first: before any of Bullet's objects below
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btNullPairCache pairs;  // no dynamics: nobody asks for overlapping pairs
  btDbvtBroadphase broadphase{&pairs};
  btCollisionWorld world{&dispatcher, &broadphase, &config};

  std::vector<std::unique_ptr<Body>> slots;
  std::vector<int> free_slots;
  // Enabled colliders on active objects, with what the world last built for them: boxes (whose
  // shapes change only by an assignment ShapeVec3 counts) and the rest (capsules, meshes: shapes
  // computed by code, compared at every query; a handful in a scene).
  struct Active {
    const Collider* collider = nullptr;
    const BoxCollider* box = nullptr;  // the same collider when it is a box
    Body* body = nullptr;
    ColliderShape shape;
  };
  std::vector<Active> boxes;
  std::vector<Active> others;
  // The transforms of the colliders above, listing those that moved (or joined) since the last
  // sync: a query visits only them.
  TransformWatch moved;
  std::uint64_t box_writes_seen = 0;
  PhysicsWorld* owner = nullptr;
  int inserts_since_optimize = 0;  // during the current sync
  struct WalkEntry {
    const btDbvtNode* node;
    float t;
  };
  mutable std::vector<WalkEntry> walk_stack;  // kept between rays: no allocation per ray

  Impl() { broadphase.m_deferedcollide = true; }
  ~Impl() {
    for (std::vector<Active>* list : {&boxes, &others}) {
      for (Active& a : *list) {
        if (a.body->in_bullet) world.removeCollisionObject(&a.body->object);
        a.body->transform->RemoveWatch(&moved);
      }
    }
  }

  std::vector<Active>& ListOf(const Body& b) { return b.is_box ? boxes : others; }
  void Refresh(Active& a) {
    a.shape = a.collider->shape();
    Rebuild(*a.body, a.shape);
  }
  void Rebuild(Body& b, const ColliderShape& shape);
  void SyncAll();
  void BuildShape(Body& b, const Frame& f);
  template <class Visit>
  void WalkRay(const Vec3& o, const Vec3& d, float& maxT, Visit&& visit) const;
  RayResult TestRay(const Body& b, const Vec3& o, const Vec3& d, float maxT, float& t,
                    Vec3& n) const;
};

// --- following colliders ---

void PhysicsWorld::Impl::BuildShape(Body& b, const Frame& f) {
  const ColliderShape& s = b.shape;
  switch (s.type) {
    case ColliderShape::Type::Box: {
      const Vec3 half = glm::abs(s.size) * f.scale * 0.5f;
      b.usable = true;
      for (int i = 0; i < 3; ++i) {
        b.box.axis[i] = f.axis[i];
        b.box.half[i] = half[i];
      }
      if (!b.bt_shape || b.bt_dims != half) {
        auto box = std::make_unique<btBoxShape>(ToBt(half));
        box->setMargin(std::min({kBoxMargin, half.x, half.y, half.z}));
        b.bt_shape = std::move(box);
        b.bt_dims = half;
      }
      break;
    }
    case ColliderShape::Type::Capsule: {
      const float r = std::abs(s.radius) * std::max(f.scale.x, f.scale.z);
      const float h = std::max(std::abs(s.height) * f.scale.y, 2.0f * r);
      b.usable = r > 0.0f;
      b.cap_r = r;
      const Vec3 dims(r, h, 0.0f);
      if (!b.bt_shape || b.bt_dims != dims) {
        b.bt_shape = std::make_unique<btCapsuleShape>(std::max(r, 1e-6f), h - 2.0f * r);
        b.bt_dims = dims;
      }
      break;
    }
    case ColliderShape::Type::Mesh: {
      if (s.mesh != b.bt_mesh || !b.mesh_shape) {
        b.bt_shape.reset();
        b.mesh_shape.reset();
        b.triangles = std::make_unique<btTriangleMesh>();
        b.bt_mesh = s.mesh;
        if (s.mesh != nullptr) {
          const auto& pos = s.mesh->positions;
          const auto& idx = s.mesh->indices;
          for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            if (idx[i] >= pos.size() || idx[i + 1] >= pos.size() || idx[i + 2] >= pos.size()) {
              continue;
            }
            b.triangles->addTriangle(ToBt(pos[idx[i]]), ToBt(pos[idx[i + 1]]),
                                     ToBt(pos[idx[i + 2]]), false);
          }
        }
        if (b.triangles->getNumTriangles() > 0) {
          b.mesh_shape = std::make_unique<btBvhTriangleMeshShape>(b.triangles.get(), true);
        } else if (s.mesh != nullptr) {
          Log::Warning("MeshCollider on \"" + b.collider->gameObject()->name() +
                       "\": its mesh has no triangles, nothing can hit it");
        }
      }
      // Bullet's scaled mesh ray test divides by the scale.
      b.usable =
          b.mesh_shape != nullptr && f.scale.x > 1e-6f && f.scale.y > 1e-6f && f.scale.z > 1e-6f;
      if (b.usable && (!b.bt_shape || b.bt_dims != f.scale)) {
        b.bt_shape =
            std::make_unique<btScaledBvhTriangleMeshShape>(b.mesh_shape.get(), ToBt(f.scale));
        b.bt_dims = f.scale;
      }
      break;
    }
  }
}

void PhysicsWorld::Impl::Rebuild(Body& b, const ColliderShape& shape) {
  const Mat4& m = b.transform->localToWorldMatrix();
  b.shape = shape;
  const Frame f = FrameOf(m);
  const Vec3 center = Vec3(m * Vec4(shape.center, 1.0f));
  BuildShape(b, f);
  b.box.center = center;
  if (shape.type == ColliderShape::Type::Capsule) {
    const float reach = std::max(0.0f, b.bt_dims.y * 0.5f - b.cap_r);
    b.cap_a = center - f.axis[1] * reach;
    b.cap_b = center + f.axis[1] * reach;
  }

  if (b.usable) {
    b.object.setCollisionShape(b.bt_shape.get());
    b.object.setWorldTransform(btTransform(BasisOf(f), ToBt(center)));
    if (b.in_bullet) {
      world.updateSingleAabb(&b.object);
    } else {
      world.addCollisionObject(&b.object);
      b.in_bullet = true;
      ++inserts_since_optimize;
    }
  } else if (b.in_bullet) {
    world.removeCollisionObject(&b.object);
    b.in_bullet = false;
  }
}

void PhysicsWorld::Impl::SyncAll() {
  // Colliders whose transforms moved or that joined the world since the last sync.
  moved.Drain([this](Transform* t) {
    t->localToWorldMatrix();  // read even without a collider to rebuild: a clean transform
                              // comes back on the list at its next change
    for (const auto& comp : t->gameObject()->components()) {
      const auto* c = ComponentCast<Collider>(comp.get());
      if (c == nullptr || c->world_ != owner || c->body_ < 0) continue;
      Body& b = *slots[static_cast<std::size_t>(c->body_)];
      if (b.active_index >= 0) Refresh(ListOf(b)[static_cast<std::size_t>(b.active_index)]);
    }
  });
  // Box shapes, only after some box's centre or size was assigned.
  if (ShapeVec3::writes() != box_writes_seen) {
    box_writes_seen = ShapeVec3::writes();
    for (Active& a : boxes) {
      if (a.box->center != a.shape.center || a.box->size != a.shape.size) Refresh(a);
    }
  }
  // Shapes computed by code (a mesh filter's mesh, the character's capsule): compared each time.
  for (Active& a : others) {
    if (a.collider->shape() != a.shape) Refresh(a);
  }
  // A tree grown one insert at a time (the dig site's 576 blocks in one frame) walks slowly;
  // rebuild it once after such a burst (RebuildTree, a leaner form of Bullet's top-down rebuild).
  // Single colliders switched on and off never cause one.
  const int count = static_cast<int>(boxes.size() + others.size());
  if (inserts_since_optimize > 32 && inserts_since_optimize * 4 > count) {
    for (btDbvt& tree : broadphase.m_sets)
      RebuildTree(tree);
  }
  inserts_since_optimize = 0;
}

// --- ray casts ---

RayResult PhysicsWorld::Impl::TestRay(const Body& b, const Vec3& o, const Vec3& d, float maxT,
                                      float& t, Vec3& n) const {
  switch (b.shape.type) {
    case ColliderShape::Type::Box:
      return RayBox(b.box, o, d, maxT, t, n);
    case ColliderShape::Type::Capsule:
      return RayCapsule(b.cap_a, b.cap_b, b.cap_r, o, d, maxT, t, n);
    case ColliderShape::Type::Mesh: {
      const btVector3 from = ToBt(o);
      const btVector3 to = ToBt(o + d * maxT);
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
      btTransform ray_from, ray_to;
      ray_from.setIdentity();
      ray_from.setOrigin(from);
      ray_to.setIdentity();
      ray_to.setOrigin(to);
      btCollisionWorld::rayTestSingle(ray_from, ray_to, const_cast<btCollisionObject*>(&b.object),
                                      b.bt_shape.get(), b.object.getWorldTransform(), cb);
      if (!cb.hasHit()) return RayResult::Miss;
      t = cb.m_closestHitFraction * maxT;
      n = glm::normalize(FromBt(cb.m_hitNormalWorld));
      if (glm::dot(n, d) > 0.0f) n = -n;
      return RayResult::Hit;
    }
  }
  return RayResult::Miss;
}

// Walks both broadphase trees along the ray, nearer boxes first, skipping every node that starts
// beyond maxT; visit(body) may shorten maxT.
template <class Visit>
void PhysicsWorld::Impl::WalkRay(const Vec3& o, const Vec3& d, float& maxT, Visit&& visit) const {
  const btVector3 from = ToBt(o);
  btVector3 inv;
  unsigned int signs[3];
  for (int i = 0; i < 3; ++i) {
    inv[i] = d[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / d[i];
    signs[i] = inv[i] < 0.0f;
  }
  std::vector<WalkEntry>& stack = walk_stack;
  for (const btDbvt& tree : broadphase.m_sets) {
    if (tree.m_root == nullptr) continue;
    stack.clear();
    auto push = [&](const btDbvtNode* node) {
      btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
      btScalar t = 0;
      if (btRayAabb2(from, inv, signs, bounds, t, 0.0f, maxT)) {
        stack.push_back({node, static_cast<float>(t)});
      }
    };
    push(tree.m_root);
    while (!stack.empty()) {
      const WalkEntry e = stack.back();
      stack.pop_back();
      if (e.t > maxT) continue;
      if (e.node->isleaf()) {
        const auto* proxy = static_cast<const btBroadphaseProxy*>(e.node->data);
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        visit(*static_cast<const Body*>(object->getUserPointer()));
        continue;
      }
      const std::size_t before = stack.size();
      push(e.node->childs[0]);
      push(e.node->childs[1]);
      // The nearer child goes on top.
      const std::size_t n = stack.size();
      if (n - before == 2 && stack[n - 1].t > stack[n - 2].t) std::swap(stack[n - 1], stack[n - 2]);
    }
  }
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           RaycastHit& hit, std::uint32_t layerMask) {
  const float len = glm::length(direction);
  if (!(len > 0.0f) || !(maxDistance > 0.0f)) return false;
  const Vec3 d = direction / len;
  impl_->SyncAll();
  float best = std::min(maxDistance, kMaxQueryDistance);
  const Body* best_body = nullptr;
  Vec3 best_normal{0.0f};
  impl_->WalkRay(origin, d, best, [&](const Body& b) {
    if (!InMask(b.collider, layerMask)) return;
    float t = 0.0f;
    Vec3 n{0.0f};
    if (impl_->TestRay(b, origin, d, best, t, n) == RayResult::Hit && t <= best) {
      best = t;
      best_body = &b;
      best_normal = n;
    }
  });
  if (best_body == nullptr) return false;
  hit.collider = best_body->collider;
  hit.distance = best;
  hit.point = origin + d * best;
  hit.normal = best_normal;
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction,
                                                 float maxDistance, std::uint32_t layerMask) {
  std::vector<RaycastHit> hits;
  const float len = glm::length(direction);
  if (!(len > 0.0f) || !(maxDistance > 0.0f)) return hits;
  const Vec3 d = direction / len;
  impl_->SyncAll();
  float reach = std::min(maxDistance, kMaxQueryDistance);
  impl_->WalkRay(origin, d, reach, [&](const Body& b) {
    if (!InMask(b.collider, layerMask)) return;
    float t = 0.0f;
    Vec3 n{0.0f};
    if (impl_->TestRay(b, origin, d, reach, t, n) == RayResult::Hit) {
      hits.push_back({b.collider, origin + d * t, n, t});
    }
  });
  std::sort(hits.begin(), hits.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

// --- capsule sweeps and contacts ---

namespace {

const Body* BodyOf(const btCollisionObject* object) {
  return static_cast<const Body*>(object->getUserPointer());
}

bool Wanted(const btCollisionObject* object, std::uint32_t mask, const Collider* ignore) {
  const Body* b = BodyOf(object);
  return b != nullptr && b->collider != ignore && InMask(b->collider, mask);
}

// A capsule shape along point1 -> point2 and its placement.
struct CapsulePose {
  btCapsuleShape shape;
  btTransform pose;

  CapsulePose(const Vec3& p1, const Vec3& p2, float radius)
      : shape(std::max(radius, 1e-6f), glm::length(p2 - p1)) {
    const float len = glm::length(p2 - p1);
    const Vec3 axis = len > 1e-6f ? (p2 - p1) / len : vec3::up;
    const Quat q = glm::rotation(vec3::up, axis);
    pose = btTransform(btQuaternion(q.x, q.y, q.z, q.w), ToBt((p1 + p2) * 0.5f));
  }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  btVector3 dir;
  std::uint32_t mask;
  const Collider* ignore;
  const btCollisionObject* hit_object = nullptr;
  btVector3 normal{0, 0, 0};
  btVector3 point{0, 0, 0};

  SweepCallback(const Vec3& d, std::uint32_t m, const Collider* ig)
      : dir(ToBt(d)), mask(m), ignore(ig) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Wanted(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, ignore);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    btVector3 n = normalInWorld
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.length2() < 1e-12f) return m_closestHitFraction;
    n.normalize();
    // Touching a surface while moving along or away from it is no obstacle.
    if (n.dot(dir) > -1e-3f) return m_closestHitFraction;
    if (r.m_hitFraction < m_closestHitFraction) {
      m_closestHitFraction = r.m_hitFraction;
      hit_object = r.m_hitCollisionObject;
      normal = n;
      point = r.m_hitPointLocal;
    }
    return m_closestHitFraction;
  }
};

struct ContactCallback : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* probe;
  std::uint32_t mask;
  const Collider* ignore;
  std::vector<CapsuleContact>& out;
  int added = 0;

  ContactCallback(const btCollisionObject* p, std::uint32_t m, const Collider* ig,
                  std::vector<CapsuleContact>& o)
      : probe(p), mask(m), ignore(ig), out(o) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Wanted(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, ignore);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    if (cp.getDistance() >= 0.0f) return 0;
    // m_normalWorldOnB points from B towards A.
    const bool probe_is_a = w0->getCollisionObject() == probe;
    const btCollisionObject* other =
        probe_is_a ? w1->getCollisionObject() : w0->getCollisionObject();
    const Body* b = BodyOf(other);
    if (b == nullptr) return 0;
    const btVector3 n = probe_is_a ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    const btVector3 p = probe_is_a ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA();
    out.push_back({b->collider, FromBt(p), glm::normalize(FromBt(n)), -cp.getDistance()});
    ++added;
    return 0;
  }
};

}  // namespace

bool PhysicsWorld::CapsuleCast(const Vec3& point1, const Vec3& point2, float radius,
                               const Vec3& direction, RaycastHit& hit, float maxDistance,
                               std::uint32_t layerMask, const Collider* ignore) {
  const float len = glm::length(direction);
  if (!(len > 0.0f) || !(maxDistance > 0.0f) || !(radius > 0.0f)) return false;
  const Vec3 d = direction / len;
  const float reach = std::min(maxDistance, kMaxQueryDistance);
  impl_->SyncAll();
  CapsulePose from(point1, point2, radius);
  btTransform to = from.pose;
  to.setOrigin(from.pose.getOrigin() + ToBt(d * reach));
  SweepCallback cb(d, layerMask, ignore);
  impl_->world.convexSweepTest(&from.shape, from.pose, to, cb, 0.0f);
  if (cb.hit_object == nullptr) return false;
  hit.collider = BodyOf(cb.hit_object)->collider;
  hit.distance = cb.m_closestHitFraction * reach;
  hit.point = FromBt(cb.point);
  hit.normal = FromBt(cb.normal);
  return true;
}

int PhysicsWorld::CapsuleContacts(const Vec3& point1, const Vec3& point2, float radius,
                                  std::vector<CapsuleContact>& out, std::uint32_t layerMask,
                                  const Collider* ignore) {
  if (!(radius > 0.0f)) return 0;
  impl_->SyncAll();
  CapsulePose pose(point1, point2, radius);
  btCollisionObject probe;
  probe.setCollisionShape(&pose.shape);
  probe.setWorldTransform(pose.pose);
  ContactCallback cb(&probe, layerMask, ignore, out);
  impl_->world.contactTest(&probe, cb);
  return cb.added;
}

// --- collider hooks ---

PhysicsWorld::PhysicsWorld(Runtime& /*runtime*/) : impl_(std::make_unique<Impl>()) {
  impl_->owner = this;
}

PhysicsWorld::~PhysicsWorld() {
  // Colliders kept alive past the runtime (none should be) must not call back into a dead world.
  for (const auto& b : impl_->slots) {
    if (b && b->collider != nullptr) {
      b->collider->world_ = nullptr;
      b->collider->body_ = -1;
    }
  }
}

PhysicsWorld& PhysicsWorld::Current() {
  return Runtime::Current().Service<PhysicsWorld>();
}

void PhysicsWorld::Sync() {
  impl_->SyncAll();
}

int PhysicsWorld::bodyCount() const {
  return static_cast<int>(impl_->boxes.size() + impl_->others.size());
}

void PhysicsWorld::Add(Collider* collider) {
  Body* b = nullptr;
  if (collider->world_ == this && collider->body_ >= 0) {
    b = impl_->slots[static_cast<std::size_t>(collider->body_)].get();
  } else {
    int slot = 0;
    if (!impl_->free_slots.empty()) {
      slot = impl_->free_slots.back();
      impl_->free_slots.pop_back();
    } else {
      slot = static_cast<int>(impl_->slots.size());
      impl_->slots.emplace_back();
    }
    auto body = std::make_unique<Body>();
    body->collider = collider;
    body->transform = collider->transform();
    body->object.setUserPointer(body.get());
    b = body.get();
    impl_->slots[static_cast<std::size_t>(slot)] = std::move(body);
    collider->world_ = this;
    collider->body_ = slot;
  }
  if (b->active_index >= 0) return;
  // Placed in the tree at the next query, once the creator has finished moving it: the new watch
  // lists its transform as changed.
  Impl::Active entry;
  entry.collider = collider;
  entry.box = ComponentCast<BoxCollider>(collider);
  entry.body = b;
  b->is_box = entry.box != nullptr;
  std::vector<Impl::Active>& list = impl_->ListOf(*b);
  b->active_index = static_cast<int>(list.size());
  list.push_back(entry);
  b->transform->AddWatch(&impl_->moved);
}

void PhysicsWorld::Remove(Collider* collider) {
  if (collider->world_ != this || collider->body_ < 0) return;
  Body* b = impl_->slots[static_cast<std::size_t>(collider->body_)].get();
  if (b->active_index < 0) return;
  std::vector<Impl::Active>& list = impl_->ListOf(*b);
  auto& slot = list[static_cast<std::size_t>(b->active_index)];
  slot = list.back();
  slot.body->active_index = b->active_index;
  list.pop_back();
  b->active_index = -1;
  b->transform->RemoveWatch(&impl_->moved);
  if (b->in_bullet) {
    impl_->world.removeCollisionObject(&b->object);
    b->in_bullet = false;
  }
}

void PhysicsWorld::Forget(Collider* collider) {
  if (collider->world_ != this || collider->body_ < 0) return;
  Remove(collider);
  impl_->slots[static_cast<std::size_t>(collider->body_)].reset();
  impl_->free_slots.push_back(collider->body_);
  collider->world_ = nullptr;
  collider->body_ = -1;
}

bool PhysicsWorld::Holds(const Collider* collider) const {
  if (collider->world_ != this || collider->body_ < 0) return false;
  return impl_->slots[static_cast<std::size_t>(collider->body_)]->active_index >= 0;
}

// --- the Physics facade ---

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                      std::uint32_t layerMask) {
  return PhysicsWorld::Current().Raycast(origin, direction, maxDistance, hit, layerMask);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask) {
  return PhysicsWorld::Current().Raycast(ray.origin, ray.direction, maxDistance, hit, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction,
                                            float maxDistance, std::uint32_t layerMask) {
  return PhysicsWorld::Current().RaycastAll(origin, direction, maxDistance, layerMask);
}

bool Physics::CapsuleCast(const Vec3& point1, const Vec3& point2, float radius,
                          const Vec3& direction, RaycastHit& hit, float maxDistance,
                          std::uint32_t layerMask, const Collider* ignore) {
  return PhysicsWorld::Current().CapsuleCast(point1, point2, radius, direction, hit, maxDistance,
                                             layerMask, ignore);
}

int Physics::CapsuleContacts(const Vec3& point1, const Vec3& point2, float radius,
                             std::vector<CapsuleContact>& out, std::uint32_t layerMask,
                             const Collider* ignore) {
  return PhysicsWorld::Current().CapsuleContacts(point1, point2, radius, out, layerMask, ignore);
}

}  // namespace engine
