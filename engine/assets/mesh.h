// Triangle meshes: the shapes the renderer draws and mesh colliders test against, with the
// usual primitives (sizes as the game's content expects: a unit cube, a 1-wide sphere, a
// cylinder and a capsule 2 high and 1 wide, a 10 x 10 plane in XZ, a 1 x 1 quad facing -Z, a cone
// 1 wide and 1 high).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

namespace engine {

enum class PrimitiveType { None, Cube, Sphere, Cylinder, Capsule, Plane, Quad, Cone };

template <>
struct EnumNames<PrimitiveType> {
  static constexpr std::array<std::pair<std::string_view, PrimitiveType>, 8> values{{
      {"None", PrimitiveType::None},
      {"Cube", PrimitiveType::Cube},
      {"Sphere", PrimitiveType::Sphere},
      {"Cylinder", PrimitiveType::Cylinder},
      {"Capsule", PrimitiveType::Capsule},
      {"Plane", PrimitiveType::Plane},
      {"Quad", PrimitiveType::Quad},
      {"Cone", PrimitiveType::Cone},
  }};
};

struct Bounds {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

class Mesh : public Asset {
 public:
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<std::uint32_t> indices;  // three per triangle, counter-clockwise seen from outside

  Bounds bounds() const;
  std::size_t triangleCount() const { return indices.size() / 3; }

  // Shared, process-wide primitive meshes; never destroyed. None for PrimitiveType::None.
  static const Mesh* Primitive(PrimitiveType type);
  // The coarse twin of a round primitive (sphere, cylinder, capsule, cone): half its segments and
  // rings, a quarter to a half of the triangles, the same box; null for any other mesh. Its
  // outline lies within kCoarseOutline of the shape's radius (in its own units, 0.5) of the
  // primitive's: 1 - cos 15 degrees, the half step of its 30-degree segments.
  static const Mesh* Coarse(const Mesh* mesh);
  static constexpr float kCoarseOutline = 0.035f;
  // What the shadow map draws for `mesh`: its coarse twin where it has one (the outline moves by
  // a tenth of a texel of the cell's map; the buried items' small spheres were two thirds of a
  // shadow pass), else the mesh itself.
  static const Mesh* ShadowCaster(const Mesh* mesh);
};

}  // namespace engine
