// The player's component in a small cell: the focus ray and "FocusGo", the action table and its
// refusals, the rug, the dirt cycle from scoop to flush, the dig stroke and energy, the guard's
// visit after the paper roll is picked up, and death.
#include "game/player/h_player.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/mesh_collider.h"
#include "game/player/player_fixture.h"
#include "game_data/game_data.h"

namespace player_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class HPlayerTest : public PlayerTest {
 protected:
  HPlayerTest() {
    Build();
    Frame();  // the hand takes up shovel 0
    audio().Clear();
  }
};

// --- focus ---

TEST_F(HPlayerTest, FocusIsBroadcastEveryFrameAlsoWhenItIsNone) {
  std::vector<GameObject*> seen;
  Messenger::AddListener<GameObject*>("FocusGo", [&](GameObject* go) { seen.push_back(go); });
  GameObject* near = Focusable("桌子", Vec3(0.0f, 0.0f, 1.5f));
  Frame(2);
  EXPECT_THAT(seen, ElementsAre(near, near));
  EXPECT_EQ(player->curGo.get(), near);

  // Beyond the reach of 2 the view holds nothing.
  near->transform()->SetPosition(Vec3(0.0f, 0.0f, 3.0f));
  seen.clear();
  Frame(2);
  EXPECT_THAT(seen, ElementsAre(nullptr, nullptr));
  EXPECT_EQ(player->curGo, nullptr);
}

// --- the action table ---

TEST_F(HPlayerTest, NamesWithoutAnActionAndNoFocusDoNothing) {
  for (const char* name : {"监狱", "Border", "Block", "Farmer", "block", "地毯 "}) {
    SCOPED_TRACE(name);
    GameObject* go = Focusable(name, Vec3(0.0f, 5.0f, 0.0f));
    Act(go);
    Frame();
    EXPECT_TRUE(go->activeSelf());
    go->SetActive(false);
  }
  Act(nullptr);
  Frame();
  EXPECT_THAT(Played(), IsEmpty());
  EXPECT_THAT(Tips(), IsEmpty());
  EXPECT_TRUE(player->isFlip);
  EXPECT_EQ(game->ColletList->childCount(), 0);
}

TEST_F(HPlayerTest, PickingAnObjectUpPutsItInTheBagAfterTheSound) {
  GameObject* duck = Focusable("鸭子", Vec3(0.0f, 5.0f, 0.0f));
  Act(duck);
  EXPECT_THAT(Played(), ElementsAre("拾取道具"));
  EXPECT_EQ(duck->transform()->parent(), game->ColletList.get());
  EXPECT_FALSE(duck->activeSelf());
  EXPECT_EQ(player->itemNum, 1);
}

// The guard deals only while he waits at the door after a passed check, once a visit; at any
// other time acting on him does nothing at all.
TEST_F(HPlayerTest, TheGuardOpensTheSellPanelOnlyAtTheDoorBeforeTheSale) {
  GameObject::Create("鞋子", game->ColletList.get());
  Act(farmer->gameObject());  // at his post: no visit
  Frame(12);
  EXPECT_THAT(Tips(), ElementsAre());
  EXPECT_FALSE(sellPanel->gameObject()->activeSelf());

  farmer->WaitForSale();
  Act(farmer->gameObject());
  Frame(12);
  EXPECT_TRUE(sellPanel->gameObject()->activeSelf());
  sellPanel->HidePanel(0.1f, {});
  Frame(12);

  ASSERT_TRUE(farmer->MakeSale());  // the visit's sale: he buys no more, the bag not yet emptied
  Act(farmer->gameObject());
  Frame(12);
  EXPECT_FALSE(sellPanel->gameObject()->activeSelf());
  EXPECT_THAT(Tips(), ElementsAre());

  // At the door with an empty bag: the tip, before or after the sale.
  game->ColletList->GetChild(0)->gameObject()->transform()->SetParent(nullptr);
  Act(farmer->gameObject());
  Frame();
  EXPECT_THAT(Tips(), ElementsAre("当前没有可以出售的物品!"));
  EXPECT_FALSE(sellPanel->gameObject()->activeSelf());

  farmer->MoveBack({});  // leaving: the visit's selling is over
  GameObject::Create("鞋子", game->ColletList.get());
  Act(farmer->gameObject());
  Frame(12);
  EXPECT_FALSE(sellPanel->gameObject()->activeSelf());
}

TEST_F(HPlayerTest, TheRugRollsUpWithItsSoundThenLiesFlatSilently) {
  GameObject* rug = Focusable("地毯", Vec3(0.0f, -1.0f, 0.0f));
  auto* box = rug->GetComponent<engine::BoxCollider>();
  box->SetEnabled(false);
  auto* mesh = rug->AddComponent<engine::MeshCollider>();
  auto* ani = rug->AddComponent<engine::Animator>();
  ani->parameters.push_back(Param("flip", engine::AnimatorParameterType::Bool));

  Act(rug);  // the scene starts with the rug lying flat
  EXPECT_FALSE(player->isFlip);
  EXPECT_TRUE(ani->GetBool("flip"));
  EXPECT_FALSE(mesh->enabled());
  EXPECT_TRUE(box->enabled());
  EXPECT_THAT(Played(), ElementsAre("卷起地毯"));

  Act(rug);
  EXPECT_TRUE(player->isFlip);
  EXPECT_FALSE(ani->GetBool("flip"));
  EXPECT_TRUE(mesh->enabled());
  EXPECT_FALSE(box->enabled());
  EXPECT_THAT(Played(), ElementsAre("卷起地毯"));
}

// --- the dirt cycle ---

TEST_F(HPlayerTest, AHandfulIsTakenOnceUntilItIsFlushed) {
  game->MoundRecover();
  Act(pile);
  EXPECT_THAT(Played(), ElementsAre("捧土"));
  EXPECT_FLOAT_EQ(game->moundScale, 2.0f);
  EXPECT_TRUE(hand->Mound->activeSelf());
  EXPECT_TRUE(hand->skin->activeSelf());

  Act(pile);
  Frame();
  EXPECT_THAT(Tips(), ElementsAre("当前已手捧沙土!"));
  EXPECT_FLOAT_EQ(game->moundScale, 2.0f);
  EXPECT_THAT(Played(), ElementsAre("捧土"));
}

TEST_F(HPlayerTest, FlushingWithEmptyHandsOnlyTips) {
  GameObject* toilet = Focusable("马桶", Vec3(2.0f, 0.0f, 0.0f));
  Act(toilet);
  Seconds(1.0f);
  EXPECT_THAT(Tips(), ElementsAre("当前没有沙土!"));
  EXPECT_THAT(Played(), IsEmpty());
  EXPECT_FALSE(handAni->GetBool("take"));
}

TEST_F(HPlayerTest, FiveFlushedHandfulsEmptyThePileAndBringTheStoredShovelBack) {
  engine::PlayerPrefs::SetInt(GameData::kShovelIdKey, 2);
  GameObject* toilet = Focusable("马桶", Vec3(2.0f, 0.0f, 0.0f));
  game->MoundRecover();
  for (int handful = 1; handful <= 5; ++handful) {
    SCOPED_TRACE(handful);
    Act(pile);
    Act(toilet);
    EXPECT_TRUE(handAni->GetBool("take"));
    handAni->ResetTrigger("take");
    Frame(29);  // the water runs 0.5 s after the hand tipped the dirt out
    EXPECT_TRUE(hand->Mound->activeSelf());
    Frame();
    EXPECT_FALSE(hand->Mound->activeSelf());
    if (handful < 5) {
      // Still carrying, empty-handed, for the next handful.
      EXPECT_TRUE(hand->skin->activeSelf());
      EXPECT_EQ(player->curHovelId, 0);
    }
  }
  EXPECT_FALSE(pile->activeSelf());
  EXPECT_EQ(player->curHovelId, 2);
  EXPECT_TRUE(hand->shovels[2]->activeSelf());
  EXPECT_FALSE(hand->skin->activeSelf());
  EXPECT_EQ(PlayCount("冲马桶"), 5);
}

TEST_F(HPlayerTest, ARepeatedToiletActionFlushesTwice) {
  GameObject* toilet = Focusable("马桶", Vec3(2.0f, 0.0f, 0.0f));
  game->MoundRecover();
  Act(pile);
  Act(toilet);
  Frame(10);
  Act(toilet);
  Seconds(1.0f);
  EXPECT_THAT(Played(), ElementsAre("捧土", "冲马桶", "冲马桶"));
  EXPECT_FALSE(hand->Mound->activeSelf());
}

// --- the dig stroke ---

TEST_F(HPlayerTest, AShovelOfThreeStrokesBreaksTheBlockOnTheThirdAndCostsOneUnit) {
  Messenger::Broadcast<int>("ChangeHovel", 1);  // hollowCount 3
  GameObject* block = Block(Vec3(0.0f, 0.0f, 1.0f));
  block->GetComponent<Stone>()->count = 3;
  int spent = 0;
  Messenger::AddListener<>("UpdatePower", [&] { ++spent; });

  for (int stroke = 1; stroke <= 3; ++stroke) {
    SCOPED_TRACE(stroke);
    Dig(block);
    EXPECT_TRUE(handAni->GetBool("hollow"));
    handAni->ResetTrigger("hollow");
    // The pile is full and showing from the first stroke on.
    EXPECT_TRUE(pile->activeSelf());
    EXPECT_FLOAT_EQ(game->moundScale, 2.5f);
    Frame(17);
    EXPECT_EQ(block->GetComponent<Stone>()->count, 4 - stroke);
    Frame();  // the shovel lands 0.3 s after the stroke
    EXPECT_EQ(block->GetComponent<Stone>()->count, 3 - stroke);
    EXPECT_EQ(block->activeSelf(), stroke < 3);
    EXPECT_EQ(spent, stroke < 3 ? 0 : 1);
    Frame(20);
  }
  EXPECT_EQ(PlayCount("挖土"), 3);
  EXPECT_TRUE(pile->activeSelf());
}

TEST_F(HPlayerTest, TheStrokeLandsOnTheBlockDugEvenWhenTheViewHasTurned) {
  GameObject* dug = Block(Vec3(0.0f, 0.0f, 1.0f));
  GameObject* other = Block(Vec3(5.0f, 0.0f, 1.0f));
  dug->GetComponent<Stone>()->count = 1;
  other->GetComponent<Stone>()->count = 1;
  Dig(dug);
  player->curGo = other;  // looking elsewhere before the shovel lands
  dug->transform()->SetPosition(Vec3(0.0f, 9.0f, 0.0f));
  other->transform()->SetPosition(Vec3(0.0f, 0.0f, 1.0f));
  Seconds(0.5f);
  EXPECT_FALSE(dug->activeSelf());
  EXPECT_TRUE(other->activeSelf());
  EXPECT_EQ(other->GetComponent<Stone>()->count, 1);
}

TEST_F(HPlayerTest, NoEnergyRefusesTheStrokeWithATip) {
  GameObject* block = Block(Vec3(0.0f, 0.0f, 1.0f));
  const int strokes = block->GetComponent<Stone>()->count;
  player->curPower = 0.0f;
  Dig(block);
  Seconds(0.5f);
  EXPECT_THAT(Tips(), ElementsAre("当前能量不足!"));
  EXPECT_FALSE(handAni->GetBool("hollow"));
  EXPECT_FALSE(pile->activeSelf());
  EXPECT_EQ(block->GetComponent<Stone>()->count, strokes);
  EXPECT_THAT(Played(), IsEmpty());
}

TEST_F(HPlayerTest, OnlyABlockCanBeDug) {
  GameObject* table = Focusable("桌子", Vec3(0.0f, 0.0f, 1.0f));
  Dig(table);
  Dig(nullptr);
  Seconds(0.5f);
  EXPECT_FALSE(pile->activeSelf());
  EXPECT_THAT(Played(), IsEmpty());
  EXPECT_TRUE(table->activeSelf());
}

TEST_F(HPlayerTest, TwoStrokesInFlightBreakABlockOnceAndChargeOnce) {
  GameObject* block = Block(Vec3(0.0f, 0.0f, 1.0f));
  block->GetComponent<Stone>()->count = 1;
  int spent = 0;
  Messenger::AddListener<>("UpdatePower", [&] { ++spent; });
  Dig(block);
  Frame(5);
  Dig(block);
  Seconds(1.0f);
  EXPECT_FALSE(block->activeSelf());
  EXPECT_EQ(spent, 1);
}

TEST_F(HPlayerTest, OrdersAreHeardOnlyWhileEnabled) {
  player->SetEnabled(false);
  GameObject* block = Block(Vec3(0.0f, 0.0f, 1.0f));
  Dig(block);
  Act(Focusable("鸭子", Vec3(0.0f, 5.0f, 0.0f)));
  Seconds(0.5f);
  EXPECT_THAT(Played(), IsEmpty());
  EXPECT_FALSE(Messenger::HasEntry("DoAction"));
  EXPECT_FALSE(Messenger::HasEntry("DoHollow"));
}

// --- the guard's visit after the sale, and death ---

// The guard stands at the door with the roll held out, as after a sale.
class VisitTest : public HPlayerTest {
 protected:
  VisitTest() {
    GameData::SetRoll(150);
    roll->SetActive(true);
    farmer->transform()->SetPosition(farmer->Paths[2]->position());
  }
};

TEST_F(VisitTest, PickingTheRollUpRunsTheInspectionAndEndsTheVisit) {
  doorAni->SetBool("open", true);
  Act(roll);
  EXPECT_FALSE(roll->activeSelf());
  EXPECT_EQ(ui->rollNum->text, "150");
  engine::GameObject* countdownBox = ui->timer->transform()->parent()->gameObject();

  // The guard walks back to his post (6 s), then the HUD counts a minute down. The checks sit
  // a few frames after each step is due, since every step starts on the frame after the last.
  Seconds(6.1f);
  EXPECT_TRUE(countdownBox->activeSelf());
  Seconds(60.0f);
  EXPECT_FALSE(countdownBox->activeSelf());
  EXPECT_TRUE(doorAni->GetBool("open"));
  Seconds(6.2f);  // he comes in for the inspection and shuts the door
  EXPECT_FALSE(doorAni->GetBool("open"));
  EXPECT_FALSE(ui->Call->interactable());
  Seconds(6.2f);  // and walks back: the visit is over
  EXPECT_TRUE(ui->Call->interactable());
  EXPECT_FLOAT_EQ(controller->MoveSpeed, 4.0f);
  EXPECT_EQ(LevelMgr::tmpLv, 0);
}

class VisitEndTest : public VisitTest, public ::testing::WithParamInterface<float> {};

// Where the player stands when the countdown ends decides: beyond Z 4 the guard kills him.
TEST_P(VisitEndTest, APlayerOutsideTheCellWhenTheCountdownEndsIsKilled) {
  const float z = GetParam();
  const bool outside = z > 4.0f;
  Act(roll);
  Seconds(65.5f);
  player->transform()->SetPosition(Vec3(0.0f, 0.0f, z));
  Seconds(1.0f);  // the countdown has ended; the guard is on his way
  EXPECT_FLOAT_EQ(controller->MoveSpeed, outside ? 0.0f : 4.0f);
  Seconds(1.0f);  // he has struck: the speed is given back as the player falls over
  EXPECT_FLOAT_EQ(controller->MoveSpeed, 4.0f);
  Seconds(1.0f);
  EXPECT_EQ(LevelMgr::tmpLv, outside ? 2 : 0);
  EXPECT_NEAR(player->transform()->localEulerAngles().z, outside ? 90.0f : 0.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(PlayerZ, VisitEndTest, ::testing::Values(4.5f, 4.0f));

TEST_F(HPlayerTest, DeathTipsTheViewOverThenReloadsTheCell) {
  player->PlayerDie();
  Seconds(0.5f);
  EXPECT_EQ(LevelMgr::tmpLv, 0);
  Seconds(0.6f);
  EXPECT_NEAR(player->transform()->localEulerAngles().z, 90.0f, 0.01f);
  EXPECT_EQ(LevelMgr::tmpLv, 2);
  EXPECT_TRUE(LevelMgr::IsLoad);
  EXPECT_EQ(GameData::Roll(), 0);
}

}  // namespace
}  // namespace player_test
