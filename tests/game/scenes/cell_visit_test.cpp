// A whole visit of the guard on the shipped cell, played as a player plays it: the view turned
// onto things, walks across the cell, the HUD's buttons and the keys I and H. The random
// generator is seeded so that a carrot lies in the top layer of the dig site, near its north
// edge, within reach of a player standing on the cell floor.
//
// Sections: fixture (the player's errands) · the visit (caught at the inspection, no sale
// outside a visit) · deaths on the guard's arrival.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/dig/hollow_game.h"
#include "game/guard/farmer.h"
#include "game/hud/player_ui.h"
#include "game/player/h_player.h"
#include "game/player/hand.h"
#include "game/scenes/cell_fixture.h"
#include "game/trading/sell_panel.h"
#include "game/trading/stone.h"
#include "game_data/config.h"
#include "game_data/game_data.h"

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr std::uint64_t kSeed = 12;  // a carrot at (-0.08, -0.64, -0.24)
constexpr float kFloorY = -0.24f;

// ---------------------------------------------------------------------------------------------
// fixture (the player's errands)
// ---------------------------------------------------------------------------------------------
class CellVisitTest : public cell_test::CellFixture {
 protected:
  CellVisitTest() : CellFixture(kSeed) {}

  static HollowGame* Game() { return HollowGame::Instance(); }
  static GameObject* Rug() { return Go("Cell/地毯"); }
  static Farmer* Guard() { return Game()->farmer.get(); }
  static PlayerUi* Hud() { return Game()->ui.get(); }
  static std::string Text(const engine::Ref<engine::Text>& t) { return t->text; }

  // The highest buried object: the one the player digs for.
  static GameObject* TopObject() {
    engine::Transform* items = Game()->ItemPar.get();
    GameObject* best = nullptr;
    for (int i = 0; i < items->childCount(); ++i) {
      GameObject* go = items->GetChild(i)->gameObject();
      if (best == nullptr || go->transform()->position().y > best->transform()->position().y)
        best = go;
    }
    return best;
  }

  // From beside the dig site, the rug rolled up with the player's action (no block can be
  // focused through the flat rug).
  void RollRugUp() {
    ASSERT_TRUE(WalkTo(0.5f, 1.0f));
    ASSERT_TRUE(Focuses({0.5f, kFloorY, -0.2f}, Rug()));
    ASSERT_TRUE(Click("Canvas/Interaction"));
    EXPECT_FALSE(Player()->isFlip);
  }

  // Stands on the cell floor at the north edge of the grid, looks at `item` and digs away the
  // blocks in the way, stroke by stroke (button and key H by turns), until it is in focus.
  void DigTo(GameObject* item) {
    const Vec3 at = item->transform()->position();
    ASSERT_TRUE(WalkTo(at.x, 0.5f));
    int strokes = 0;
    for (int blocks = 0; blocks < 4 && !Focuses(at, item); ++blocks) {
      GameObject* block = Player()->curGo.get();
      ASSERT_NE(block, nullptr) << "nothing in focus on the way to the object";
      ASSERT_EQ(block->name(), "Block");
      Stone* stone = block->GetComponent<Stone>();
      for (int left = stone->count; left > 0; --left) {
        ASSERT_EQ(Player()->curGo.get(), block);
        if (strokes++ % 2 == 0) {
          ASSERT_TRUE(Click("Canvas/Hollow"));
        } else {
          Key(engine::KeyCode::H);
        }
        // The pile is full from the first stroke; the stroke lands 0.3 s later.
        EXPECT_TRUE(Game()->mound->activeSelf());
        Seconds(0.6f);  // the dig lock
        EXPECT_EQ(stone->count, left - 1);
      }
      EXPECT_FALSE(block->activeSelf());
      LookAt(at);
    }
    ASSERT_EQ(Player()->curGo.get(), item);
  }

  // Scoops the pile five times, flushing each handful at the toilet.
  void FlushPile() {
    GameObject* pile = Game()->mound.get();
    for (int handful = 0; handful < 5; ++handful) {
      SCOPED_TRACE("handful " + std::to_string(handful + 1));
      ASSERT_TRUE(WalkTo(1.5f, 1.0f));
      const float s = Game()->moundScale;
      ASSERT_TRUE(Focuses(pile->transform()->position() + Vec3(0.0f, 0.06f * s, 0.0f), pile));
      ASSERT_TRUE(Click("Canvas/Interaction"));
      ASSERT_TRUE(Player()->hand->Mound->activeSelf());
      ASSERT_TRUE(WalkVia({{1.5f, 0.3f}, {2.45f, 0.3f}, {2.45f, -1.9f}}));
      GameObject* toilet = Go("Cell/马桶");
      ASSERT_TRUE(Focuses(toilet->transform()->position() + Vec3(0.0f, 0.4f, 0.0f), toilet));
      ASSERT_TRUE(Click("Canvas/Throw"));
      Seconds(0.6f);  // the water runs 0.5 s later
      EXPECT_FALSE(Player()->hand->Mound->activeSelf());
      ASSERT_TRUE(WalkVia({{2.45f, 0.3f}, {1.5f, 0.3f}}));
    }
    EXPECT_FALSE(pile->activeSelf());
    EXPECT_TRUE(Player()->hand->shovels[0]->activeSelf());  // the shovel is back in the hand
  }

  // From the west side of the grid, beside the bunk bed, the rolled rug (at the far edge of the
  // grid) laid flat.
  void LayRugFlat() {
    ASSERT_TRUE(WalkVia({{-1.3f, 0.8f}, {-1.9f, 0.8f}, {-1.9f, -2.0f}}));
    ASSERT_TRUE(Focuses({-1.6f, kFloorY + 0.15f, -3.15f}, Rug()));
    ASSERT_TRUE(Click("Canvas/Interaction"));
    EXPECT_TRUE(Player()->isFlip);
    ASSERT_TRUE(WalkVia({{-1.9f, 0.8f}, {-1.3f, 0.8f}}));
  }

  // Walks up to the bars, inside the cell.
  void GoToDoor() { ASSERT_TRUE(WalkTo(0.0f, 3.5f)); }

  // Calls the guard and waits for his arrival at the door (6 s).
  void CallGuard() {
    ASSERT_TRUE(Click("Canvas/Call"));
    EXPECT_FALSE(Hud()->Call->interactable());
    Seconds(6.0f);
  }

  // The bag's object sold at the base price through the bars and the roll picked up: the
  // guard walks back to his post and the countdown to the inspection starts.
  void SellAndTakeTheRoll() {
    ASSERT_NO_FATAL_FAILURE(GoToDoor());
    ASSERT_NO_FATAL_FAILURE(CallGuard());
    Seconds(1.0f);  // the door slides open
    Farmer* guard = Guard();
    ASSERT_TRUE(
        Focuses(guard->transform()->position() + Vec3(0.0f, 0.9f, 0.0f), guard->gameObject()));
    ASSERT_TRUE(Click("Canvas/Interaction"));
    Seconds(0.2f);
    ASSERT_TRUE(Click("Canvas/SellPanel/Body/SellBtn"));
    Seconds(2.2f);
    GameObject* roll = guard->paper.get();
    ASSERT_TRUE(Focuses(roll->transform()->position(), roll));
    ASSERT_TRUE(Click("Canvas/Interaction"));
    ASSERT_FALSE(roll->activeSelf());
  }
  // An object taken straight into the bag, with the rug flat and no pile: the cell as a dug,
  // flushed and tidied visit leaves it (the long way is the whole-visit test's).
  void BagAnObject() {
    Game()->CollectItem(TopObject());
    ASSERT_EQ(Game()->ColletList->childCount(), 1);
  }

  // Rolls the rug up, digs down to the top object and puts it in the bag: what every visit
  // starts with.
  void DigUpAnObject() {
    ASSERT_NO_FATAL_FAILURE(RollRugUp());
    GameObject* item = TopObject();
    ASSERT_EQ(item->name(), "胡萝卜");
    ASSERT_NO_FATAL_FAILURE(DigTo(item));
    ASSERT_TRUE(Click("Canvas/Interaction"));
    EXPECT_EQ(Game()->ColletList->childCount(), 1);
    EXPECT_EQ(Text(Hud()->bagNum), "1/5");
  }
};

// ---------------------------------------------------------------------------------------------
// the visit
// ---------------------------------------------------------------------------------------------
TEST_F(CellVisitTest, AWholeVisitFromTheFirstStrokeToTheInspection) {
  ASSERT_EQ(ActiveIndex(), kCellIndex);
  const engine::Ref<H_Player> player(Player());
  ASSERT_NO_FATAL_FAILURE(DigUpAnObject());
  EXPECT_EQ(Text(Hud()->powerTxt), "19/20") << "one block, one unit of energy";
  const engine::Ref<GameObject> carrot(Game()->ColletList->GetChild(0)->gameObject());
  EXPECT_FALSE(carrot->activeSelf());

  ASSERT_NO_FATAL_FAILURE(FlushPile());

  // The bag laid out on the table (key I).
  ASSERT_TRUE(WalkTo(-1.3f, 2.2f));
  GameObject* table = Go("Cell/桌子");
  ASSERT_TRUE(Focuses(table->transform()->position() + Vec3(0.0f, 0.77f, 0.0f), table));
  Key(engine::KeyCode::I);
  EXPECT_TRUE(carrot->activeSelf());
  EXPECT_LT(glm::length(carrot->transform()->position() - Game()->PlacePosList[0]->position()),
            1e-4f);

  ASSERT_NO_FATAL_FAILURE(LayRugFlat());
  ASSERT_NO_FATAL_FAILURE(GoToDoor());
  ASSERT_NO_FATAL_FAILURE(CallGuard());
  // Safe: the door slides open and the guard waits there.
  Seconds(1.0f);
  EXPECT_EQ(Controller()->MoveSpeed, H_Player::kMoveSpeed);
  EXPECT_TRUE(Game()->doorAni->GetBool("open"));
  EXPECT_GT(Go("Cell/Door/Gate")->transform()->localPosition().x, 1.0f);
  Farmer* guard = Guard();
  EXPECT_LT(glm::length(guard->transform()->position() - guard->Paths[2]->position()), 1e-3f);
  Seconds(3.0f);
  EXPECT_LT(glm::length(guard->transform()->position() - guard->Paths[2]->position()), 1e-3f);

  // The sale, at the base price: a sure deal.
  ASSERT_TRUE(
      Focuses(guard->transform()->position() + Vec3(0.0f, 0.9f, 0.0f), guard->gameObject()));
  ASSERT_TRUE(Click("Canvas/Interaction"));
  Seconds(0.2f);
  ASSERT_TRUE(Click("Canvas/SellPanel/Body/SellBtn"));
  EXPECT_EQ(GameData::Roll(), 120);
  EXPECT_EQ(Text(Hud()->rollNum), "120") << "the HUD shows the stored rolls at once";
  Seconds(1.7f);
  EXPECT_FALSE(Hud()->sellPanel->gameObject()->activeSelf());
  EXPECT_EQ(Text(Hud()->bagNum), "0/5");
  GameObject* roll = guard->paper.get();
  ASSERT_TRUE(roll->activeSelf());
  Seconds(0.5f);  // the carrot has flown to the guard
  EXPECT_FALSE(carrot);

  // The roll picked up through the open door: the guard walks back, the countdown runs.
  ASSERT_TRUE(Focuses(roll->transform()->position(), roll));
  ASSERT_TRUE(Click("Canvas/Interaction"));
  EXPECT_FALSE(roll->activeSelf());
  EXPECT_EQ(Text(Hud()->rollNum), "120");
  Seconds(6.1f);
  EXPECT_LT(glm::length(guard->transform()->position() - guard->Paths[0]->position()), 1e-3f);
  GameObject* box = Hud()->timer->transform()->parent()->gameObject();
  EXPECT_TRUE(box->activeSelf());
  Seconds(1.0f);
  EXPECT_EQ(Text(Hud()->timer), "00:59");
  Seconds(58.0f);
  EXPECT_EQ(Text(Hud()->timer), "00:01");
  EXPECT_FALSE(Hud()->Call->interactable());

  // Zero: the inspection. He walks in (6 s), the door shuts, he walks back (6 s).
  Seconds(1.0f);
  EXPECT_FALSE(box->activeSelf());
  Seconds(6.0f);
  EXPECT_FALSE(Game()->doorAni->GetBool("open"));
  Seconds(1.0f);
  EXPECT_LT(glm::length(Go("Cell/Door/Gate")->transform()->localPosition()), 1e-3f);
  Seconds(5.0f);
  EXPECT_TRUE(Hud()->Call->interactable()) << "the visit is over";
  EXPECT_LT(glm::length(guard->transform()->position() - guard->Paths[0]->position()), 1e-3f);
  EXPECT_TRUE(player) << "the player lived through it";
  EXPECT_EQ(Controller()->MoveSpeed, H_Player::kMoveSpeed);
  EXPECT_EQ(GameData::Roll(), 120);
}

// The door stands open from the arrival to the end of the inspection. A player who slips out
// meanwhile is caught when the guard shuts the door, as at the countdown's end, instead of being
// shut out of the cell with no way back.
TEST_F(CellVisitTest, APlayerOutsideWhenTheInspectionShutsTheDoorIsCaught) {
  const engine::Ref<H_Player> player(Player());
  ASSERT_NO_FATAL_FAILURE(BagAnObject());
  ASSERT_NO_FATAL_FAILURE(SellAndTakeTheRoll());
  Seconds(6.0f + 60.0f + 0.1f);  // he is back at his post, the countdown ends: he walks in
  ASSERT_TRUE(player);
  ASSERT_TRUE(Game()->doorAni->GetBool("open"));
  // Out through the open door while he comes, well clear of his way to the door.
  ASSERT_TRUE(WalkVia({{0.0f, 3.5f}, {0.0f, 4.6f}, {-2.5f, 5.3f}}));
  ASSERT_GT(Player()->transform()->position().z, H_Player::kCellEdgeZ);
  for (int i = 0; i < 600 && Controller()->MoveSpeed != 0.0f; ++i)
    Frame();
  EXPECT_EQ(Controller()->MoveSpeed, 0.0f) << "frozen when the door shuts";
  EXPECT_FALSE(Game()->doorAni->GetBool("open"));
  const Vec3 spot = Player()->transform()->position();
  Seconds(1.0f);  // he runs to an arm's length of where the player stood
  EXPECT_NEAR(glm::length(Guard()->transform()->position() - spot), Farmer::kStrikeReach, 0.05f);
  for (int i = 0; i < 600 && player; ++i)
    Frame();
  ASSERT_FALSE(player) << "the cell was not reloaded";
  WaitForCell();
  ASSERT_NE(Player(), nullptr);
  EXPECT_LE(Player()->transform()->position().z, H_Player::kCellEdgeZ);
  EXPECT_TRUE(Hud()->Call->interactable());
  EXPECT_EQ(GameData::Roll(), 120);
}

// Selling belongs to a visit: met at his post while the door stands open for the countdown,
// the guard neither opens the panel nor pays.
TEST_F(CellVisitTest, TheGuardBuysOnlyAtTheDoorBeforeTheVisitsSale) {
  ASSERT_NO_FATAL_FAILURE(BagAnObject());
  ASSERT_NO_FATAL_FAILURE(SellAndTakeTheRoll());
  ASSERT_EQ(GameData::Roll(), 120);
  Seconds(6.1f);
  Farmer* guard = Guard();
  ASSERT_LT(glm::length(guard->transform()->position() - guard->Paths[0]->position()), 1e-3f);

  // A second object in the bag, and out to the guard at his post.
  ASSERT_NO_FATAL_FAILURE(BagAnObject());
  ASSERT_TRUE(WalkVia({{0.0f, 3.5f}, {0.0f, 4.8f}, {7.6f, 5.5f}}));
  ASSERT_TRUE(
      Focuses(guard->transform()->position() + Vec3(0.0f, 0.9f, 0.0f), guard->gameObject()));
  ASSERT_TRUE(Click("Canvas/Interaction"));
  Seconds(0.2f);
  EXPECT_FALSE(Hud()->sellPanel->gameObject()->activeSelf());
  EXPECT_FALSE(Click("Canvas/SellPanel/Body/SellBtn"));
  Seconds(2.0f);
  EXPECT_EQ(GameData::Roll(), 120);
  EXPECT_EQ(Game()->ColletList->childCount(), 1) << "the bag is kept";
  EXPECT_FALSE(guard->paper->activeSelf());
}

// ---------------------------------------------------------------------------------------------
// deaths on the guard's arrival
// ---------------------------------------------------------------------------------------------
struct Caught {
  const char* what;
  bool flush;    // the pile flushed away
  bool layRug;   // the rug laid flat again
  bool outside;  // the player beyond the door line
};

class CellArrivalTest : public CellVisitTest, public ::testing::WithParamInterface<Caught> {};

TEST_P(CellArrivalTest, TheGuardKillsAPlayerCaughtOutAndTheCellStartsAfresh) {
  const Caught& c = GetParam();
  ASSERT_EQ(ActiveIndex(), kCellIndex);
  const engine::Ref<H_Player> player(Player());
  ASSERT_NO_FATAL_FAILURE(DigUpAnObject());
  if (c.flush) {
    ASSERT_NO_FATAL_FAILURE(FlushPile());
  }
  if (c.layRug) {
    ASSERT_NO_FATAL_FAILURE(LayRugFlat());
  }
  ASSERT_NO_FATAL_FAILURE(GoToDoor());
  if (c.outside) {
    // No walk leads out of a shut cell: the player is put in the corridor.
    Player()->transform()->SetPosition({1.0f, kFloorY, H_Player::kCellEdgeZ + 0.8f});
    Frame();
  }
  const Vec3 spot = Player()->transform()->position();
  ASSERT_NO_FATAL_FAILURE(CallGuard());
  EXPECT_EQ(Controller()->MoveSpeed, 0.0f) << "frozen on the guard's arrival";
  // He runs at where the player stood (1 s) and stops an arm's length short, strikes, and the
  // view tips over (1 s) with him in sight, not inside him.
  Seconds(1.0f);
  Farmer* guard = Guard();
  Vec3 apart = guard->transform()->position() - spot;
  apart.y = 0.0f;
  EXPECT_NEAR(glm::length(apart), Farmer::kStrikeReach, 0.05f);
  Seconds(0.2f);
  EXPECT_EQ(guard->ani->GetCurrentStateName(0), "Strike");
  const engine::Quat arm = Go("farmer/Figure/Arm")->transform()->localRotation();
  EXPECT_GT(2.0f * std::acos(std::min(1.0f, std::abs(arm.w))), glm::radians(60.0f))
      << "the baton is up";
  EXPECT_EQ(Controller()->MoveSpeed, H_Player::kMoveSpeed) << "the strike's completion";
  // All through the fall the eye stays over the feet, inside the body's own column, and sinks
  // to the floor: never into the guard or a wall.
  const Vec3 feet = Player()->transform()->position();
  float widest = 0.0f;
  for (int i = 0; i < 60; ++i) {
    Frame();
    Vec3 off = engine::Camera::main()->transform()->position() - feet;
    off.y = 0.0f;
    widest = std::max(widest, glm::length(off));
  }
  EXPECT_NEAR(Player()->transform()->localEulerAngles().z, 90.0f, 0.5f);
  EXPECT_LT(widest, 0.05f);
  EXPECT_NEAR(engine::Camera::main()->transform()->position().y - feet.y, H_Player::kDeathEyeHeight,
              0.02f);

  // The cell is loaded again: a fresh player, grid and bag; the save is untouched.
  for (int i = 0; i < 600 && player; ++i)
    Frame();
  ASSERT_FALSE(player) << "the cell was not reloaded";
  WaitForCell();
  ASSERT_EQ(ActiveIndex(), kCellIndex);
  ASSERT_NE(Player(), nullptr);
  EXPECT_TRUE(Player()->isFlip);
  EXPECT_EQ(Game()->ColletList->childCount(), 0);
  EXPECT_EQ(Game()->BlockPar->childCount(), 8 * 12 * 6);
  EXPECT_FALSE(Game()->mound->activeSelf());
  EXPECT_TRUE(Hud()->Call->interactable());
  EXPECT_EQ(GameData::Roll(), 0);
}

INSTANTIATE_TEST_SUITE_P(Caught, CellArrivalTest,
                         ::testing::Values(Caught{"PileInSight", false, true, false},
                                           Caught{"RugRolledUp", true, false, false},
                                           Caught{"OutsideTheCell", true, true, true}),
                         [](const ::testing::TestParamInfo<Caught>& info) {
                           return std::string(info.param.what);
                         });

}  // namespace
