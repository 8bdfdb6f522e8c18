// PlayerUi: see player_ui.h.
//
// Sections: helpers, lifecycle, keyboard, bus handlers and timed steps, buttons, guard arrival,
// bag reward, refresh.
//
// Every delayed step (dig lock release, guard arrival, reward, countdown end) holds a weak
// handle to the HUD and does nothing of the HUD's own once it is gone: those steps run from
// other services that may outlive it.
#include "game/hud/player_ui.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "engine/character/first_person_controller.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "framework/audio/audio_mgr.h"
#include "framework/core/messenger.h"
#include "framework/timers/time_manager.h"
#include "framework/tips/tip_manager.h"
#include "game/dig/hollow_game.h"
#include "game/guard/farmer.h"
#include "game/need.h"
#include "game/player/death_notice.h"
#include "game/player/h_player.h"
#include "game/trading/sell_panel.h"
#include "game/trading/shop_panel.h"
#include "game_data/config.h"
#include "game_data/game_data.h"
#include "platform/language/language_manager.h"
#include "platform/sdk/sdk_manager.h"

// ---------------------------------------------------------------------------------------------
// helpers
// ---------------------------------------------------------------------------------------------
namespace {

constexpr Needs Need{"PlayerUi"};

void SetShown(const engine::Ref<engine::Button>& button, std::string_view what, bool shown) {
  if (engine::Button* b = Need(button, what)) b->gameObject()->SetActive(shown);
}

void PlayBtn() {
  AudioMgr::Instance()->Play("btn");
}

H_Player* ThePlayer() {
  return Need(HollowGame::Instance()->player, "HollowGame.player");
}

// The first refill comes this long after the HUD starts; later ones every Config::recoverTime.
constexpr float kFirstRecover = 30.0f;

}  // namespace

PlayerUi::ActionButton PlayerUi::ButtonFor(const std::string& name) {
  static constexpr std::string_view kInteraction[] = {
      "卷纸", "扳手", "地毯", "胡萝卜", "打火机", "桌子", "酒瓶", "farmer", "土堆", "鞋子", "鸭子"};
  if (std::find(std::begin(kInteraction), std::end(kInteraction), name) != std::end(kInteraction)) {
    return ActionButton::Interaction;
  }
  if (name == "Block") return ActionButton::Hollow;
  if (name == "马桶") return ActionButton::Throw;
  return ActionButton::None;
}

// ---------------------------------------------------------------------------------------------
// lifecycle
// ---------------------------------------------------------------------------------------------
void PlayerUi::OnEnable() {
  Messenger::AddListener("FocusGo", CallBackDelegate::Bind(this, &PlayerUi::FocusGo));
  Messenger::AddListener("UpdatePower", CallBackDelegate::Bind(this, &PlayerUi::UpdatePower));
}

void PlayerUi::OnDisable() {
  Messenger::RemoveListener("FocusGo", CallBackDelegate::Bind(this, &PlayerUi::FocusGo));
  Messenger::RemoveListener("UpdatePower", CallBackDelegate::Bind(this, &PlayerUi::UpdatePower));
}

void PlayerUi::Start() {
  if (!bound_) {
    bound_ = true;
    // The buttons may outlive the HUD (they are content of their own): bind through a handle.
    const auto bind = [this](const engine::Ref<engine::Button>& button, std::string_view what,
                             void (PlayerUi::*handler)()) {
      if (engine::Button* b = Need(button, what))
        b->onClick.AddListener(engine::WhileAlive(this, handler));
    };
    bind(Call, "Call", &PlayerUi::OnCall);
    bind(BagUp, "BagUp", &PlayerUi::OnBagUp);
    bind(Interaction, "Interaction", &PlayerUi::OnInteraction);
    bind(Throw, "Throw", &PlayerUi::OnThrow);
    bind(Hollow, "Hollow", &PlayerUi::OnHollow);
    bind(ShopBtn, "ShopBtn", &PlayerUi::OnShop);
  }
  HideActionButtons();
  RefreshPower();
  shownRolls_ = -1;
  RefreshRolls();
  RefreshBag();
  // Invokes belong to this component: they end when it is destroyed.
  InvokeRepeating(
      "PowerRecover", [this] { PowerRecover(); }, kFirstRecover, Config::recoverTime);
}

// ---------------------------------------------------------------------------------------------
// keyboard: key-down edges, in the order I, H, P, then C (call the guard) and B (a bigger bag),
// which press their buttons only while those can be pressed
// ---------------------------------------------------------------------------------------------
void PlayerUi::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::I)) OnInteraction();
  if (engine::Input::GetKeyDown(engine::KeyCode::H)) OnHollow();
  if (engine::Input::GetKeyDown(engine::KeyCode::P)) OnShop();
  auto pressable = [](const engine::Ref<engine::Button>& b) {
    return b.alive() && b->gameObject()->activeInHierarchy() && b->IsInteractable();
  };
  if (engine::Input::GetKeyDown(engine::KeyCode::C) && pressable(Call)) OnCall();
  if (engine::Input::GetKeyDown(engine::KeyCode::B) && pressable(BagUp)) OnBagUp();
}

// Every writer of the rolls (the sale, the shop's purchase, the paper-roll step) goes through the
// save store; reading it back here once a frame (a lookup in its in-memory mirror) covers them all,
// including any added later, without each one having to remember the HUD.
void PlayerUi::LateUpdate() {
  RefreshRolls();
}

// ---------------------------------------------------------------------------------------------
// bus handlers and timed steps
// ---------------------------------------------------------------------------------------------
void PlayerUi::FocusGo(engine::GameObject* go) {
  HideActionButtons();
  if (go == nullptr) return;
  switch (ButtonFor(go->name())) {
    case ActionButton::Interaction:
      SetShown(Interaction, "Interaction", true);
      break;
    case ActionButton::Hollow:
      SetShown(Hollow, "Hollow", true);
      break;
    case ActionButton::Throw:
      SetShown(Throw, "Throw", true);
      break;
    case ActionButton::None:
      break;
  }
}

void PlayerUi::UpdatePower() {
  if (H_Player* p = ThePlayer()) p->curPower = std::max(p->curPower - 1.0f, 0.0f);
  RefreshPower();
}

void PlayerUi::PowerRecover() {
  if (H_Player* p = ThePlayer()) {
    p->curPower = std::min(p->curPower + 1.0f, static_cast<float>(Config::PowerMax));
  }
  RefreshPower();
}

void PlayerUi::StartTimer(std::function<void()> cb) {
  engine::Text* text = Need(timer, "timer");
  engine::Transform* box = text != nullptr ? text->transform()->parent() : nullptr;
  if (box != nullptr) box->gameObject()->SetActive(true);
  const engine::Ref<PlayerUi> self(this);
  // The inspection must come even without the on-screen box: the count runs on a null widget.
  TimeManager::Instance()->Timer(text, kCountdown, [self, cb = std::move(cb)] {
    PlayerUi* ui = self.get();
    if (ui == nullptr) return;  // the countdown ends with the HUD
    if (engine::Text* t = ui->timer.get()) {
      if (engine::Transform* parent = t->transform()->parent())
        parent->gameObject()->SetActive(false);
    }
    if (cb) cb();
  });
}

// ---------------------------------------------------------------------------------------------
// buttons
// ---------------------------------------------------------------------------------------------
void PlayerUi::OnCall() {
  PlayBtn();
  engine::Transform* bag = Need(HollowGame::Instance()->ColletList, "HollowGame.ColletList");
  if (bag == nullptr || bag->childCount() == 0) {
    TipManager::Instance()->ShowTips(LanguageManager::Shown(kNothingToSell), 1, {});
    return;
  }
  Farmer* guard = Need(HollowGame::Instance()->farmer, "HollowGame.farmer");
  if (guard == nullptr) return;  // no guard to call: the button stays usable
  if (engine::Button* call = Need(Call, "Call")) call->SetInteractable(false);
  const engine::Ref<PlayerUi> self(this);
  guard->MoveTo([self] {
    if (PlayerUi* ui = self.get()) ui->GuardArrived();
  });
}

void PlayerUi::OnBagUp() {
  PlayBtn();
  const engine::Ref<PlayerUi> self(this);
  // One place per request: the ad manager keeps the reward and would run it again on a repeated
  // completion message from the host.
  auto granted = std::make_shared<bool>(false);
  SDKManager::Instance()->ShowAd([self, granted] {
    if (*granted) return;
    *granted = true;
    if (PlayerUi* ui = self.get()) {
      ui->BagReward();
    } else {
      // An earned reward is kept even when the cell has gone meanwhile.
      GameData::SetBagMaxNum(std::min(GameData::BagMaxNum() + 1, kBagMax));
    }
  });
}

void PlayerUi::OnInteraction() {
  PlayBtn();
  Messenger::Broadcast("DoAction");
}

void PlayerUi::OnThrow() {
  PlayBtn();
  Messenger::Broadcast("DoAction");
}

void PlayerUi::OnHollow() {
  if (isHollow) return;  // the dig lock: not even the sound
  isHollow = true;
  PlayBtn();
  Messenger::Broadcast("DoHollow");
  const engine::Ref<PlayerUi> self(this);
  TimeManager::Instance()->DelayAction(kHollowLock, [self] {
    if (PlayerUi* ui = self.get()) ui->isHollow = false;
  });
}

void PlayerUi::OnShop() {
  PlayBtn();
  if (ShopPanel* shop = Need(shopPanel, "shopPanel")) shop->ShowPanel(kShowSeconds, {});
}

// ---------------------------------------------------------------------------------------------
// guard arrival: the door opens and the guard looks the cell over
// ---------------------------------------------------------------------------------------------
void PlayerUi::GuardArrived() {
  HollowGame* game = HollowGame::Instance();
  game->OpenDoor(true);
  H_Player* p = ThePlayer();
  const engine::GameObject* pile = game->mound.get();
  const bool pileHidden = pile == nullptr || !pile->activeSelf();
  const bool inCell = p != nullptr && p->transform()->position().z <= kSafeMaxZ;
  const bool rugFlat = p != nullptr && p->isFlip;
  if (pileHidden && inCell && rugFlat) {
    // He waits at the door for the sale, with no time limit.
    if (Farmer* guard = game->farmer.get()) guard->WaitForSale();
    return;
  }
  if (p != nullptr) {
    p->deathReason = !pileHidden ? death_notice::kPileSeen
                     : !rugFlat  ? death_notice::kRugRolled
                                 : death_notice::kOutside;
  }

  engine::Ref<engine::FirstPersonController> controller =
      p != nullptr ? p->firstPer : engine::Ref<engine::FirstPersonController>();
  if (engine::FirstPersonController* c = controller.get()) c->MoveSpeed = 0.0f;
  Farmer* guard = Need(game->farmer, "HollowGame.farmer");
  if (guard == nullptr) return;
  guard->ToKillPlayer([controller] {
    if (engine::FirstPersonController* c = controller.get()) c->MoveSpeed = kWalkSpeed;
  });
}

// ---------------------------------------------------------------------------------------------
// bag reward
// ---------------------------------------------------------------------------------------------
void PlayerUi::BagReward() {
  // One write of the final value: a capacity of 10 stays 10.
  const std::int32_t grown = std::min(GameData::BagMaxNum() + 1, kBagMax);
  GameData::SetBagMaxNum(grown);
  if (grown >= kBagMax) SetShown(BagUp, "BagUp", false);
  RefreshBag();
}

// ---------------------------------------------------------------------------------------------
// refresh
// ---------------------------------------------------------------------------------------------
void PlayerUi::RefreshPower() {
  H_Player* p = ThePlayer();
  const float energy = p != nullptr ? p->curPower : 0.0f;
  if (engine::Slider* bar = Need(power, "power")) bar->SetValue(energy);
  if (engine::Text* text = Need(powerTxt, "powerTxt")) {
    // Energy only moves by whole steps from 20, so it prints as a whole number.
    text->text = std::to_string(static_cast<int>(energy)) + "/" + std::to_string(Config::PowerMax);
  }
}

void PlayerUi::RefreshBag() {
  engine::Text* text = Need(bagNum, "bagNum");
  if (text == nullptr) return;
  H_Player* p = ThePlayer();
  const std::int32_t items = p != nullptr ? p->itemNum : 0;
  text->text = std::to_string(items) + "/" + std::to_string(GameData::BagMaxNum());
}

void PlayerUi::RefreshRolls() {
  const std::int32_t rolls = GameData::Roll();
  if (rolls == shownRolls_) return;
  shownRolls_ = rolls;  // a missing widget is reported once per change, not every frame
  engine::Text* text = Need(rollNum, "rollNum");
  if (text == nullptr) return;
  text->text = std::to_string(rolls);
}

void PlayerUi::HideActionButtons() {
  SetShown(Interaction, "Interaction", false);
  SetShown(Hollow, "Hollow", false);
  SetShown(Throw, "Throw", false);
}

// --- fields ---

void PlayerUi::Describe(engine::FieldBuilder<PlayerUi>& f) {
  f("timer", &PlayerUi::timer);
  f("bagNum", &PlayerUi::bagNum);
  f("rollNum", &PlayerUi::rollNum);
  f("powerTxt", &PlayerUi::powerTxt);
  f("power", &PlayerUi::power);
  f("Call", &PlayerUi::Call);
  f("BagUp", &PlayerUi::BagUp);
  f("Interaction", &PlayerUi::Interaction);
  f("Throw", &PlayerUi::Throw);
  f("Hollow", &PlayerUi::Hollow);
  f("ShopBtn", &PlayerUi::ShopBtn);
  f("sellPanel", &PlayerUi::sellPanel);
  f("shopPanel", &PlayerUi::shopPanel);
}
