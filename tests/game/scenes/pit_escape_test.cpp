// No pit is a trap: seeded random pits are dug out of the dig site (2 to 4 blocks wide each way,
// 2 to 12 layers deep, anywhere over the grid; what was buried there taken), the player is put
// at the bottom, and he climbs
// out with the game's own controls only: hold R (the platform comes up under him), jump and
// walk to the nearest rim. He always ends on the floor of the cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "engine/character/character_input.h"
#include "engine/character/first_person_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/dig/hollow_game.h"
#include "game/player/h_player.h"
#include "tests/game/scenes/cell_fixture.h"

namespace {

using engine::GameObject;
using engine::KeyCode;
using engine::Vec3;

constexpr float kFloorY = -0.24f;
constexpr int kNx = 8, kNy = 12, kNz = 6;

struct Pit {
  int x0, z0, w, d, depth;  // in blocks; depth counts layers from the top
};

class PitEscapeTest : public cell_test::CellFixture, public ::testing::WithParamInterface<int> {
 protected:
  static HollowGame* Game() { return HollowGame::Instance(); }

  // The grid's block centres: origin + start + 0.5 * index on each axis.
  static Vec3 Centre(int i, int j, int k) {
    const Vec3 o = Game()->BlockPar->position();
    const float s = HollowGame::CalculateStartPosition(kNx, HollowGame::kCubeSize).x;
    const float c = HollowGame::kCubeSize;
    return o + Vec3(s + c * static_cast<float>(i), s + c * static_cast<float>(j),
                    s + c * static_cast<float>(k));
  }

  void RollRugUp() {
    ASSERT_TRUE(WalkTo(0.5f, 1.0f));
    ASSERT_TRUE(Focuses({0.5f, kFloorY, -0.2f}, GameObject::Find("Cell/地毯")));
    ASSERT_TRUE(Click("Canvas/Interaction"));
    ASSERT_FALSE(Player()->isFlip);
  }

  // Takes the pit's blocks away, as digging does (the block object goes).
  void Dig(const Pit& p) {
    engine::Transform* blocks = Game()->BlockPar.get();
    std::vector<GameObject*> gone;
    for (int n = 0; n < blocks->childCount(); ++n) {
      GameObject* b = blocks->GetChild(n)->gameObject();
      const Vec3 at = b->transform()->position();
      for (int i = p.x0; i < p.x0 + p.w; ++i) {
        for (int k = p.z0; k < p.z0 + p.d; ++k) {
          for (int j = kNy - p.depth; j < kNy; ++j) {
            if (glm::length(at - Centre(i, j, k)) < 0.01f) gone.push_back(b);
          }
        }
      }
    }
    // What the digging uncovered the player has taken (objects stay where they were buried).
    const Vec3 lo = Centre(p.x0, kNy - p.depth, p.z0) - Vec3(0.25f);
    const Vec3 hi = Centre(p.x0 + p.w - 1, kNy - 1, p.z0 + p.d - 1) + Vec3(0.25f);
    engine::Transform* items = Game()->ItemPar.get();
    for (int n = 0; n < items->childCount(); ++n) {
      GameObject* item = items->GetChild(n)->gameObject();
      const Vec3 at = item->transform()->position();
      if (glm::all(glm::greaterThanEqual(at, lo - Vec3(0.3f))) &&
          glm::all(glm::lessThanEqual(at, hi + Vec3(0.3f)))) {
        gone.push_back(item);
      }
    }
    for (GameObject* b : gone)
      engine::Object::Destroy(b);
    Frame();
  }

  // Out with the player's own controls: R held all along; once the platform has stopped (or he
  // stands high enough), jump and walk to the nearest rim. True once he stands on the floor.
  bool ClimbOut(const Pit& p) {
    engine::CharacterInputSource& in = engine::CharacterInputSource::Current();
    const Vec3 lo = Centre(p.x0, 0, p.z0) - Vec3(0.25f);
    const Vec3 hi = Centre(p.x0 + p.w - 1, 0, p.z0 + p.d - 1) + Vec3(0.25f);
    rt->input().KeyEvent(KeyCode::R, true);
    bool out = false;
    for (int frame = 0; frame < 60 * 15 && !out; ++frame) {
      if (frame > 0 && frame % 120 == 0 && Controller()->isGrounded() &&
          Player()->transform()->position().y < HollowGame::kPlaneTopY - 0.3f) {
        // Fallen back in (the platform stays at its top while R is held): let go, press again.
        rt->input().KeyEvent(KeyCode::R, false);
        Frame();
        rt->input().KeyEvent(KeyCode::R, true);
      }
      engine::Transform* t = Player()->transform();
      const Vec3 feet = t->position();
      // The nearest way out of the rectangle first; when that way is blocked (the rolled rug
      // lies along the south edge) the next nearest, as a player would turn and try again.
      const std::array<std::pair<float, Vec3>, 4> ways{{{feet.x - lo.x, Vec3(-1, 0, 0)},
                                                        {hi.x - feet.x, Vec3(1, 0, 0)},
                                                        {feet.z - lo.z, Vec3(0, 0, -1)},
                                                        {hi.z - feet.z, Vec3(0, 0, 1)}}};
      std::array<int, 4> order{0, 1, 2, 3};
      std::sort(order.begin(), order.end(),
                [&ways](int a, int b) { return ways[a].first < ways[b].first; });
      const Vec3 dir =
          ways[static_cast<std::size_t>(order[static_cast<std::size_t>((frame / 120) % 4)])].second;
      const bool high = feet.y >= HollowGame::kPlaneTopY - 0.05f;
      if (high) {
        const Vec3 local = glm::inverse(t->rotation()) * dir;
        in.SetMove(local.x, local.z);
        if (frame % 30 == 0) in.PressJump();
      } else {
        in.SetMove(0.0f, 0.0f);
      }
      Frame();
      const Vec3 now = Player()->transform()->position();
      const bool outside = now.x < lo.x - 0.3f || now.x > hi.x + 0.3f || now.z < lo.z - 0.3f ||
                           now.z > hi.z + 0.3f;
      // On the cell's floor, or on something standing on it (the rolled rug).
      out = outside && now.y > kFloorY - 0.05f && Controller()->isGrounded();
    }
    in.SetMove(0.0f, 0.0f);
    rt->input().KeyEvent(KeyCode::R, false);
    Frame();
    return out;
  }
};

TEST_P(PitEscapeTest, FromTheBottomOfAnyPitThePlayerGetsBackToTheFloor) {
  ASSERT_NO_FATAL_FAILURE(RollRugUp());
  std::mt19937 rng(static_cast<unsigned>(GetParam()));
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  Pit p{};
  p.w = pick(2, 4);
  p.d = pick(2, 4);
  p.x0 = pick(0, kNx - p.w);
  p.z0 = pick(0, kNz - p.d);
  p.depth = pick(2, kNy);
  SCOPED_TRACE("pit x " + std::to_string(p.x0) + "+" + std::to_string(p.w) + " z " +
               std::to_string(p.z0) + "+" + std::to_string(p.d) + " depth " +
               std::to_string(p.depth));
  Dig(p);
  // At the bottom of the pit, in its middle.
  const Vec3 a = Centre(p.x0, kNy - p.depth, p.z0),
             b = Centre(p.x0 + p.w - 1, kNy - p.depth, p.z0 + p.d - 1);
  Player()->transform()->SetPosition({(a.x + b.x) * 0.5f, a.y - 0.2f, (a.z + b.z) * 0.5f});
  Frame(60);  // he lands
  ASSERT_LT(Player()->transform()->position().y, kFloorY - 0.9f) << "deeper than a step";
  EXPECT_TRUE(ClimbOut(p)) << "stuck at " << Player()->transform()->position().x << " "
                           << Player()->transform()->position().y << " "
                           << Player()->transform()->position().z << ", the platform at "
                           << Game()->Plane->transform()->position().x << " "
                           << Game()->Plane->transform()->position().y << " "
                           << Game()->Plane->transform()->position().z;
}

INSTANTIATE_TEST_SUITE_P(Seeds, PitEscapeTest, ::testing::Range(1, 21));

}  // namespace
