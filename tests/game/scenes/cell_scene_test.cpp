// The cell scene on the shipped content, reached through the game's own flow (start -> home ->
// start pressed -> cell). Checks that the dig site is built, that every reference the cell's
// components need is authored, that the layout holds where the game relies on it (the view at
// the start, the guard's roll within reach from inside the door), that a dig stroke lands on
// a block in front of the player, and that the door, rug, hand and guard animate.
//
// Sections: fixture · wiring · layout · digging · animation.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/character/character_input.h"
#include "engine/character/first_person_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "framework/core/messenger.h"
#include "framework/scene/level_mgr.h"
#include "game/dig/hollow_game.h"
#include "game/dig/ui_virtual_button.h"
#include "game/guard/farmer.h"
#include "game/hud/player_ui.h"
#include "game/player/h_player.h"
#include "game/player/hand.h"
#include "game/register_types.h"
#include "game/scenes/cell_fixture.h"
#include "game/trading/item.h"
#include "game/trading/sell_panel.h"
#include "game/trading/shop_panel.h"
#include "game/trading/stone.h"
#include "game_data/config.h"
#include "game_data/game_data.h"
#include "game_data/item_config.h"
#include "platform/desktop_host/desktop_host.h"

namespace {

using engine::GameObject;
using engine::Vec3;

class CellSceneTest : public cell_test::CellFixture {};

// ---------------------------------------------------------------------------------------------
// wiring
// ---------------------------------------------------------------------------------------------
TEST_F(CellSceneTest, TheGameFlowBuildsTheDigSite) {
  ASSERT_EQ(ActiveIndex(), 2);
  HollowGame* game = HollowGame::Instance();
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(game->BlockPar);
  ASSERT_TRUE(game->ItemPar);
  EXPECT_EQ(game->BlockPar->childCount(), 8 * 12 * 6);
  EXPECT_EQ(game->ItemPar->childCount(), 20);
  const engine::Vec3 par = game->BlockPar->position();
  EXPECT_NEAR(par.x, -0.08f, 1e-4f);
  EXPECT_NEAR(par.y, -4.24f, 1e-4f);
  EXPECT_NEAR(par.z, -0.8f, 1e-4f);
  // The top layer of blocks is level with the cell floor (y -0.24).
  float top = -100.0f;
  for (int i = 0; i < game->BlockPar->childCount(); ++i) {
    const GameObject* b = game->BlockPar->GetChild(i)->gameObject();
    ASSERT_NE(b->GetComponent<engine::BoxCollider>(), nullptr);
    ASSERT_NE(b->GetComponent<Stone>(), nullptr);
    top = std::max(top, b->transform()->position().y + 0.25f);
  }
  EXPECT_NEAR(top, -0.24f, 1e-3f);
  const Stone* stone = game->BlockPar->GetChild(0)->gameObject()->GetComponent<Stone>();
  EXPECT_TRUE(stone->effect);
  // Every scattered object is one of the six findable ones (the seventh template is never drawn).
  for (int i = 0; i < game->ItemPar->childCount(); ++i) {
    const std::string& n = game->ItemPar->GetChild(i)->gameObject()->name();
    EXPECT_TRUE(n == "打火机" || n == "扳手" || n == "胡萝卜" || n == "酒瓶" || n == "鞋子" ||
                n == "鸭子")
        << n;
  }
}

TEST_F(CellSceneTest, EveryReferenceIsAuthored) {
  ASSERT_EQ(ActiveIndex(), 2);
  const HollowGame& game = *HollowGame::Instance();
  EXPECT_TRUE(game.ui);
  EXPECT_TRUE(game.player);
  EXPECT_TRUE(game.farmer);
  EXPECT_TRUE(game.block);
  EXPECT_TRUE(game.ColletList);
  ASSERT_TRUE(game.mound);
  EXPECT_EQ(game.mound->name(), "土堆");
  EXPECT_FALSE(game.mound->activeSelf());
  ASSERT_TRUE(game.doorAni);
  EXPECT_TRUE(game.doorAni->HasParameter("open"));
  ASSERT_EQ(game.ItemList.size(), 7u);
  const char* names[] = {"打火机", "扳手", "胡萝卜", "酒瓶", "鞋子", "鸭子"};
  for (std::size_t i = 0; i < 6; ++i) {
    ASSERT_TRUE(game.ItemList[i]);
    EXPECT_EQ(game.ItemList[i]->name(), names[i]);
  }
  ASSERT_TRUE(game.ItemList[6]);
  ASSERT_EQ(game.PlacePosList.size(), 10u);
  for (const auto& p : game.PlacePosList)
    EXPECT_TRUE(p);
  ASSERT_TRUE(game.Plane);
  EXPECT_NE(game.Plane->GetComponent<engine::BoxCollider>(), nullptr);

  const H_Player& player = *game.player;
  EXPECT_TRUE(player.isFlip);
  EXPECT_TRUE(player.firstPer);
  ASSERT_TRUE(player.hand);
  const Hand& hand = *player.hand;
  EXPECT_TRUE(hand.skin);
  EXPECT_TRUE(hand.Mound);
  EXPECT_TRUE(hand.handAni);
  EXPECT_TRUE(hand.hollowPos);
  EXPECT_TRUE(hand.takePos);
  ASSERT_TRUE(hand.camRig);
  EXPECT_EQ(hand.camRig.get(), engine::Camera::main());
  EXPECT_EQ(hand.shovels.size(), ItemConfig::Instance()->hovelInfos.size());
  for (const auto& s : hand.shovels)
    EXPECT_TRUE(s);
  EXPECT_TRUE(hand.shovels[0]->activeSelf());  // shovel 0 held at the start
  EXPECT_FALSE(hand.skin->activeSelf());

  const PlayerUi& ui = *game.ui;
  EXPECT_TRUE(ui.bagNum && ui.rollNum && ui.powerTxt && ui.power && ui.Call && ui.BagUp &&
              ui.Interaction && ui.Throw && ui.Hollow && ui.ShopBtn);
  ASSERT_TRUE(ui.timer);
  const GameObject* box = ui.timer->transform()->parent()->gameObject();
  EXPECT_NE(box, ui.gameObject());
  EXPECT_FALSE(box->activeSelf());  // the countdown box shows only while it runs
  ASSERT_TRUE(ui.sellPanel);
  const SellPanel& sell = *ui.sellPanel;
  EXPECT_TRUE(sell.SellBtn && sell.CloseBtn && sell.minTxt && sell.maxTxt && sell.priceTxt &&
              sell.rateTxt && sell.AdjustPrice && sell.canvasGroup && sell.target);
  ASSERT_TRUE(ui.shopPanel);
  EXPECT_TRUE(ui.shopPanel->CloseBtn && ui.shopPanel->canvasGroup && ui.shopPanel->target);
  const std::vector<Item*> items = ui.shopPanel->gameObject()->GetComponentsInChildren<Item>(true);
  ASSERT_EQ(items.size(), 4u);
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i]->id, static_cast<std::int32_t>(i));
    EXPECT_TRUE(items[i]->priceTxt && items[i]->bugBtn && items[i]->changeBtn);
  }
  const std::vector<UIVirtualButton*> up =
      ui.gameObject()->GetComponentsInChildren<UIVirtualButton>(true);
  EXPECT_EQ(up.size(), 1u);

  const Farmer& farmer = *game.farmer;
  EXPECT_EQ(farmer.gameObject()->name(), "farmer");
  EXPECT_EQ(farmer.transform()->parent(), nullptr);  // local and world coincide
  EXPECT_TRUE(farmer.ani && farmer.target);
  ASSERT_TRUE(farmer.paper);
  EXPECT_EQ(farmer.paper->name(), "卷纸");
  EXPECT_FALSE(farmer.paper->activeSelf());
  ASSERT_EQ(farmer.Paths.size(), 3u);
  for (const auto& p : farmer.Paths)
    EXPECT_TRUE(p);
  EXPECT_GT(farmer.Paths[2]->position().z, H_Player::kCellEdgeZ);  // the door is outside

  GameObject* rug = Go("Cell/地毯");
  ASSERT_NE(rug, nullptr);
  ASSERT_NE(rug->GetComponent<engine::MeshCollider>(), nullptr);
  ASSERT_NE(rug->GetComponent<engine::BoxCollider>(), nullptr);
  EXPECT_TRUE(rug->GetComponent<engine::MeshCollider>()->enabled());
  EXPECT_FALSE(rug->GetComponent<engine::BoxCollider>()->enabled());
  ASSERT_NE(rug->GetComponent<engine::Animator>(), nullptr);
  EXPECT_TRUE(rug->GetComponent<engine::Animator>()->HasParameter("flip"));
  EXPECT_NE(Go("Cell/马桶"), nullptr);
  EXPECT_NE(Go("Cell/桌子"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// layout
// ---------------------------------------------------------------------------------------------
TEST_F(CellSceneTest, TheStartViewFocusesNothingAndThePlatformRests) {
  ASSERT_EQ(ActiveIndex(), 2);
  Frame(30);
  const H_Player* player = H_Player::Instance();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->curGo.get(), nullptr);
  EXPECT_LT(player->transform()->position().z, H_Player::kCellEdgeZ);
  EXPECT_TRUE(player->firstPer->isGrounded());
  const engine::Vec3 plane = HollowGame::Instance()->Plane->transform()->position();
  EXPECT_NEAR(plane.x, -0.06f, 1e-4f);
  EXPECT_NEAR(plane.y, -8.63f, 1e-4f);
  EXPECT_NEAR(plane.z, -1.3f, 1e-4f);
  // The platform's top is at its pivot: a ray straight down lands on it there.
  engine::RaycastHit hit;
  ASSERT_TRUE(
      engine::Physics::Raycast(plane + engine::Vec3(0, 1, 0), engine::Vec3(0, -1, 0), 2.0f, hit));
  EXPECT_EQ(hit.gameObject(), HollowGame::Instance()->Plane.get());
  EXPECT_NEAR(hit.point.y, plane.y, 1e-3f);
}

TEST_F(CellSceneTest, TheGuardsRollIsWithinReachThroughTheBars) {
  ASSERT_EQ(ActiveIndex(), 2);
  Farmer* farmer = HollowGame::Instance()->farmer.get();
  // Where the guard stands after a sale: at the door, facing the cell.
  farmer->transform()->SetPosition(farmer->Paths[2]->position());
  farmer->transform()->SetEulerAngles(Farmer::kFaceCell);
  farmer->paper->SetActive(true);
  // An eye just inside the door line, at the player's camera height.
  const engine::Vec3 eye{0.0f, -0.24f + 1.6f, H_Player::kCellEdgeZ - 0.35f};
  const engine::Vec3 to = farmer->paper->transform()->position() - eye;
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast(eye, glm::normalize(to), Config::InteractionDis, hit));
  EXPECT_EQ(hit.gameObject(), farmer->paper.get());
}

// ---------------------------------------------------------------------------------------------
// digging
// ---------------------------------------------------------------------------------------------
TEST_F(CellSceneTest, AStrokeLandsOnTheBlockInFrontWithTheRugRolledUp) {
  ASSERT_EQ(ActiveIndex(), 2);
  GameObject* rug = Go("Cell/地毯");
  rug->GetComponent<engine::MeshCollider>()->SetEnabled(false);  // as the rug's action does
  rug->GetComponent<engine::BoxCollider>()->SetEnabled(true);
  H_Player* player = H_Player::Instance();
  player->transform()->SetPosition({0.5f, -0.24f, 0.6f});
  engine::CharacterInputSource::Current().AddLook({0.0f, -60.0f});
  Frame(10);
  ASSERT_TRUE(player->curGo) << "nothing in focus";
  ASSERT_EQ(player->curGo->name(), "Block");
  GameObject* block = player->curGo.get();
  const int before = block->GetComponent<Stone>()->count;
  const engine::Transform* grip = Go("Player/Camera/Hand/Grip")->transform();
  Messenger::Broadcast("DoHollow");
  // The stroke lands 0.3 s later, with the shovel down and forward.
  Frame(17);
  EXPECT_EQ(block->GetComponent<Stone>()->count, before);
  Frame();
  EXPECT_EQ(block->GetComponent<Stone>()->count, before - 1);
  EXPECT_GT(engine::DeltaAngle(0.0f, grip->localEulerAngles().x), 25.0f);
  EXPECT_GT(grip->localPosition().z, 0.1f);
  // Back at rest before the dig lock lets the next stroke start (0.6 s).
  Frame(19);
  EXPECT_LT(glm::length(grip->localPosition()), 1e-3f);
  EXPECT_LT(std::abs(engine::DeltaAngle(0.0f, grip->localEulerAngles().x)), 0.1f);
}

TEST_F(CellSceneTest, ThePlatformLiftsThePlayerOutOfTheDugPit) {
  ASSERT_EQ(ActiveIndex(), 2);
  HollowGame* game = HollowGame::Instance();
  for (int i = 0; i < game->BlockPar->childCount(); ++i)  // the whole grid dug out
    game->BlockPar->GetChild(i)->gameObject()->SetActive(false);
  GameObject* rug = Go("Cell/地毯");
  rug->GetComponent<engine::MeshCollider>()->SetEnabled(false);
  rug->GetComponent<engine::BoxCollider>()->SetEnabled(true);
  H_Player* player = H_Player::Instance();
  player->transform()->SetPosition(game->Plane->transform()->position() +
                                   engine::Vec3(0, 0.05f, 0));
  Frame(30);
  ASSERT_TRUE(player->firstPer->isGrounded());
  EXPECT_NEAR(player->transform()->position().y, HollowGame::kPlaneRestPosition.y, 0.05f);
  for (int i = 0; i < 1200 && game->Plane->transform()->position().y < HollowGame::kPlaneTopY;
       ++i) {
    game->PlaneUp();  // as the held up button does
    Frame();
  }
  EXPECT_GE(game->Plane->transform()->position().y, HollowGame::kPlaneTopY);
  Frame(10);
  EXPECT_NEAR(player->transform()->position().y, game->Plane->transform()->position().y, 0.1f);
  // Jump and back off (towards +z, away from the rolled-up rug): the player lands on the cell
  // floor beside the pit.
  engine::CharacterInputSource::Current().PressJump();
  engine::CharacterInputSource::Current().SetMove(0.0f, -1.0f);
  Frame(90);
  engine::CharacterInputSource::Current().SetMove(0.0f, 0.0f);
  Frame(30);
  EXPECT_NEAR(player->transform()->position().y, -0.24f, 0.05f);
  EXPECT_GT(player->transform()->position().z, 0.2f);
}

// ---------------------------------------------------------------------------------------------
// animation
// ---------------------------------------------------------------------------------------------
// How far a part stands from a placement: metres of position and scale plus radians of turn.
struct Placement {
  Vec3 position, scale;
  engine::Quat rotation;
  explicit Placement(const engine::Transform* t)
      : position(t->localPosition()), scale(t->localScale()), rotation(t->localRotation()) {}
  float DistanceTo(const Placement& o) const {
    const float turn = 2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(rotation, o.rotation))));
    return glm::length(position - o.position) + glm::length(scale - o.scale) + turn;
  }
};

TEST_F(CellSceneTest, AnimatedPartsMoveOnTheirOrderAndComeBackToRest) {
  ASSERT_EQ(ActiveIndex(), 2);
  engine::LogCapture log;
  HollowGame* game = HollowGame::Instance();
  Hand* hand = game->player->hand.get();
  engine::Animator* guard = game->farmer->ani.get();
  engine::Animator* rug = Go("Cell/地毯")->GetComponent<engine::Animator>();
  // Built again under the capture: every clip, state and path they name must resolve.
  for (engine::Animator* a : {game->doorAni.get(), rug, hand->handAni.get(), guard})
    a->Rebind();
  for (const engine::LogEntry& e : log.entries())
    ADD_FAILURE() << e.message;
  struct Move {
    const char* what;
    const char* part;             // the transform that moves
    std::function<void()> start;  // the game's order
    std::function<void()> stop;   // ends a held move; none for a one-shot
    float moving;                 // seconds after the start within which the part moves
    float settle;                 // seconds after the stop (one-shot: the start) to rest again
  };
  const Move moves[] = {
      {"door opens and shuts", "Cell/Door/Gate", [&] { game->OpenDoor(true); },
       [&] { game->OpenDoor(false); }, 0.8f, 0.8f},
      {"rug rolls up and lies flat", "Cell/地毯/Cloth", [&] { rug->SetBool("flip", true); },
       [&] { rug->SetBool("flip", false); }, 0.7f, 0.7f},
      {"hand digs",
       "Player/Camera/Hand/Grip",
       [&] { hand->handAni->SetTrigger("hollow"); },
       {},
       0.6f,
       0.7f},
      {"hand tips the dirt out",
       "Player/Camera/Hand/Grip",
       [&] {
         hand->TakeMound();
         hand->handAni->SetTrigger("take");
       },
       {},
       0.5f,
       0.6f},
      {"guard runs", "farmer/Figure", [&] { guard->SetBool("run", true); },
       [&] { guard->SetBool("run", false); }, 1.0f, 0.4f},
      {"guard strikes", "farmer/Figure/Arm", [&] { guard->SetTrigger("atk"); }, {}, 0.6f, 0.8f},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.what);
    GameObject* part = Go(m.part);
    ASSERT_NE(part, nullptr);
    Frame();
    const Placement rest(part->transform());
    m.start();
    float farthest = 0.0f;
    for (int i = 0; i < static_cast<int>(m.moving * 60.0f); ++i) {
      Frame();
      farthest = std::max(farthest, Placement(part->transform()).DistanceTo(rest));
    }
    EXPECT_GT(farthest, 0.1f);
    if (m.stop) {
      EXPECT_GT(Placement(part->transform()).DistanceTo(rest), 0.05f) << "a held move holds";
      m.stop();
    }
    Seconds(m.settle);
    EXPECT_LT(Placement(part->transform()).DistanceTo(rest), 1e-3f);
    hand->SetShovel(0);
  }
}

// The HUD's roll count is the saved one right after every write: one from outside the game's
// own steps, then a purchase in the shop.
TEST_F(CellSceneTest, TheRollCountFollowsEveryWriteOfTheRolls) {
  PlayerUi* hud = HollowGame::Instance()->ui.get();
  GameData::SetRoll(190);
  Frame();
  EXPECT_EQ(hud->rollNum->text, "190");
  Key(engine::KeyCode::P);
  Seconds(0.2f);
  ASSERT_TRUE(Click("Canvas/ShopPanel/Body/Item1/BuyBtn"));
  ASSERT_EQ(GameData::Roll(), 40);
  EXPECT_EQ(hud->rollNum->text, "40");
}

TEST_F(CellSceneTest, TheDoorAndTheRugCarryTheirCollidersWithThem) {
  ASSERT_EQ(ActiveIndex(), 2);
  // Shut, a bar stands in the middle of the doorway; open, nothing does.
  const Vec3 inside{0.0f, 1.0f, H_Player::kCellEdgeZ - 0.5f};
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast(inside, {0, 0, 1}, 1.0f, hit));
  EXPECT_EQ(hit.transform()->parent(), Go("Cell/Door/Gate")->transform());
  HollowGame::Instance()->OpenDoor(true);
  Seconds(0.8f);
  EXPECT_FALSE(engine::Physics::Raycast(inside, {0, 0, 1}, 1.0f, hit));
  HollowGame::Instance()->OpenDoor(false);
  Seconds(0.8f);
  EXPECT_TRUE(engine::Physics::Raycast(inside, {0, 0, 1}, 1.0f, hit));

  // Rolled up by the player's action, the rug's roll lies where the box collider it enables is.
  GameObject* rug = Go("Cell/地毯");
  H_Player* player = H_Player::Instance();
  player->curGo = rug;
  Messenger::Broadcast("DoAction");
  EXPECT_FALSE(player->isFlip);
  Seconds(0.7f);
  auto* box = rug->GetComponent<engine::BoxCollider>();
  ASSERT_TRUE(box->enabled());
  const Vec3 roll = Go("Cell/地毯/Roll")->transform()->position();
  EXPECT_LT(glm::length(roll - rug->transform()->TransformPoint(box->center)), 0.01f);
  // The cloth no longer covers the blocks: a ray down through the middle of the dig site meets one.
  const Vec3 above = rug->transform()->position() + Vec3(0.0f, 1.0f, 0.0f);
  ASSERT_TRUE(engine::Physics::Raycast(above, {0, -1, 0}, 2.0f, hit));
  EXPECT_EQ(hit.gameObject()->name(), "Block");
  // Laid flat again: the cloth is back over the grid with the mesh collider.
  player->curGo = rug;
  Messenger::Broadcast("DoAction");
  EXPECT_TRUE(player->isFlip);
  Seconds(0.7f);
  EXPECT_LT(glm::length(Go("Cell/地毯/Cloth")->transform()->localScale() - Vec3(1.0f)), 1e-3f);
  ASSERT_TRUE(engine::Physics::Raycast(above, {0, -1, 0}, 2.0f, hit));
  EXPECT_EQ(hit.gameObject(), rug);
}

}  // namespace
