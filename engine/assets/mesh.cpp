/*
 * Generates the primitive meshes in code and hands out pointers to shared copies. Flat faces come
 * from AddQuad; round shapes are a (radius, y) profile swept by MakeLathe, with AddDisc closing
 * the cylinder and the cone. Make picks the recipe at full or coarse resolution. Primitive and
 * Coarse each build a static table on first use, and Coarse finds a twin by the address Primitive
 * returned, so a copied mesh has no twin.
 */
#include "engine/assets/mesh.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// a, b, c, d counter-clockwise about the outward normal n (right-hand rule). In our left-handed
// world that order runs right to left as a viewer outside sees the face, so u runs from b to a
// and a picture reads the right way round.
void AddQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  // Read before the corners are added: the indices below count from the mesh's first new vertex.
  const auto base = static_cast<std::uint32_t>(m.positions.size());
  for (const Vec3& p : {a, b, c, d}) {
    m.positions.push_back(p);
    m.normals.push_back(n);
  }
  m.uvs.insert(m.uvs.end(), {{1, 0}, {0, 0}, {0, 1}, {1, 1}});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Gives each face its own four corners, 24 vertices in all, because a corner shared by three faces
// could hold only one normal.
std::unique_ptr<Mesh> MakeCube() {
  auto m = std::make_unique<Mesh>();
  const float h = 0.5f;
  AddQuad(*m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
  AddQuad(*m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
  AddQuad(*m, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {1, 0, 0});
  AddQuad(*m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
  AddQuad(*m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});
  AddQuad(*m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
  return m;
}

std::unique_ptr<Mesh> MakePlane() {
  auto m = std::make_unique<Mesh>();
  AddQuad(*m, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {-5, 0, -5}, {0, 1, 0});
  return m;
}

std::unique_ptr<Mesh> MakeQuad() {
  auto m = std::make_unique<Mesh>();
  // The corners start at +X because the face looks towards -Z; the order used for a +Z face would
  // wind it backwards.
  AddQuad(*m, {0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0, 0, -1});
  return m;
}

// A surface of revolution about Y: `profile` gives (radius, y) from bottom to top.
std::unique_ptr<Mesh> MakeLathe(const std::vector<Vec2>& profile, int segments) {
  auto m = std::make_unique<Mesh>();
  // The profile needs at least two points, since v is divided by rows - 1.
  const int rows = static_cast<int>(profile.size());
  for (int r = 0; r < rows; ++r) {
    // Normal from the profile's slope (perpendicular in the radius-y plane).
    const Vec2 prev = profile[static_cast<std::size_t>(std::max(r - 1, 0))];
    const Vec2 next = profile[static_cast<std::size_t>(std::min(r + 1, rows - 1))];
    const Vec2 slope = next - prev;
    // Turns the slope a quarter turn so it points outward. The cone's profile (0.5, 0) to (0, 1)
    // has slope (-0.5, 1), giving (1, 0.5), or about (0.89, 0.45) as a unit vector: out and up. A
    // zero slope can't be normalised, so it falls back to straight out.
    Vec2 n2 = glm::length(slope) > 0 ? glm::normalize(Vec2(slope.y, -slope.x)) : Vec2(1, 0);
    // Runs one past the last segment: the seam's vertices exist twice, with u = 1 and u = 0, so
    // the texture doesn't run backwards across the final segment.
    for (int s = 0; s <= segments; ++s) {
      const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      const float ca = std::cos(a), sa = std::sin(a);
      const Vec2 p = profile[static_cast<std::size_t>(r)];
      m->positions.push_back({p.x * sa, p.y, p.x * ca});
      m->normals.push_back(glm::normalize(Vec3(n2.x * sa, n2.y, n2.x * ca) + Vec3(1e-6f)));
      // The angle turns towards +X, which is the viewer's left outside the surface: u runs back.
      m->uvs.push_back({1.0f - static_cast<float>(s) / static_cast<float>(segments),
                        static_cast<float>(r) / static_cast<float>(rows - 1)});
    }
  }
  const auto stride = static_cast<std::uint32_t>(segments + 1);
  for (int r = 0; r + 1 < rows; ++r) {
    for (int s = 0; s < segments; ++s) {
      // With 24 segments the stride is 25, so row 1, segment 2 gives i = 27 and the corners 27,
      // 28, 53, 52. Where a row's radius is zero, one of the two triangles has no area.
      const auto i = static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(s);
      m->indices.insert(m->indices.end(),
                        {i, i + 1, i + stride + 1, i, i + stride + 1, i + stride});
    }
  }
  return m;
}

// Closes a lathe's bottom (y of the first profile point) or top with a flat disc.
void AddDisc(Mesh& m, float radius, float y, bool up, int segments) {
  // The disc gets its own rim vertices instead of the lathe's: they need a vertical normal, and
  // sharing would round off the edge.
  const auto centre = static_cast<std::uint32_t>(m.positions.size());
  const Vec3 n(0, up ? 1.0f : -1.0f, 0);
  m.positions.push_back({0, y, 0});
  m.normals.push_back(n);
  m.uvs.push_back({0.5f, 0.5f});
  for (int s = 0; s <= segments; ++s) {
    const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
    m.positions.push_back({radius * std::sin(a), y, radius * std::cos(a)});
    m.normals.push_back(n);
    m.uvs.push_back({0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
  }
  for (int s = 0; s < segments; ++s) {
    const std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(s);
    if (up) {
      // Rim angles turn from +Z to +X, which is counter-clockwise seen from above; the bottom disc
      // swaps two corners to face down.
      m.indices.insert(m.indices.end(), {centre, a, a + 1});
    } else {
      m.indices.insert(m.indices.end(), {centre, a + 1, a});
    }
  }
}

// Returns rings + 1 points in rising y, as MakeLathe expects: angles -90 to 0 degrees for the
// bottom half, 0 to 90 for the top.
std::vector<Vec2> HemisphereProfile(float radius, float centreY, bool top, int rings) {
  std::vector<Vec2> out;
  for (int i = 0; i <= rings; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(rings);
    const float a = top ? t * kPi * 0.5f : -kPi * 0.5f + t * kPi * 0.5f;
    out.push_back({radius * std::cos(a), centreY + radius * std::sin(a)});
  }
  return out;
}

// `coarse`: half the segments and rings of the round shapes (for the shadow map).
std::unique_ptr<Mesh> Make(PrimitiveType type, bool coarse = false) {
  const int kSegments = coarse ? 12 : 24;
  const int rings = coarse ? 2 : 1;  // the rings' divisor
  switch (type) {
    case PrimitiveType::None:
      return nullptr;
    case PrimitiveType::Cube:
      return MakeCube();
    case PrimitiveType::Plane:
      return MakePlane();
    case PrimitiveType::Quad:
      return MakeQuad();
    case PrimitiveType::Sphere: {
      std::vector<Vec2> profile = HemisphereProfile(0.5f, 0.0f, false, 8 / rings);
      std::vector<Vec2> top = HemisphereProfile(0.5f, 0.0f, true, 8 / rings);
      // Skips the top half's first point, which repeats the equator and would add a band of zero
      // height. The full sphere has 9 + 8 = 17 rows.
      profile.insert(profile.end(), top.begin() + 1, top.end());
      return MakeLathe(profile, kSegments);
    }
    case PrimitiveType::Capsule: {
      std::vector<Vec2> profile = HemisphereProfile(0.5f, -0.5f, false, 6 / rings);
      std::vector<Vec2> top = HemisphereProfile(0.5f, 0.5f, true, 6 / rings);
      // Both equators stay here: they lie at y = -0.5 and 0.5, and the band between them is the
      // straight side.
      profile.insert(profile.end(), top.begin(), top.end());
      return MakeLathe(profile, kSegments);
    }
    case PrimitiveType::Cylinder: {
      auto m = MakeLathe({{0.5f, -1.0f}, {0.5f, 1.0f}}, kSegments);
      AddDisc(*m, 0.5f, -1.0f, false, kSegments);
      AddDisc(*m, 0.5f, 1.0f, true, kSegments);
      return m;
    }
    case PrimitiveType::Cone: {
      auto m = MakeLathe({{0.5f, 0.0f}, {0.0f, 1.0f}}, kSegments);
      AddDisc(*m, 0.5f, 0.0f, false, kSegments);
      return m;
    }
  }
  return nullptr;
}

}  // namespace

// Walks every position on each call. It starts from the first one, as a zero box would wrongly
// take in the origin; an empty mesh gives the zero box.
Bounds Mesh::bounds() const {
  if (positions.empty()) return {};
  Bounds b{positions.front(), positions.front()};
  for (const Vec3& p : positions) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

const Mesh* Mesh::Primitive(PrimitiveType type) {
  static const auto table = [] {
    // Indexed by the enum's value, so a new PrimitiveType needs a larger array as well as a case
    // in Make.
    std::array<std::unique_ptr<Mesh>, 8> t;
    for (std::size_t i = 0; i < t.size(); ++i)
      t[i] = Make(static_cast<PrimitiveType>(i));
    return t;
  }();
  return table[static_cast<std::size_t>(type)].get();
}

const Mesh* Mesh::Coarse(const Mesh* mesh) {
  static const auto coarse = [] {
    std::array<std::pair<const Mesh*, std::unique_ptr<Mesh>>, 4> t;
    std::size_t n = 0;
    for (PrimitiveType type : {PrimitiveType::Sphere, PrimitiveType::Cylinder,
                               PrimitiveType::Capsule, PrimitiveType::Cone})
      t[n++] = {Primitive(type), Make(type, true)};
    return t;
  }();
  for (const auto& [fine, rough] : coarse) {
    if (fine == mesh) return rough.get();
  }
  return nullptr;
}

const Mesh* Mesh::ShadowCaster(const Mesh* mesh) {
  const Mesh* coarse = Coarse(mesh);
  return coarse != nullptr ? coarse : mesh;
}

}  // namespace engine
