// The first-person character: walking and sliding, falling into a dug hole, being lifted by the
// rising platform, stepping and jumping out, freezing, looking, and its input source.
#include "engine/character/first_person_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/engine_fixture.h"
#include "engine/physics/box_collider.h"
#include "engine/register_types.h"

namespace engine::testing {
namespace {

class CharacterTest : public EngineTest {
 protected:
  CharacterTest() { engine::RegisterEngineTypes(); }

  static CharacterInputSource& In() { return CharacterInputSource::Current(); }

  static BoxCollider* Box(const std::string& name, const Vec3& pos, const Vec3& size) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    return box;
  }
  // A floor whose top is at y = 0.
  static void Floor() { Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
  // Floor blocks of 0.5 like the dig site's: 8 x 8 columns, `layers` deep, tops at y = 0.
  std::vector<GameObject*> BlockFloor(int layers) {
    std::vector<GameObject*> blocks;
    for (int i = 0; i < 8; ++i) {
      for (int j = 0; j < layers; ++j) {
        for (int k = 0; k < 8; ++k) {
          blocks.push_back(
              Box("Block",
                  {-1.75f + 0.5f * static_cast<float>(i), -0.25f - 0.5f * static_cast<float>(j),
                   -1.75f + 0.5f * static_cast<float>(k)},
                  Vec3(0.5f))
                  ->gameObject());
        }
      }
    }
    return blocks;
  }
  // Digs the 2 x 2 columns around the origin, two blocks deep: a hole 1 wide whose floor is at -1.
  static void DigHole(const std::vector<GameObject*>& blocks) {
    for (GameObject* b : blocks) {
      const Vec3 p = b->transform()->position();
      if (std::abs(p.x) < 0.5f && std::abs(p.z) < 0.5f && p.y > -1.0f) b->SetActive(false);
    }
  }
  FirstPersonController* Player(const Vec3& feet) {
    GameObject* go = GameObject::Create("Player");
    go->transform()->SetPosition(feet);
    auto* fpc = go->AddComponent<FirstPersonController>();
    GameObject* cam = GameObject::Create("Camera", go->transform());
    cam->transform()->SetLocalPosition({0, 1.6f, 0});
    cam->AddComponent<Camera>()->nearClipPlane = 0.2f;
    return fpc;
  }
  static Vec3 Pos(const FirstPersonController* p) { return p->transform()->position(); }
};

TEST_F(CharacterTest, WalksAndSprintsOnTheFloor) {
  Floor();
  FirstPersonController* p = Player(vec3::zero);
  Frame(5);
  EXPECT_TRUE(p->isGrounded());
  EXPECT_NEAR(Pos(p).y, 0.0f, 2e-3f);
  In().SetMove(0, 1);
  Frame(60);
  EXPECT_NEAR(Pos(p).z, 4.0f, 0.05f);
  EXPECT_NEAR(Pos(p).y, 0.0f, 2e-3f);
  In().SetMove(1, 0);
  In().SetSprint(true);
  Frame(30);
  EXPECT_NEAR(Pos(p).x, 0.5f * 4.0f * p->SprintMultiplier, 0.05f);
  EXPECT_NEAR(p->velocity().x, 4.0f * p->SprintMultiplier, 0.05f);
  In().SetMove(0, 0);
  Frame();
  EXPECT_TRUE(ApproxEqual(p->velocity(), vec3::zero, 1e-2f));
}

TEST_F(CharacterTest, SlidesAlongAWallItWalksInto) {
  Floor();
  Box("Wall", {0, 1, 2}, {20, 2, 0.5f});
  FirstPersonController* p = Player(vec3::zero);
  In().SetMove(1, 1);  // half into the wall, half along it
  Frame(60);
  const Vec3 at = Pos(p);
  EXPECT_LT(at.z, 1.75f - p->radius);
  EXPECT_GT(at.z, 1.75f - p->radius - 0.03f);
  EXPECT_GT(at.x, 2.6f);  // kept its speed along the wall
  EXPECT_NEAR(at.y, 0.0f, 2e-3f);
}

TEST_F(CharacterTest, FallsIntoADugHoleAndJumpsOut) {
  const auto blocks = BlockFloor(3);
  FirstPersonController* p = Player({0, 0, -1.5f});
  Frame(3);
  ASSERT_TRUE(p->isGrounded());
  DigHole(blocks);
  In().SetMove(0, 1);
  Frame(24);  // walks over the edge and falls in
  In().SetMove(0, 0);
  Frame(30);
  EXPECT_TRUE(p->isGrounded());
  EXPECT_NEAR(Pos(p).y, -1.0f, 0.01f);
  EXPECT_LE(Pos(p).z, 0.5f - p->radius);

  // Jumping while walking climbs the 1 high wall and lands on the floor beyond.
  In().PressJump();
  In().SetMove(0, 1);
  float apex = Pos(p).y;
  for (int i = 0; i < 40; ++i) {
    Frame();
    apex = std::max(apex, Pos(p).y);
    if (p->isGrounded()) In().SetMove(0, 0);  // landed: stay on the small floor
  }
  EXPECT_NEAR(apex, -1.0f + p->JumpHeight, 0.03f);
  EXPECT_TRUE(p->isGrounded());
  EXPECT_NEAR(Pos(p).y, 0.0f, 0.01f);
  EXPECT_GT(Pos(p).z, 0.5f);
}

TEST_F(CharacterTest, RisingPlatformLiftsThePlayerWhoThenStepsOut) {
  const auto blocks = BlockFloor(3);
  DigHole(blocks);
  FirstPersonController* p = Player({0, -1, 0});
  // The platform's top is at its pivot, like a floor tile's.
  GameObject* plane = GameObject::Create("Plane");
  auto* box = plane->AddComponent<BoxCollider>();
  box->size = {0.9f, 0.1f, 0.9f};
  box->center = {0, -0.05f, 0};
  plane->transform()->SetPosition({0, -3, 0});
  Frame(10);
  ASSERT_NEAR(Pos(p).y, -1.0f, 0.01f);

  // As the held button does, after the frame's updates: jump to the player's height, rise.
  constexpr float kTop = -0.25f;
  bool held = true;
  float lowest_gap = 1.0f;
  rt->AddHook(Runtime::Phase::AfterRoutines, [&] {
    Transform* t = plane->transform();
    if (!held || t->position().y >= kTop) return;
    t->SetPosition({t->position().x, Pos(p).y, t->position().z});
    t->Translate(vec3::up * (1.5f * Time::deltaTime()));
  });
  for (int i = 0; i < 60; ++i) {
    Frame();
    lowest_gap = std::min(lowest_gap, Pos(p).y - plane->transform()->position().y);
  }
  EXPECT_GT(lowest_gap, -0.03f);  // never sank through the platform
  EXPECT_NEAR(plane->transform()->position().y, kTop, 0.03f);
  EXPECT_NEAR(Pos(p).y, plane->transform()->position().y, 0.01f);
  EXPECT_TRUE(p->isGrounded());

  // The floor is now less than a step above the feet: walk out.
  In().SetMove(0, 1);
  Frame(30);
  EXPECT_NEAR(Pos(p).y, 0.0f, 0.01f);
  EXPECT_GT(Pos(p).z, 0.5f + p->radius);
  held = false;
}

TEST_F(CharacterTest, StepsOntoLowLedgesButNotOntoABlock) {
  Floor();
  Box("Ledge", {-3, 0.125f, 2}, {2, 0.25f, 2});
  Box("Block", {3, 0.25f, 2}, {2, 0.5f, 2});
  FirstPersonController* low = Player({-3, 0, 0});
  FirstPersonController* high = Player({3, 0, 0});
  In().SetMove(0, 1);
  Frame(45);
  EXPECT_NEAR(Pos(low).y, 0.25f, 0.01f);
  EXPECT_GT(Pos(low).z, 1.5f);
  EXPECT_NEAR(Pos(high).y, 0.0f, 0.01f);
  EXPECT_LT(Pos(high).z, 1.0f - high->radius);
}

TEST_F(CharacterTest, MoveSpeedZeroFreezesWalkingAndJumpingButNotFallingOrLooking) {
  Floor();
  FirstPersonController* p = Player({0, 2, 0});
  p->MoveSpeed = 0.0f;
  Frame(45);
  EXPECT_TRUE(p->isGrounded());
  EXPECT_NEAR(Pos(p).y, 0.0f, 0.01f);
  In().SetMove(1, 1);
  In().PressJump();
  In().AddLook({30, 0});
  Frame(20);
  EXPECT_TRUE(ApproxEqual(Pos(p), vec3::zero, 0.01f));
  EXPECT_NEAR(p->transform()->eulerAngles().y, 30.0f, 1e-3f);
  p->MoveSpeed = 4.0f;  // the guard lets go
  Frame(15);
  EXPECT_GT(glm::length(Vec2(Pos(p).x, Pos(p).z)), 0.5f);
}

TEST_F(CharacterTest, YawTurnsTheBodyAndPitchTurnsTheCameraWithinLimits) {
  Floor();
  FirstPersonController* p = Player(vec3::zero);
  Frame();
  Transform* cam = p->viewCamera()->transform();
  In().AddLook({30, 0});
  In().AddLookPixels({100, 0});  // 0.15 degrees a pixel
  Frame();
  EXPECT_NEAR(p->transform()->eulerAngles().y, 45.0f, 1e-3f);
  EXPECT_TRUE(ApproxEqual(cam->forward(), p->transform()->forward()));
  Frame();  // look motion counts once
  EXPECT_NEAR(p->transform()->eulerAngles().y, 45.0f, 1e-3f);
  In().AddLook({0, 200});
  Frame();
  EXPECT_FLOAT_EQ(p->pitch(), -89.0f);
  EXPECT_GT(cam->forward().y, 0.999f);
  In().AddLook({0, -500});
  Frame();
  EXPECT_FLOAT_EQ(p->pitch(), 89.0f);
  EXPECT_LT(cam->forward().y, -0.999f);
  // Walking goes by the body's heading, not the camera's pitch.
  In().SetMove(0, 1);
  Frame(30);
  EXPECT_NEAR(Pos(p).x, Pos(p).z, 0.01f);
  EXPECT_NEAR(Pos(p).y, 0.0f, 2e-3f);
}

TEST_F(CharacterTest, FocusRayFromTheViewPassesThroughThePlayersOwnCapsule) {
  Floor();
  FirstPersonController* p = Player(vec3::zero);
  Box("Block", {0, 1.6f, 1.5f}, Vec3(0.5f));
  Frame();
  const Ray ray = Camera::main()->ViewportPointToRay({0.5f, 0.5f, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(ray, hit, 2.0f));
  EXPECT_EQ(hit.gameObject()->name(), "Block");
  // From outside the capsule is hit like any collider.
  ASSERT_TRUE(Physics::Raycast({-3, 1, 0}, vec3::right, 10.0f, hit));
  EXPECT_EQ(hit.collider, p);
  EXPECT_NEAR(hit.distance, 3.0f - p->radius, 1e-4f);
}

TEST_F(CharacterTest, JumpIsAnEdgeAndKeysFeedTheInputWhenAsked) {
  Floor();
  FirstPersonController* p = Player(vec3::zero);
  Frame(2);
  In().PressJump();
  Frame(60);
  EXPECT_TRUE(p->isGrounded());  // one press, one jump
  EXPECT_NEAR(Pos(p).y, 0.0f, 2e-3f);

  In().readKeysAndMouse = true;
  rt->input().KeyEvent(KeyCode::W, true);
  rt->input().KeyEvent(KeyCode::LeftShift, true);
  rt->input().AddMouseDelta({10, 0});
  Frame();
  EXPECT_FLOAT_EQ(In().current().moveZ, 1.0f);
  EXPECT_TRUE(In().current().sprint);
  EXPECT_EQ(In().current().lookPixels, Vec2(10, 0));
  Frame();
  EXPECT_EQ(In().current().lookPixels, Vec2(0, 0));
  EXPECT_FLOAT_EQ(In().current().moveZ, 1.0f);  // still held
}

}  // namespace
}  // namespace engine::testing
