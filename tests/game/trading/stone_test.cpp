// A floor block's stroke counter: it follows the player's shovel on "UpdateStoneCount" while
// enabled (also when half dug), stays put while disabled or for a shovel the catalogue lacks,
// and plays its dust burst.
#include "game/trading/stone.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/animation/particle_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/storage/player_prefs.h"
#include "framework/core/messenger.h"
#include "game/player/h_player.h"
#include "game/register_types.h"

namespace {

using engine::GameObject;

class StoneTest : public ::testing::Test {
 protected:
  StoneTest() {
    engine::PlayerPrefs::Install(nullptr);
    Messenger::ClearAllForTests();
    RegisterGameTypes();
    GameObject* playerGo = GameObject::Create("Player");
    player = playerGo->AddComponent<H_Player>();
    player->SetEnabled(false);  // only its current shovel is read
  }
  ~StoneTest() override {
    rt.reset();
    Messenger::ClearAllForTests();
    engine::PlayerPrefs::Install(nullptr);
  }

  static Stone* Block() { return GameObject::Create("Block")->AddComponent<Stone>(); }
  void Equip(int id) {
    player->curHovelId = id;
    Messenger::Broadcast("UpdateStoneCount");
  }

  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(BURROW_CONTENT_DIR);
  H_Player* player = nullptr;
};

TEST_F(StoneTest, NewBlockNeedsFiveStrokes) {
  EXPECT_EQ(Block()->count, 5);
}

TEST_F(StoneTest, EnabledBlocksTakeTheShovelsStrokeCount) {
  // The shipped catalogue: shovels 0..3 need 4, 3, 2 and 1 strokes.
  Stone* fresh = Block();
  Stone* halfDug = Block();
  halfDug->count = 1;
  Stone* disabled = Block();
  disabled->SetEnabled(false);
  Stone* hidden = Block();
  hidden->gameObject()->SetActive(false);  // a dug block

  Equip(1);
  EXPECT_EQ(fresh->count, 3);
  EXPECT_EQ(halfDug->count, 3) << "a half-dug block starts over with the new shovel";
  EXPECT_EQ(disabled->count, 5);
  EXPECT_EQ(hidden->count, 5);

  halfDug->count = 2;
  Equip(3);
  EXPECT_EQ(fresh->count, 1);
  EXPECT_EQ(halfDug->count, 1);

  // Enabled again, it listens again; disabled, it stops.
  disabled->SetEnabled(true);
  fresh->SetEnabled(false);
  Equip(0);
  EXPECT_EQ(disabled->count, 4);
  EXPECT_EQ(fresh->count, 1);
  EXPECT_EQ(Messenger::ListenerCount("UpdateStoneCount"), 2);
}

TEST_F(StoneTest, ShovelOutsideTheCatalogueKeepsTheCount) {
  Stone* s = Block();
  s->count = 2;
  for (int id : {-1, 4, 99}) {
    SCOPED_TRACE(id);
    engine::LogCapture log;
    Equip(id);
    EXPECT_EQ(s->count, 2);
    EXPECT_TRUE(log.Contains("no shovel"));
  }
}

TEST_F(StoneTest, ShowEffectActivatesAndPlaysTheDust) {
  Stone* s = Block();
  s->ShowEffect();  // no effect set: nothing to play, no fault

  GameObject* dust = GameObject::Create("Dust", s->transform());
  auto* ps = dust->AddComponent<engine::ParticleSystem>();
  ps->Stop(true);
  dust->SetActive(false);
  s->effect = ps;
  s->ShowEffect();
  EXPECT_TRUE(dust->activeInHierarchy());
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(s->count, 5) << "the effect does not count a stroke";
}

}  // namespace
