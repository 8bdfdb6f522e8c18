// A long seeded random walk through the dug cell: walking and turning, jumping, digging the block
// underfoot or in view, and riding the platform up the shaft. Whatever the mix, the player stays
// inside the cell, the dig site or the shaft under it (the door is shut), and never below the
// cell's lowest height.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "engine/character/character_input.h"
#include "engine/character/first_person_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "game/dig/hollow_game.h"
#include "game/player/h_player.h"
#include "game/scenes/cell_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;

struct Region {
  Vec3 min, max;
  bool Holds(const Vec3& p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z &&
           p.z <= max.z;
  }
};

// Where the feet may be: the cell (its floor -0.24, the capsule's reach over an edge below it),
// the dig site under it, and the shaft under the dig site.
const Region kCell{{-3.0f, -0.6f, -3.5f}, {3.0f, 2.8f, 4.0f}};
const Region kDigSite{{-2.08f, -6.3f, -2.8f}, {1.92f, 0.0f, 0.2f}};
const Region kShaft{{-0.76f, -9.05f, -2.0f}, {0.64f, -6.0f, -0.6f}};

class CellWalkTest : public cell_test::CellFixture {
 protected:
  CellWalkTest() : CellFixture(7) {}
};

TEST_F(CellWalkTest, ARandomWalkThroughTheDugCellNeverLeavesIt) {
  ASSERT_EQ(ActiveIndex(), kCellIndex);
  HollowGame* game = HollowGame::Instance();
  H_Player* player = Player();
  engine::FirstPersonController* body = Controller();
  ASSERT_FLOAT_EQ(body->LowestHeight, -9.5f);
  engine::CharacterInputSource& in = engine::CharacterInputSource::Current();
  std::mt19937 rng(20261225u);
  const auto uniform = [&rng](float a, float b) {
    return std::uniform_real_distribution<float>(a, b)(rng);
  };

  // The rug rolled up, the column over the shaft and a third of the rest dug away at random.
  GameObject* rug = Go("Cell/地毯");
  rug->GetComponent<engine::MeshCollider>()->SetEnabled(false);
  rug->GetComponent<engine::BoxCollider>()->SetEnabled(true);
  engine::Transform* blocks = game->BlockPar.get();
  for (int i = 0; i < blocks->childCount(); ++i) {
    GameObject* b = blocks->GetChild(i)->gameObject();
    const Vec3 p = b->transform()->position();
    const bool overShaft = p.x > -0.76f && p.x < 0.64f && p.z > -2.0f && p.z < -0.6f;
    if (overShaft || uniform(0.0f, 1.0f) < 0.33f) b->SetActive(false);
  }

  engine::LogCapture log;
  int frames = 0, digs = 0, jumps = 0, rides = 0;
  const auto check = [&] {
    const Vec3 p = player->transform()->position();
    ASSERT_TRUE(kCell.Holds(p) || kDigSite.Holds(p) || kShaft.Holds(p))
        << "frame " << frames << ": the feet at " << p.x << " " << p.y << " " << p.z;
    ASSERT_GE(p.y, body->LowestHeight) << "frame " << frames;
  };
  const auto step = [&](int n) {
    for (int i = 0; i < n; ++i) {
      Frame();
      ++frames;
      check();
      if (::testing::Test::HasFatalFailure()) return;
    }
  };

  for (int s = 0; s < 1200 && !HasFatalFailure(); ++s) {
    const float roll = uniform(0.0f, 1.0f);
    const Vec3 feet = player->transform()->position();
    const bool inShaft = kShaft.Holds(feet);
    if (inShaft && rides < 40 && roll < 0.3f) {
      // Ride the platform up for a while, then let go (it drops back to its rest).
      ++rides;
      const int hold = static_cast<int>(uniform(20.0f, 80.0f));
      for (int i = 0; i < hold && !HasFatalFailure(); ++i) {
        game->PlaneUp();
        step(1);
      }
      game->PlaneReset();
    } else if (roll < 0.15f) {
      // Dig: the block in view if there is one, else the one under the feet.
      GameObject* dug = player->curGo.get();
      if (dug == nullptr || dug->name() != "Block") {
        dug = nullptr;
        float nearest = 0.8f;
        for (int i = 0; i < blocks->childCount(); ++i) {
          GameObject* b = blocks->GetChild(i)->gameObject();
          if (!b->activeSelf()) continue;
          const Vec3 d = b->transform()->position() - feet;
          if (d.y > 0.0f || std::abs(d.x) > 0.5f || std::abs(d.z) > 0.5f) continue;
          if (-d.y < nearest) {
            nearest = -d.y;
            dug = b;
          }
        }
      }
      if (dug != nullptr) {
        dug->SetActive(false);  // what a broken block becomes
        ++digs;
      }
      step(2);
    } else if (roll < 0.3f && !inShaft) {
      // Head for the shaft: the platform is only ridden from there.
      const Vec3 to = Vec3(-0.06f, 0.0f, -1.3f) - Vec3(feet.x, 0.0f, feet.z);
      const Vec3 local = glm::inverse(player->transform()->rotation()) * to;
      const float len = std::max(glm::length(Vec3(local.x, 0.0f, local.z)), 1e-4f);
      in.SetMove(local.x / len, local.z / len);
      if (roll > 0.25f) in.PressJump();
      step(static_cast<int>(uniform(10.0f, 40.0f)));
      in.SetMove(0.0f, 0.0f);
    } else {
      // Walk (and now and then sprint or jump), turning and looking about.
      in.AddLook({uniform(-60.0f, 60.0f), uniform(-15.0f, 15.0f)});
      in.SetMove(uniform(-1.0f, 1.0f), uniform(-1.0f, 1.0f));
      in.SetSprint(uniform(0.0f, 1.0f) < 0.2f);
      if (roll > 0.85f) {
        in.PressJump();
        ++jumps;
      }
      step(static_cast<int>(uniform(3.0f, 20.0f)));
      in.SetMove(0.0f, 0.0f);
    }
  }
  in.SetSprint(false);
  EXPECT_GT(frames, 10000);
  EXPECT_GT(digs, 30);
  EXPECT_GT(jumps, 100);
  EXPECT_GT(rides, 0) << "the walk never reached the shaft";
  EXPECT_EQ(log.Count("fell below the lowest height"), 0);
  RecordProperty("frames", frames);
  RecordProperty("digs", digs);
  RecordProperty("rides", rides);
}

}  // namespace
