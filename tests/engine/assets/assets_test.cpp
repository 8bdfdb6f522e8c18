// Images, sprites, meshes and materials as data.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/material.h"
#include "engine/assets/mesh_filter.h"
#include "engine/assets/texture.h"
#include "engine/core/resources.h"
#include "engine/engine_fixture.h"
#include "engine/register_types.h"

namespace engine::testing {
namespace {

// The constructor registers the engine types before a test body runs, so the scene JSON written
// below can name MeshFilter by its type string and the image loads find their asset types.
class RenderDataTest : public EngineTest {
 protected:
  RenderDataTest() { RegisterEngineTypes(); }
};

TEST_F(RenderDataTest, ImagesLoadAsTexturesAndSprites) {
  Texture2D* tex = Resources::Load<Texture2D>("Images/Dot");
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->width(), 2);
  EXPECT_EQ(tex->height(), 2);
  EXPECT_EQ(tex->GetPixel(0, 0), (Color{1, 0, 0, 1}));  // first row is the top
  EXPECT_EQ(tex->GetPixel(0, 1), (Color{0, 0, 1, 1}));
  // The stored alpha byte 128 becomes 128/255, about 0.502, so the check allows for float
  // rounding.
  EXPECT_NEAR(tex->GetPixel(1, 1).a, 128.0f / 255.0f, 1e-6);
  // The same path yields a different asset by the type asked for. The sprite here covers the whole
  // 2x2 image.
  Sprite* sprite = Resources::Load<Sprite>("Images/Dot");
  ASSERT_NE(sprite, nullptr);
  ASSERT_TRUE(sprite->texture.alive());
  EXPECT_EQ(sprite->rect, Vec4(0, 0, 2, 2));
  std::string error;
  const std::uint8_t junk[] = {1, 2, 3, 4};
  // Bytes that are no image give null plus a filled error string, not an exception.
  EXPECT_EQ(Texture2D::Decode(junk, error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST_F(RenderDataTest, PrimitivesHaveTheUsualSizes) {
  struct Case {
    PrimitiveType type;
    Vec3 size;
  };
  const Case cases[] = {{PrimitiveType::Cube, {1, 1, 1}},    {PrimitiveType::Sphere, {1, 1, 1}},
                        {PrimitiveType::Capsule, {1, 2, 1}}, {PrimitiveType::Cylinder, {1, 2, 1}},
                        {PrimitiveType::Plane, {10, 0, 10}}, {PrimitiveType::Quad, {1, 1, 0}},
                        {PrimitiveType::Cone, {1, 1, 1}}};
  for (const Case& c : cases) {
    const Mesh* m = Mesh::Primitive(c.type);
    ASSERT_NE(m, nullptr);
    // The shadow map's twin: the same box, at most half the triangles for the round shapes.
    const Mesh* caster = Mesh::ShadowCaster(m);
    // For the flat-sided shapes the caster is the mesh itself, so the second pass repeats the
    // first. For round ones it checks a separate mesh against the same box.
    for (const Mesh* each : {m, caster}) {
      EXPECT_TRUE(ApproxEqual(each->bounds().size(), c.size, 1e-3f)) << static_cast<int>(c.type);
      // The indices form a plain triangle list, three to a triangle, and each must point at an
      // existing position.
      EXPECT_EQ(each->indices.size() % 3, 0u);
      EXPECT_EQ(each->normals.size(), each->positions.size());
      for (std::uint32_t i : each->indices)
        ASSERT_LT(i, each->positions.size());
    }
    const bool round = c.type == PrimitiveType::Sphere || c.type == PrimitiveType::Capsule ||
                       c.type == PrimitiveType::Cylinder || c.type == PrimitiveType::Cone;
    // Coarse reports null when there is no reduced mesh, whereas ShadowCaster falls back to the
    // mesh it was given.
    EXPECT_EQ(Mesh::Coarse(m), round ? caster : nullptr) << static_cast<int>(c.type);
    if (round) {
      // Doubling the caster's count avoids the rounding of an integer division: against 25
      // triangles, 12 pass and 13 fail.
      EXPECT_LE(caster->triangleCount() * 2, m->triangleCount()) << static_cast<int>(c.type);
    } else {
      EXPECT_EQ(caster, m) << static_cast<int>(c.type);
    }
  }
  EXPECT_EQ(Mesh::Primitive(PrimitiveType::None), nullptr);
  // Six faces of two triangles each.
  EXPECT_EQ(Mesh::Primitive(PrimitiveType::Cube)->triangleCount(), 12u);
}

TEST_F(RenderDataTest, MaterialParametersAndMeshFilterLoadFromFiles) {
  const std::string file = ::testing::TempDir() + "/mat.scene.json";
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the scene loader opens it.
  std::ofstream(file) << R"({"objects": [ {"name": "Box", "components": [
      {"type": "MeshFilter", "fields": {"primitive": "Cube"}} ]} ]})";
  rt->scenes().LoadSceneFileNow(file);
  auto* mf = GameObject::Find("Box")->GetComponent<MeshFilter>();
  ASSERT_NE(mf, nullptr);
  // Comparing pointers requires Primitive to hand out one shared mesh per type, not a new one for
  // each call.
  EXPECT_EQ(mf->sharedMesh(), Mesh::Primitive(PrimitiveType::Cube));
  Material m;
  m.SetFloat("_SliderX", 0.25f);
  m.SetVector("_Center", {1, 2, 0, 0});
  // The clone carries over the values set so far and is independent afterwards: 0.75 in the copy
  // leaves 0.25 in the source.
  auto copy = m.Clone();
  copy->SetFloat("_SliderX", 0.75f);
  EXPECT_FLOAT_EQ(m.GetFloat("_SliderX"), 0.25f);
  EXPECT_EQ(copy->GetVector("_Center"), Vec4(1, 2, 0, 0));
  EXPECT_TRUE(m.HasProperty("_Center"));
  // Reading a float that was not set gives zero.
  EXPECT_FLOAT_EQ(m.GetFloat("_Missing"), 0.0f);
}

}  // namespace
}  // namespace engine::testing
