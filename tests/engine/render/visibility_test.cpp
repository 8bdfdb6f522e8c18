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
  dl.opaque.push_back(MeshBatch{
      cube, nullptr, false, {inst({0, 0, 9}), inst({0, 0, -4}), inst({0, 0, 3}), inst({0, 0, 6})}});
  dl.opaque.push_back(MeshBatch{sphere, nullptr, false, {inst({1, 0, 2})}});
  dl.opaque.push_back(MeshBatch{sphere, nullptr, true, {inst({0, 0, -8})}});  // all behind
  dl.transparent.push_back(MeshBatch{cube, nullptr, false, {inst({0, 0, 8})}});
  dl.transparent.push_back(MeshBatch{cube, nullptr, false, {inst({0, 0, -3})}});
  dl.transparent.push_back(MeshBatch{cube, nullptr, false, {inst({0, 0, 4})}});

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

TEST(VisibilityTest, CubesWithAllSixNeighboursAreDroppedOthersKept) {
  const Mesh* cube = Mesh::Primitive(PrimitiveType::Cube);
  MeshBatch grid{cube, nullptr, false, {}};
  // A 3 x 3 x 3 block of half-metre cubes off the origin: only the middle one is buried.
  for (int x = 0; x < 3; ++x) {
    for (int y = 0; y < 3; ++y) {
      for (int z = 0; z < 3; ++z) {
        grid.instances.push_back(
            InstanceData{At(Vec3(0.17f + 0.5f * x, -0.49f - 0.5f * y, 2.0f + 0.5f * z), 0.5f),
                         Vec4(1.0f), 0.0f});
      }
    }
  }
  MeshBatch same = grid;
  DropBuriedCubes(same);
  ASSERT_EQ(same.instances.size(), 26u);
  for (const InstanceData& i : same.instances)
    EXPECT_NE(Vec3(i.model[3]), Vec3(0.67f, -0.99f, 2.5f));

  struct Case {
    const char* what;
    Mat4 middle;
  };
  const Vec3 mid(0.67f, -0.99f, 2.5f);
  const Case kept[] = {
      {"turned", glm::rotate(At(mid, 0.5f), 0.3f, Vec3(0, 1, 0))},
      {"smaller than its neighbours", At(mid, 0.4f)},
  };
  for (const Case& c : kept) {
    MeshBatch b = grid;
    b.instances[13].model = c.middle;  // x 1, y 1, z 1
    DropBuriedCubes(b);
    EXPECT_EQ(b.instances.size(), 27u) << c.what;
  }
  MeshBatch open = grid;
  open.instances.erase(open.instances.begin() + 4);  // x 0, y 1, z 1: its neighbour at -x
  DropBuriedCubes(open);
  EXPECT_EQ(open.instances.size(), 26u) << "a missing neighbour leaves the middle cube drawn";
  MeshBatch spheres = grid;
  spheres.mesh = Mesh::Primitive(PrimitiveType::Sphere);
  DropBuriedCubes(spheres);
  EXPECT_EQ(spheres.instances.size(), 27u) << "only cubes fill their box";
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

}  // namespace
}  // namespace engine::testing
