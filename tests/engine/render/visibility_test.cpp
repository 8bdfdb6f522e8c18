// What the camera sees of a draw list and in which order it is drawn, and the graphics quality
// the player chooses (kept in the save).
#include "engine/render/gl/visibility.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/graphics_quality.h"
#include "engine/storage/player_prefs.h"

namespace engine::testing {
namespace {

const Bounds kUnitBox{Vec3(-0.5f), Vec3(0.5f)};

Mat4 At(const Vec3& p, float scale = 1.0f) {
  return glm::scale(glm::translate(Mat4(1.0f), p), Vec3(scale));
}

// A camera at the origin looking along +Z, 60 degrees, 16:9, 0.3 to 100.
Mat4 ViewProjection() {
  return glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 100.0f);
}

TEST(VisibilityTest, BoxesOutsideTheViewAreDroppedAndThoseTouchingItKept) {
  const Frustum f = Frustum::FromViewProjection(ViewProjection());
  struct Case {
    Vec3 at;
    bool seen;
    const char* what;
  };
  const Case cases[] = {
      {{0, 0, 5}, true, "straight ahead"},
      {{0, 0, -5}, false, "behind"},
      {{0, 0, 0}, true, "around the eye"},
      {{30, 0, 5}, false, "far to the right"},
      {{0, -20, 5}, false, "far below"},
      {{0, 0, 150}, false, "past the far plane"},
      // The view's right edge is at x = 1.026 z: 5.64 at the box's far side (z 5.5).
      {{5.5f, 0, 5}, true, "half over the right edge"},
      {{6.2f, 0, 5}, false, "just past the right edge"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(f.Intersects(TransformBounds(kUnitBox, At(c.at))), c.seen) << c.what;
}

TEST(VisibilityTest, WorldBoxesFollowRotationAndScale) {
  const Mat4 turned = glm::rotate(At({1, 2, 3}, 2.0f), glm::radians(45.0f), Vec3(0, 1, 0));
  const Bounds b = TransformBounds(kUnitBox, turned);
  const float half = std::sqrt(2.0f);  // a 2 m box turned 45 degrees about Y
  EXPECT_NEAR(b.min.x, 1 - half, 1e-5f);
  EXPECT_NEAR(b.max.z, 3 + half, 1e-5f);
  EXPECT_NEAR(b.min.y, 1, 1e-5f);
  EXPECT_NEAR(DistanceTo(b, {1, 2, 3}), 0, 1e-6f);
  EXPECT_NEAR(DistanceTo(b, {1, 6, 3}), 3, 1e-5f);
}

TEST(VisibilityTest, OpaqueDrawsGoNearToFarSeeThroughOnesKeepTheirOrder) {
  const Mesh* cube = Mesh::Primitive(PrimitiveType::Cube);
  const Mesh* sphere = Mesh::Primitive(PrimitiveType::Sphere);
  DrawList dl;
  dl.hasCamera = true;
  auto inst = [](const Vec3& p) { return InstanceData{At(p), Vec4(1.0f), 0.0f}; };
  dl.opaque.push_back(
      MeshBatch{cube,
                nullptr,
                false,
                0.0f,
                {inst({0, 0, 9}), inst({0, 0, -4}), inst({0, 0, 3}), inst({0, 0, 6})},
                true});
  dl.opaque.push_back(MeshBatch{sphere, nullptr, false, 0.0f, {inst({1, 0, 2})}, true});
  dl.opaque.push_back(
      MeshBatch{sphere, nullptr, true, 0.0f, {inst({0, 0, -8})}, true});  // all behind
  dl.transparent.push_back(MeshBatch{cube, nullptr, false, 0.0f, {inst({0, 0, 8})}, true});
  dl.transparent.push_back(MeshBatch{cube, nullptr, false, 0.0f, {inst({0, 0, -3})}, true});
  dl.transparent.push_back(MeshBatch{cube, nullptr, false, 0.0f, {inst({0, 0, 4})}, true});

  CullAndOrder(dl, ViewProjection(), [](const Mesh& m) { return m.bounds(); });

  ASSERT_EQ(dl.opaque.size(), 2u) << "a batch with nothing in view is not drawn";
  EXPECT_EQ(dl.opaque[0].mesh, sphere) << "the batch with the nearest instance first";
  ASSERT_EQ(dl.opaque[1].instances.size(), 3u);
  const float near_to_far[] = {3, 6, 9};
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(dl.opaque[1].instances[i].model[3].z, near_to_far[i]);
  ASSERT_EQ(dl.transparent.size(), 2u);
  EXPECT_EQ(dl.transparent[0].instances[0].model[3].z, 8);
  EXPECT_EQ(dl.transparent[1].instances[0].model[3].z, 4);
}

// Seen from the origin through a 720-pixel-high picture of that camera (623.5 pixels a metre at
// one metre), a round shape switches to its coarse twin where the two outlines part by half a
// pixel at most: a unit sphere from about 22 m, a 10 cm one from about 2.2 m.
TEST(VisibilityTest, RoundShapesFarOrSmallOnScreenDrawFromTheirCoarseTwins) {
  const float focal = 360.0f / std::tan(glm::radians(30.0f));
  const Mesh* sphere = Mesh::Primitive(PrimitiveType::Sphere);
  const Mesh* capsule = Mesh::Primitive(PrimitiveType::Capsule);
  const Mesh* cube = Mesh::Primitive(PrimitiveType::Cube);
  struct Case {
    const Mesh* mesh;
    Vec3 scale;
    float z;
    float focal;
    bool coarse;
    const char* what;
  };
  const Case cases[] = {
      {sphere, Vec3(1.0f), 10.0f, focal, false, "a unit sphere 10 m ahead"},
      {sphere, Vec3(1.0f), 23.0f, focal, true, "the same 23 m ahead"},
      {sphere, Vec3(1.0f), 23.0f, 2.0f * focal, false, "23 m ahead in a picture twice as high"},
      {sphere, Vec3(0.1f), 2.4f, focal, true, "a 10 cm sphere 2.4 m ahead"},
      {sphere, Vec3(0.1f), 2.0f, focal, false, "the same 2 m ahead"},
      {capsule, Vec3(0.03f, 0.025f, 0.02f), 0.8f, focal, true, "a finger at arm's length"},
      {capsule, Vec3(0.03f, 0.6f, 0.02f), 0.8f, focal, false, "a long thin one: its largest scale"},
      {sphere, Vec3(1.0f), 0.0f, focal, false, "the eye inside it"},
      {cube, Vec3(1.0f), 50.0f, focal, false, "a cube has no twin"},
  };
  for (const Case& c : cases) {
    DrawList dl;
    dl.hasCamera = true;
    const Mat4 model = glm::scale(glm::translate(Mat4(1.0f), Vec3(0, 0, c.z)), c.scale);
    const Vec4 colour(0.2f, 0.4f, 0.6f, 1.0f);
    dl.opaque.push_back(
        MeshBatch{c.mesh, nullptr, false, 0.5f, {InstanceData{model, colour, 1.0f}}, false});
    CullAndOrder(
        dl, ViewProjection(), [](const Mesh& m) { return m.bounds(); }, nullptr, c.focal);
    ASSERT_EQ(dl.opaque.size(), 1u) << c.what;
    const MeshBatch& far = dl.opaque[0];
    EXPECT_EQ(far.mesh, c.coarse ? Mesh::Coarse(c.mesh) : c.mesh) << c.what;
    // The twin's batch draws as the shape's did.
    ASSERT_EQ(far.instances.size(), 1u) << c.what;
    EXPECT_EQ(far.instances[0].model, model);
    EXPECT_EQ(far.instances[0].color, colour);
    EXPECT_EQ(far.instances[0].highlight, 1.0f);
    EXPECT_EQ(far.worldUvScale, 0.5f);
    EXPECT_FALSE(far.castShadows);
  }

  // Near and far instances of one batch part into the shape's batch and the twin's, each near to
  // far, and without a focal length nothing changes.
  DrawList dl;
  dl.hasCamera = true;
  dl.opaque.push_back(MeshBatch{sphere, nullptr, false, 0.0f, {}, true});
  for (float z : {40.0f, 5.0f, 30.0f, 3.0f})
    dl.opaque[0].instances.push_back(InstanceData{At({0, 0, z}), Vec4(1.0f), 0.0f});
  DrawList plain = dl;
  CullAndOrder(plain, ViewProjection(), [](const Mesh& m) { return m.bounds(); });
  ASSERT_EQ(plain.opaque.size(), 1u);
  EXPECT_EQ(plain.opaque[0].instances.size(), 4u);
  CullAndOrder(
      dl, ViewProjection(), [](const Mesh& m) { return m.bounds(); }, nullptr, focal);
  ASSERT_EQ(dl.opaque.size(), 2u);
  EXPECT_EQ(dl.opaque[0].mesh, sphere);
  EXPECT_EQ(dl.opaque[1].mesh, Mesh::Coarse(sphere));
  const float fine[] = {3, 5}, rough[] = {30, 40};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(dl.opaque[0].instances[i].model[3].z, fine[i]);
    EXPECT_EQ(dl.opaque[1].instances[i].model[3].z, rough[i]);
  }
}

TEST(VisibilityTest, CubesPackedFaceToFaceAreDrawnAsTheirOpenFaces) {
  const Mesh* cube = Mesh::Primitive(PrimitiveType::Cube);
  const Mesh* quad = Mesh::Primitive(PrimitiveType::Quad);
  // A 3 x 3 x 3 block of half-metre cubes off the origin: 54 faces show, the middle cube none.
  auto grid = [cube](float middleScale, float middleTurn) {
    DrawList dl;
    dl.opaque.push_back(MeshBatch{cube, nullptr, false, 0.0f, {}, true});
    for (int x = 0; x < 3; ++x) {
      for (int y = 0; y < 3; ++y) {
        for (int z = 0; z < 3; ++z) {
          const Vec3 at(0.17f + 0.5f * x, -0.49f - 0.5f * y, 2.0f + 0.5f * z);
          const bool middle = x == 1 && y == 1 && z == 1;
          Mat4 m = At(at, middle ? middleScale : 0.5f);
          if (middle) m = glm::rotate(m, middleTurn, Vec3(0, 1, 0));
          dl.opaque[0].instances.push_back(InstanceData{m, Vec4(0.5f), 0.0f});
        }
      }
    }
    return dl;
  };
  DrawList packed = grid(0.5f, 0.0f);
  SplitLatticeCubes(packed);
  ASSERT_EQ(packed.opaque.size(), 2u);
  EXPECT_TRUE(packed.opaque[0].instances.empty());
  EXPECT_EQ(packed.opaque[1].mesh, quad);
  EXPECT_EQ(packed.opaque[1].instances.size(), 54u);
  EXPECT_EQ(packed.opaque[1].instances[0].color, Vec4(0.5f)) << "a face keeps its cube's colour";

  // A middle cube out of the lattice stays a cube, and its neighbours show the faces toward it.
  for (DrawList odd : {grid(0.4f, 0.0f), grid(0.5f, 0.3f)}) {
    SplitLatticeCubes(odd);
    ASSERT_EQ(odd.opaque[0].instances.size(), 1u);
    EXPECT_EQ(odd.opaque[1].instances.size(), 60u);
  }
  DrawList textured = grid(0.5f, 0.0f);
  const Texture2D* someTexture = reinterpret_cast<const Texture2D*>(&textured);  // never read
  textured.opaque[0].texture = someTexture;
  SplitLatticeCubes(textured);
  EXPECT_EQ(textured.opaque.size(), 1u) << "a texture would map differently on the faces";
  // Laid in world space (the dig site's earth), it maps the same on a face as on the cube.
  DrawList earth = grid(0.5f, 0.0f);
  earth.opaque[0].texture = someTexture;
  earth.opaque[0].worldUvScale = 0.5f;
  SplitLatticeCubes(earth);
  ASSERT_EQ(earth.opaque.size(), 2u);
  EXPECT_EQ(earth.opaque[1].texture, someTexture);
  EXPECT_EQ(earth.opaque[1].worldUvScale, 0.5f);
  EXPECT_EQ(earth.opaque[1].instances.size(), 54u);

  // Through the cache: the same split; an unchanged batch is reused, a changed one split afresh
  // (a cube dug out, or one focused), each giving what a split without the cache gives.
  LatticeCache cache;
  auto viaCache = [&cache](DrawList dl) {
    SplitLatticeCubes(dl, &cache);
    return dl;
  };
  auto faces = [](const DrawList& dl) {
    return dl.opaque.size() < 2 ? std::size_t{0} : dl.opaque[1].instances.size();
  };
  EXPECT_EQ(faces(viaCache(grid(0.5f, 0.0f))), 54u);
  EXPECT_EQ(cache.hits(), 0);
  const DrawList again = viaCache(grid(0.5f, 0.0f));
  EXPECT_EQ(cache.hits(), 1);
  ASSERT_EQ(faces(again), 54u);
  EXPECT_EQ(again.opaque[1].instances[53].model, packed.opaque[1].instances[53].model);
  DrawList dug = grid(0.5f, 0.0f);
  dug.opaque[0].instances.erase(dug.opaque[0].instances.begin());  // a corner cube
  DrawList focused = grid(0.5f, 0.0f);
  focused.opaque[0].instances[4].highlight = 1.0f;
  for (const DrawList& changed : {dug, focused}) {
    DrawList plain = changed;
    SplitLatticeCubes(plain);
    const DrawList cached = viaCache(changed);
    EXPECT_EQ(faces(cached), faces(plain));
    EXPECT_EQ(cached.opaque[0].instances.size(), plain.opaque[0].instances.size());
  }
  EXPECT_EQ(cache.hits(), 1);
  EXPECT_EQ(faces(viaCache(focused)), faces(viaCache(focused)));
  EXPECT_EQ(cache.hits(), 3);
}

TEST(VisibilityTest, TheCubesFacesAreTheUnitQuadTurnedOutward) {
  const Mesh* quad = Mesh::Primitive(PrimitiveType::Quad);
  const Vec3 normals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
  for (std::size_t f = 0; f < 6; ++f) {
    const Mat4& m = CubeFaces()[f];
    EXPECT_GT(glm::determinant(glm::mat3(m)), 0.0f) << "no mirror: face " << f;
    const Vec3 n = glm::mat3(m) * quad->normals[0];
    EXPECT_NEAR(glm::distance(n, normals[f]), 0.0f, 1e-6f) << "face " << f;
    for (const Vec3& p : quad->positions) {
      const Vec3 q = Vec3(m * Vec4(p, 1.0f));
      EXPECT_NEAR(glm::dot(q, normals[f]), 0.5f, 1e-6f) << "on the face's plane: " << f;
      EXPECT_NEAR(glm::length(q), std::sqrt(0.75f), 1e-6f) << "at a corner of the cube: " << f;
    }
  }
}

TEST(QualitySettingsTest, TheLevelIsKeptInTheSaveAndABadOneReadsAsTheDefault) {
  PlayerPrefs::Install(nullptr);  // a fresh in-memory save
  EXPECT_EQ(QualitySettings::Level(), GraphicsQuality::High);
  QualitySettings::SetLevel(GraphicsQuality::Low);
  EXPECT_EQ(PlayerPrefs::GetInt(QualitySettings::kSaveKey, -1), 0);
  EXPECT_EQ(QualitySettings::Level(), GraphicsQuality::Low);
  PlayerPrefs::SetInt(QualitySettings::kSaveKey, 7);
  EXPECT_EQ(QualitySettings::Level(), GraphicsQuality::High);
  PlayerPrefs::Install(nullptr);

  for (GraphicsQuality q : {GraphicsQuality::Low, GraphicsQuality::Medium, GraphicsQuality::High})
    EXPECT_EQ(QualitySettings::Parse(QualitySettings::Name(q)), q);
  EXPECT_EQ(QualitySettings::Parse("LOW"), GraphicsQuality::Low);
  EXPECT_EQ(QualitySettings::Parse("ultra"), std::nullopt);
  // Cheaper as it goes down.
  EXPECT_LT(QualitySettings::RenderScale(GraphicsQuality::Low),
            QualitySettings::RenderScale(GraphicsQuality::Medium));
  EXPECT_EQ(QualitySettings::RenderScale(GraphicsQuality::High), 1.0f);
  EXPECT_LT(QualitySettings::MaxPointLights(GraphicsQuality::Low),
            QualitySettings::MaxPointLights(GraphicsQuality::High));
}

// A software rasteriser lowers the default of a player who never chose; a choice in the save
// stands, and a bad saved number reads as the machine's default.
TEST(QualitySettingsTest, TheMachinesDefaultServesOnlyAPlayerWhoNeverChose) {
  for (const char* gpu : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Google SwiftShader"})
    EXPECT_TRUE(QualitySettings::IsSoftwareRenderer(gpu)) << gpu;
  for (const char* gpu :
       {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "NVIDIA GeForce GTX 1060", ""})
    EXPECT_FALSE(QualitySettings::IsSoftwareRenderer(gpu)) << gpu;
  PlayerPrefs::Install(nullptr);
  QualitySettings::SetMachineDefault(GraphicsQuality::Medium);
  EXPECT_EQ(QualitySettings::Level(), GraphicsQuality::Medium);
  PlayerPrefs::SetInt(QualitySettings::kSaveKey, 9);
  EXPECT_EQ(QualitySettings::Level(), GraphicsQuality::Medium);
  QualitySettings::SetLevel(GraphicsQuality::High);
  EXPECT_EQ(QualitySettings::Level(), GraphicsQuality::High);
  QualitySettings::SetMachineDefault(QualitySettings::kDefault);
  PlayerPrefs::Install(nullptr);
  EXPECT_EQ(QualitySettings::Level(), GraphicsQuality::High);
}

}  // namespace
}  // namespace engine::testing
