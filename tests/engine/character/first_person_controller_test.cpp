// The first-person character: walking and sliding, falling into a dug hole, being lifted by the
// rising platform, stepping and jumping out, freezing, looking, and its input source.
#include "engine/character/first_person_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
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

// ---------------------------------------------------------------------------------------------
// never leaving the world: one small dig site, one table of ways a character gets into trouble
// ---------------------------------------------------------------------------------------------
// A pit 3 x 3 of 0.5 blocks, four deep (tops at 0, bottom at -2), walled 0.3 thick under a floor
// that reaches out to +-3: a single dug column, a pocket by the east wall two blocks deep, and a
// 2 x 2 shaft that goes on down to -4 where a platform rests. Nothing lies outside the walls below
// the floor.
class CharacterWorldTest : public CharacterTest {
 protected:
  static constexpr float kLowest = -5.0f;
  static constexpr float kPlatformRest = -4.0f;

  CharacterWorldTest() {
    for (int i = 0; i < 6; ++i) {
      for (int k = 0; k < 6; ++k) {
        const float x = -1.25f + 0.5f * static_cast<float>(i);
        const float z = -1.25f + 0.5f * static_cast<float>(k);
        const bool column = i == 1 && k == 0;
        const bool shaft = (i == 1 || i == 2) && (k == 3 || k == 4);
        const bool pocket = i >= 4 && k >= 1 && k <= 3;
        for (int j = 0; j < 4; ++j) {
          if (column || shaft || (pocket && j < 3)) continue;
          Box("Block", {x, -0.25f - 0.5f * static_cast<float>(j), z}, Vec3(0.5f));
        }
      }
    }
    // The floor around the pit, and the pit walls under it.
    Box("FloorEast", {2.25f, -0.1f, 0}, {1.5f, 0.2f, 6});
    Box("FloorWest", {-2.25f, -0.1f, 0}, {1.5f, 0.2f, 6});
    Box("FloorNorth", {0, -0.1f, 2.25f}, {3, 0.2f, 1.5f});
    Box("FloorSouth", {0, -0.1f, -2.25f}, {3, 0.2f, 1.5f});
    Box("PitEast", {1.65f, -1.1f, 0}, {0.3f, 1.8f, 3.6f});
    Box("PitWest", {-1.65f, -1.1f, 0}, {0.3f, 1.8f, 3.6f});
    Box("PitNorth", {0, -1.1f, 1.65f}, {3, 1.8f, 0.3f});
    Box("PitSouth", {0, -1.1f, -1.65f}, {3, 1.8f, 0.3f});
    // The pit's bottom, open over the shaft (x -1..0, z 0..1).
    Box("BottomSouth", {0, -2.1f, -0.75f}, {3, 0.2f, 1.5f});
    Box("BottomNorth", {0, -2.1f, 1.25f}, {3, 0.2f, 0.5f});
    Box("BottomWest", {-1.25f, -2.1f, 0.5f}, {0.5f, 0.2f, 1});
    Box("BottomEast", {0.75f, -2.1f, 0.5f}, {1.5f, 0.2f, 1});
    Box("ShaftWest", {-1.1f, -3.1f, 0.5f}, {0.2f, 2, 1.4f});
    Box("ShaftEast", {0.1f, -3.1f, 0.5f}, {0.2f, 2, 1.4f});
    Box("ShaftSouth", {-0.5f, -3.1f, -0.1f}, {1, 2, 0.2f});
    Box("ShaftNorth", {-0.5f, -3.1f, 1.1f}, {1, 2, 0.2f});
    Box("ShaftBottom", {-0.5f, -4.2f, 0.5f}, {1, 0.2f, 1});
    // Its top face at its pivot.
    BoxCollider* plane = Box("Platform", {-0.5f, kPlatformRest, 0.5f}, {0.98f, 0.1f, 0.98f});
    plane->center = {0, -0.05f, 0};
    platform = plane->gameObject();
  }

  GameObject* platform = nullptr;
};

struct Trouble {
  const char* what;
  Vec3 start;  // feet
  Vec2 move;   // input held for `moveSeconds`
  float moveSeconds;
  bool ride;            // the platform rises to the floor at 1.5 m/s
  float seconds;        // how long it runs
  Vec3 endMin, endMax;  // where the feet end up
  bool grounded;        // at the end
  float lowestY;        // the feet never go below this (after the first frame)
  float greatestX;      // nor east of this
  const char* log;      // a line the log must hold once, or none
};

TEST_F(CharacterWorldTest, NeverLeavesTheWorldNorPassesThroughWalls) {
  // clang-format off
  const Trouble cases[] = {
      // Put 0.2 m into the east pit wall: the pocket is the way out, not the nothing beyond.
      {"PushedIntoThePitWall", {1.7f, -1.49f, -0.25f}, {}, 0, false, 1,
       {0.8f, -1.51f, -0.6f}, {1.2f, -1.49f, 0.1f}, true, -1.52f, 1.71f, nullptr},
      // The same beside undug blocks, the head through the floor above: out at the top.
      {"PushedIntoThePitWallBesideBlocks", {1.7f, -1.0f, 1.25f}, {}, 0, false, 1,
       {1.69f, -0.01f, 1.24f}, {1.71f, 0.01f, 1.26f}, true, -1.01f, 1.71f, nullptr},
      // Put inside the single column, one and a half blocks down: out at the top, onto its rims.
      {"InsideASingleColumn", {-0.75f, -0.75f, -1.25f}, {}, 0, false, 1,
       {-0.8f, -0.16f, -1.3f}, {-0.7f, 0.0f, -1.2f}, true, -0.76f, 3, nullptr},
      // Too deep in it for a way out within reach: it stays, and says so once.
      {"DeepInASingleColumn", {-0.75f, -1.99f, -1.25f}, {}, 0, false, 1,
       {-0.76f, -2.0f, -1.26f}, {-0.74f, -1.98f, -1.24f}, false, -2.0f, 3, "is stuck in"},
      // Dropped over the single column, and walked across it: it stands on the rims.
      {"DroppedOverASingleColumn", {-0.75f, 0.5f, -1.25f}, {}, 0, false, 2,
       {-0.8f, -0.16f, -1.3f}, {-0.7f, 0.0f, -1.2f}, true, -0.16f, 3, nullptr},
      {"WalksOverASingleColumn", {-0.75f, 0.0f, -2.2f}, {0, 1}, 0.5f, false, 1,
       {-0.8f, -0.01f, -0.4f}, {-0.7f, 0.01f, 0.0f}, true, -0.16f, 3, nullptr},
      // The 2 x 2 shaft is wider than the capsule: it falls in, down to the platform.
      {"DroppedOverTheShaft", {-0.5f, 0.5f, 0.5f}, {}, 0, false, 3,
       {-0.6f, kPlatformRest - 0.01f, 0.4f}, {-0.4f, kPlatformRest + 0.01f, 0.6f}, true,
       kPlatformRest - 0.02f, 3, nullptr},
      // The platform carries it up to the floor, never through it.
      {"RidesThePlatform", {-0.5f, kPlatformRest, 0.5f}, {}, 0, true, 4,
       {-0.6f, -0.01f, 0.4f}, {-0.4f, 0.02f, 0.6f}, true, kPlatformRest - 0.03f, 3, nullptr},
      // Walked off the edge of the world: below the lowest height it is put back where it last
      // stood, on the very edge.
      {"WalksOffTheEdge", {2.4f, 0.0f, 2.4f}, {1, 0}, 0.5f, false, 2,
       {2.6f, -0.1f, 2.39f}, {3.35f, 0.01f, 2.41f}, true, kLowest - 0.5f, 5,
       "fell below the lowest height"},
  };
  // clang-format on
  for (const Trouble& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    platform->transform()->SetPosition({-0.5f, kPlatformRest, 0.5f});
    FirstPersonController* p = Player(c.start);
    p->LowestHeight = kLowest;
    const Ref<GameObject> body(p->gameObject());
    const int hook = rt->AddHook(Runtime::Phase::AfterRoutines, [&] {
      Transform* t = platform->transform();
      if (!c.ride || t->position().y >= 0.0f) return;
      t->SetPosition({t->position().x, std::min(t->position().y + 1.5f * Time::deltaTime(), 0.0f),
                      t->position().z});
    });
    In().SetMove(c.move.x, c.move.y);
    const int frames = static_cast<int>(c.seconds * 60.0f);
    const int moving = static_cast<int>(c.moveSeconds * 60.0f);
    float lowest = 1e9f, eastmost = -1e9f;
    for (int i = 0; i < frames; ++i) {
      if (i == moving) In().SetMove(0, 0);
      Frame();
      lowest = std::min(lowest, Pos(p).y);
      eastmost = std::max(eastmost, Pos(p).x);
    }
    In().SetMove(0, 0);
    const Vec3 end = Pos(p);
    for (int a = 0; a < 3; ++a) {
      EXPECT_GE(end[a], c.endMin[a])
          << "axis " << a << " at " << end.x << " " << end.y << " " << end.z;
      EXPECT_LE(end[a], c.endMax[a])
          << "axis " << a << " at " << end.x << " " << end.y << " " << end.z;
    }
    EXPECT_EQ(p->isGrounded(), c.grounded);
    EXPECT_GE(lowest, c.lowestY);
    EXPECT_LE(eastmost, c.greatestX);
    if (c.log != nullptr) {
      EXPECT_EQ(log.Count(c.log), 1) << c.log;
    } else {
      EXPECT_EQ(log.Count("FirstPersonController"), 0);
    }
    rt->RemoveHook(hook);
    Object::DestroyImmediate(body.get());
  }
}

}  // namespace
}  // namespace engine::testing
