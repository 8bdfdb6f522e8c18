// A small cell built in code for the player's tests: camera, player with hand, dig site
// controller, HUD, guard with his route and paper roll, sell panel, a few focusable objects.
// HollowGame and PlayerUi are disabled so that their own start steps (the 576-block grid, the
// HUD's buttons) stay out of the way; their operations and fields are used as the game uses them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/character/first_person_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "framework/core/messenger.h"
#include "framework/core/pool_manager.h"
#include "framework/registries/prefab_manager.h"
#include "framework/scene/level_mgr.h"
#include "framework/tips/tip_manager.h"
#include "game/dig/hollow_game.h"
#include "game/guard/farmer.h"
#include "game/hud/player_ui.h"
#include "game/player/h_player.h"
#include "game/player/hand.h"
#include "game/register_types.h"
#include "game/trading/sell_panel.h"
#include "game/trading/stone.h"
#include "tests/game/shared_game_state.h"
#include "tests/game/showing_tips.h"

namespace player_test {

using engine::GameObject;
using engine::Vec3;

inline engine::AnimatorParameter Param(const char* name, engine::AnimatorParameterType type) {
  engine::AnimatorParameter p;
  p.name = name;
  p.type = type;
  return p;
}

inline engine::AnimatorLayer Layer(const char* name) {
  engine::AnimatorLayer l;
  l.name = name;
  engine::AnimatorState idle;
  idle.name = "Idle";
  l.states.push_back(idle);
  return l;
}

class PlayerTest : public ::testing::Test {
 protected:
  PlayerTest() {
    game_testing::ResetSharedGameState();
    RegisterGameTypes();
    PrefabManager::loadPrefab(PrefabManager::Ui, PrefabManager::Ui);
  }
  ~PlayerTest() override {
    rt.reset();
    game_testing::ResetSharedGameState();
  }

  // Builds the cell; the hand starts (equips the stored shovel) in the first frame.
  void Build() {
    // The sound service as the start scene holds it, with every clip.
    engine::Instantiate(engine::Resources::Load<GameObject>("Services/AudioMgr"));

    GameObject* camGo = GameObject::Create("Camera");
    cam = camGo->AddComponent<engine::Camera>();
    cam->isMain = true;

    GameObject* gameGo = GameObject::Create("HollowGame");
    game = gameGo->AddComponent<HollowGame>();
    game->SetEnabled(false);
    pile = Focusable("土堆", Vec3(0.0f, -1.0f, 1.0f));
    pile->SetActive(false);
    game->mound = pile;
    game->ColletList = GameObject::Create("ColletList")->transform();
    for (int i = 0; i < 10; ++i) {
      game->PlacePosList.push_back(GameObject::Create("Place" + std::to_string(i))->transform());
    }
    GameObject* door = GameObject::Create("Door");
    doorAni = door->AddComponent<engine::Animator>();
    doorAni->parameters.push_back(Param("open", engine::AnimatorParameterType::Bool));
    game->doorAni = doorAni;

    GameObject* playerGo = GameObject::Create("Player");
    controller = playerGo->AddComponent<engine::FirstPersonController>();
    controller->SetEnabled(false);  // no walking or falling in these tests, only its speed
    player = playerGo->AddComponent<H_Player>();
    player->firstPer = controller;
    player->isFlip = true;
    game->player = player;

    BuildHand();
    player->hand = hand;
    BuildHud();
    game->ui = ui;
    BuildGuard();
    game->farmer = farmer;
  }

  void BuildHand() {
    GameObject* handGo = GameObject::Create("Hand", cam->transform());
    handAni = handGo->AddComponent<engine::Animator>();
    handAni->parameters = {Param("hollow", engine::AnimatorParameterType::Trigger),
                           Param("take", engine::AnimatorParameterType::Trigger)};
    handAni->layers = {Layer("Shovel"), Layer("Carry")};
    hand = handGo->AddComponent<Hand>();
    hand->handAni = handAni;
    hand->camRig = cam;
    hand->skin = GameObject::Create("Skin", handGo->transform());
    hand->Mound = GameObject::Create("Mound", handGo->transform());
    hand->Mound->SetActive(false);
    for (int i = 0; i < 4; ++i) {
      hand->shovels.push_back(
          GameObject::Create("Shovel" + std::to_string(i), handGo->transform()));
    }
    engine::Transform* hollowPos = GameObject::Create("HollowPos", cam->transform())->transform();
    hollowPos->SetLocalPosition(Vec3(0.3f, -0.2f, 0.5f));
    hollowPos->SetEulerAngles(Vec3(10.0f, 20.0f, 0.0f));
    hand->hollowPos = hollowPos;
    engine::Transform* takePos = GameObject::Create("TakePos", cam->transform())->transform();
    takePos->SetLocalPosition(Vec3(0.0f, -0.3f, 0.2f));
    takePos->SetEulerAngles(Vec3(40.0f, 0.0f, 0.0f));
    hand->takePos = takePos;
  }

  void BuildHud() {
    GameObject* hudGo = GameObject::Create("HUD");
    ui = hudGo->AddComponent<PlayerUi>();
    ui->SetEnabled(false);
    GameObject* box = GameObject::Create("TimerBox", hudGo->transform());
    box->SetActive(false);
    ui->timer = GameObject::Create("Timer", box->transform())->AddComponent<engine::Text>();
    ui->rollNum = GameObject::Create("RollNum", hudGo->transform())->AddComponent<engine::Text>();
    ui->bagNum = GameObject::Create("BagNum", hudGo->transform())->AddComponent<engine::Text>();
    ui->Call = GameObject::Create("Call", hudGo->transform())->AddComponent<engine::Button>();
    ui->Call->SetInteractable(false);  // a visit is running
    GameObject* panelGo = GameObject::Create("SellPanel", hudGo->transform());
    panelGo->SetActive(false);
    sellPanel = panelGo->AddComponent<SellPanel>();
    sellPanel->target = GameObject::Create("Body", panelGo->transform())->transform();
    ui->sellPanel = sellPanel;
  }

  void BuildGuard() {
    GameObject* guardGo = Focusable("farmer", Vec3(0.0f, 0.0f, 10.0f));
    guardAni = guardGo->AddComponent<engine::Animator>();
    guardAni->parameters = {Param("run", engine::AnimatorParameterType::Bool),
                            Param("atk", engine::AnimatorParameterType::Trigger)};
    farmer = guardGo->AddComponent<Farmer>();
    farmer->ani = guardAni;
    const Vec3 route[] = {Vec3(10.0f, 0.0f, 10.0f), Vec3(5.0f, 0.0f, 10.0f),
                          Vec3(0.0f, 0.0f, 6.0f)};
    for (const Vec3& p : route) {
      engine::Transform* t = GameObject::Create("Path")->transform();
      t->SetPosition(p);
      farmer->Paths.push_back(t);
    }
    farmer->target = GameObject::Create("FlyTarget")->transform();
    roll = Focusable("卷纸", Vec3(0.0f, 0.0f, 5.0f));
    roll->SetActive(false);
    farmer->paper = roll;
  }

  // An object named `name` with a unit box collider at `pos`.
  static GameObject* Focusable(const std::string& name, const Vec3& pos) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    go->AddComponent<engine::BoxCollider>();
    return go;
  }
  // A floor block as the dig site makes them.
  static GameObject* Block(const Vec3& pos) {
    GameObject* go = Focusable("Block", pos);
    go->AddComponent<Stone>();
    return go;
  }

  void Frame(int n = 1) { rt->StepFrames(n, 1.0 / 60.0); }
  void Seconds(float s) { Frame(static_cast<int>(s * 60.0f + 0.5f)); }

  // Points the player at `go` (or at nothing) and gives the order, as the HUD would.
  void Act(GameObject* go) {
    player->curGo = go;
    Messenger::Broadcast("DoAction");
  }
  void Dig(GameObject* go) {
    player->curGo = go;
    Messenger::Broadcast("DoHollow");
  }

  engine::NullAudioBackend& audio() { return *engine::AudioSystem::Get().nullBackend(); }
  // Effect clips played so far, in order (the music is left out).
  std::vector<std::string> Played() {
    std::vector<std::string> out;
    for (const engine::AudioRecord& r : audio().played()) {
      if (!r.loop) out.push_back(r.clip);
    }
    return out;
  }
  int PlayCount(const std::string& clip) {
    const std::vector<std::string> played = Played();
    return static_cast<int>(std::count(played.begin(), played.end(), clip));
  }
  // Texts of the floating tips showing now.
  std::vector<std::string> Tips() { return game_testing::ShowingTips(); }

  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(BURROW_CONTENT_DIR);
  engine::Camera* cam = nullptr;
  HollowGame* game = nullptr;
  GameObject* pile = nullptr;
  engine::Animator* doorAni = nullptr;
  engine::FirstPersonController* controller = nullptr;
  H_Player* player = nullptr;
  Hand* hand = nullptr;
  engine::Animator* handAni = nullptr;
  PlayerUi* ui = nullptr;
  SellPanel* sellPanel = nullptr;
  Farmer* farmer = nullptr;
  engine::Animator* guardAni = nullptr;
  GameObject* roll = nullptr;
};

}  // namespace player_test
