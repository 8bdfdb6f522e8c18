// Camera: which camera is main, and the conversions between world, viewport and screen.
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine_fixture.h"
#include "engine/register_types.h"

namespace engine::testing {
namespace {

// Checks which camera counts as main and whether the conversions between world, viewport and
// screen agree. The constructor fixes the screen at 800 x 400, so the aspect is 2 and the centre
// of the view is pixel (400, 200). Tests place cameras with MakeCamera and compare rays, projected
// points and matrices with that known pose. Viewport coordinates run from 0 to 1, and screen
// coordinates are the same values times the screen size.
class CameraTest : public EngineTest {
 protected:
  CameraTest() {
    engine::RegisterEngineTypes();
    rt->app().screenWidth = 800;
    rt->app().screenHeight = 400;
  }
  static Camera* MakeCamera(const std::string& name, const Vec3& pos, const Vec3& euler) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    go->transform()->SetEulerAngles(euler);
    return go->AddComponent<Camera>();
  }
};

TEST_F(CameraTest, MainIsTheFlaggedCameraElseTheFirstEnabledOne) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* a = MakeCamera("A", vec3::zero, vec3::zero);
  Camera* b = MakeCamera("B", vec3::zero, vec3::zero);
  EXPECT_EQ(Camera::main(), a);
  b->isMain = true;
  EXPECT_EQ(Camera::main(), b);
  // The flag counts only while its camera is active, so the choice falls back to the first enabled
  // one.
  b->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), a);
  a->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  // A is still disabled, which leaves B as the only candidate.
  b->gameObject()->SetActive(true);
  EXPECT_EQ(Camera::main(), b);
  Object::DestroyImmediate(b->gameObject());
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, TheCentreOfTheViewIsStraightAhead) {
  const Vec3 poses[][2] = {{{0, 0, 0}, {0, 0, 0}},
                           {{1, 2, 3}, {0, 90, 0}},
                           {{-4, 1, 0.5f}, {30, 200, 0}},
                           {{0, 1.6f, 0}, {-89, 45, 10}}};
  for (const auto& pose : poses) {
    Camera* cam = MakeCamera("Cam", pose[0], pose[1]);
    const Vec3 forward = cam->transform()->forward();
    const Ray ray = cam->ViewportPointToRay({0.5f, 0.5f, 0});
    EXPECT_TRUE(ApproxEqual(ray.direction, forward)) << pose[1].y;
    // Rays start on the near plane and not at the camera's position.
    EXPECT_TRUE(ApproxEqual(ray.origin, pose[0] + forward * cam->nearClipPlane));
    const Vec3 ahead = pose[0] + forward * 7.0f;
    const Vec3 screen = cam->WorldToScreenPoint(ahead);
    EXPECT_NEAR(screen.x, 400.0f, 1e-2f);
    EXPECT_NEAR(screen.y, 200.0f, 1e-2f);
    // The z of a screen point is the distance along the view direction in world units, not a depth
    // squeezed into 0 to 1.
    EXPECT_NEAR(screen.z, 7.0f, 1e-4f);
    Object::DestroyImmediate(cam->gameObject());
  }
}

TEST_F(CameraTest, ViewportRaysAndProjectionsAgree) {
  Camera* cam = MakeCamera("Cam", {1, 2, 3}, {10, 30, 0});
  cam->fieldOfView = 50.0f;
  const Vec3 right = cam->transform()->right();
  const Vec3 up = cam->transform()->up();
  // The top-right corner of the view lies up and to the right.
  const Ray corner = cam->ViewportPointToRay({1, 1, 0});
  EXPECT_GT(glm::dot(corner.direction, right), 0.0f);
  EXPECT_GT(glm::dot(corner.direction, up), 0.0f);
  // The vertical field of view spans the viewport from bottom to top.
  const Ray top = cam->ViewportPointToRay({0.5f, 1, 0});
  const Ray bottom = cam->ViewportPointToRay({0.5f, 0, 0});
  // The arc cosine of the dot product is the angle between the rays only because both directions
  // have unit length.
  EXPECT_NEAR(glm::degrees(std::acos(glm::dot(top.direction, bottom.direction))), 50.0f, 1e-2f);
  for (const Vec2 v : {Vec2(0.1f, 0.9f), Vec2(0.75f, 0.2f), Vec2(1, 1)}) {
    const Ray ray = cam->ViewportPointToRay({v.x, v.y, 0});
    // Any point along the ray must project back to the viewport position the ray came from; 12 is
    // just one such distance.
    const Vec3 back = cam->WorldToViewportPoint(ray.GetPoint(12.0f));
    EXPECT_NEAR(back.x, v.x, 1e-4f);
    EXPECT_NEAR(back.y, v.y, 1e-4f);
    const Ray pixel = cam->ScreenPointToRay({v.x * 800.0f, v.y * 400.0f, 0});
    EXPECT_TRUE(ApproxEqual(pixel.direction, ray.direction));
  }
  // Behind the camera the depth is negative.
  EXPECT_LT(cam->WorldToViewportPoint(Vec3(1, 2, 3) - cam->transform()->forward()).z, 0.0f);
}

TEST_F(CameraTest, ProjectionMapsNearAndFarToTheDepthRange) {
  Camera* cam = MakeCamera("Cam", vec3::zero, vec3::zero);
  EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
  for (float near : {0.3f, 0.2f, 0.001f}) {
    cam->nearClipPlane = near;
    const Mat4 p = cam->projectionMatrix();
    // Camera space looks along +Z, so points on the two planes have positive z. Dividing by w then
    // takes near to -1 and far to 1.
    const Vec4 n = p * Vec4(0, 0, near, 1);
    const Vec4 f = p * Vec4(0, 0, cam->farClipPlane, 1);
    EXPECT_NEAR(n.z / n.w, -1.0f, 1e-3f) << near;
    EXPECT_NEAR(f.z / f.w, 1.0f, 1e-3f) << near;
    EXPECT_TRUE(ApproxEqual(cam->ViewportPointToRay({0.5f, 0.5f, 0}).origin, {0, 0, near}));
  }
  // The view matrix puts the camera at the origin looking along +Z.
  cam->transform()->SetPosition({5, 0, 0});
  cam->transform()->SetEulerAngles({0, -90, 0});  // looking along -X
  // The camera at x 5 looks towards smaller x, so the point at x 2 lies 5 - 2 = 3 straight ahead
  // of it.
  const Vec4 v = cam->worldToCameraMatrix() * Vec4(2, 0, 0, 1);
  EXPECT_TRUE(ApproxEqual(Vec3(v), {0, 0, 3}));
}

}  // namespace
}  // namespace engine::testing
