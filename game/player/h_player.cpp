// H_Player: focus, the action table, the dig stroke, the guard's visit after a sale, death.
//
// Sections: helpers, lifecycle and focus, DoAction and its steps, paper roll and the inspection,
// DoHollow and the stroke, PlayerDie.
#include "game/player/h_player.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/animation/animator.h"
#include "engine/character/first_person_controller.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/render_state.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "framework/audio/audio_mgr.h"
#include "framework/core/messenger.h"
#include "framework/scene/level_mgr.h"
#include "framework/timers/time_manager.h"
#include "framework/tips/tip_manager.h"
#include "game/dig/hollow_game.h"
#include "game/guard/farmer.h"
#include "game/hud/player_ui.h"
#include "game/need.h"
#include "game/player/death_notice.h"
#include "game/player/hand.h"
#include "game/trading/sell_panel.h"
#include "game/trading/stone.h"
#include "game_data/config.h"
#include "game_data/game_data.h"
#include "platform/language/language_manager.h"
#include "tools/motion/motion_tool.h"

// ---------------------------------------------------------------------------------------------
// helpers
// ---------------------------------------------------------------------------------------------
namespace {

constexpr float kStrokeDelay = 0.3f;  // the shovel comes down 0.3 s after the stroke starts
constexpr float kFlushDelay = 0.5f;   // the water runs once the hand has tipped the dirt out
constexpr float kTipInterval = 1.0f;  // every refusal tip here uses the same gate
constexpr float kDeathTurnTime = 1.0f;
constexpr float kDeathRollZ = 90.0f;  // the view ends up lying on its side
constexpr int kCellLevel = 2;
constexpr float kPanelShowTime = 0.15f;

void Tip(const char* text) {
  TipManager::Instance()->ShowTips(LanguageManager::Shown(text), kTipInterval, {});
}

void Sound(const char* name) {
  AudioMgr::Instance()->Play(name);
}

constexpr Needs Need{"H_Player", engine::LogLevel::Warning};

bool IsPickable(std::string_view name) {
  return name == "扳手" || name == "胡萝卜" || name == "打火机" || name == "酒瓶" ||
         name == "鞋子" || name == "鸭子";
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// lifecycle and focus
// ---------------------------------------------------------------------------------------------
void H_Player::OnInstanceAwake() {}

void H_Player::OnEnable() {
  Messenger::AddListener("DoAction", CallBackDelegate::Bind(this, &H_Player::DoAction));
  Messenger::AddListener("DoHollow", CallBackDelegate::Bind(this, &H_Player::DoHollow));
}

void H_Player::OnDisable() {
  Messenger::RemoveListener("DoAction", CallBackDelegate::Bind(this, &H_Player::DoAction));
  Messenger::RemoveListener("DoHollow", CallBackDelegate::Bind(this, &H_Player::DoHollow));
}

void H_Player::Update() {
  Focus();
}

void H_Player::LateUpdate() {
  if (!dying_) return;
  // The body turns about its feet; the eye is kept straight above them, sinking as the body
  // tips (its local place is the world's up turned back by the body's rotation).
  engine::Transform* eye = transform()->Find("Camera");
  if (eye == nullptr) return;
  const engine::Quat body = transform()->rotation();
  const float tilt =
      std::acos(std::clamp(glm::dot(body * engine::vec3::up, engine::vec3::up), -1.0f, 1.0f));
  const float f = std::clamp(tilt / glm::radians(kDeathRollZ), 0.0f, 1.0f);
  const float h = eyeHeight_ + (kDeathEyeHeight - eyeHeight_) * f;
  eye->SetLocalPosition(glm::inverse(body) * engine::Vec3(0.0f, h, 0.0f) /
                        transform()->lossyScale());
}

void H_Player::Focus() {
  curGo = nullptr;
  if (engine::Camera* cam = engine::Camera::main()) {
    const engine::Ray ray = cam->ViewportPointToRay(engine::Vec3(0.5f, 0.5f, 0.0f));
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(ray, hit, Config::InteractionDis)) curGo = hit.gameObject();
  }
  // What the player can act on is drawn highlighted; walls and floors are not.
  engine::RenderState::Current().highlighted =
      curGo && PlayerUi::ButtonFor(curGo->name()) != PlayerUi::ActionButton::None ? curGo : nullptr;
  // Every frame, none included: the HUD hides its action buttons on none.
  Messenger::Broadcast<engine::GameObject*>("FocusGo", curGo.get());
}

// ---------------------------------------------------------------------------------------------
// DoAction and its steps
// ---------------------------------------------------------------------------------------------
void H_Player::DoAction() {
  engine::GameObject* go = curGo.get();
  if (go == nullptr) return;
  const std::string& name = go->name();
  if (IsPickable(name)) {
    PickUp(go);
  } else if (name == "地毯") {
    RugToggle(go);
  } else if (name == "桌子") {
    HollowGame::Instance()->CheckItem();
  } else if (name == "farmer") {
    TalkToGuard();
  } else if (name == "土堆") {
    TakeHandful();
  } else if (name == "马桶") {
    Flush();
  } else if (name == "卷纸") {
    PaperRollStep(go);
  }
}

void H_Player::PickUp(engine::GameObject* go) {
  // The sound comes first; the dig site may still refuse with its full-bag tip.
  Sound("拾取道具");
  HollowGame::Instance()->CollectItem(go);
}

// Selling belongs to a visit: the guard deals only while he waits at the door after a passed
// arrival check, and only until that visit's sale. At his post, on his walks, or met outside the
// cell at any other time he does nothing.
void H_Player::TalkToGuard() {
  HollowGame* game = HollowGame::Instance();
  Farmer* guard = game->farmer.get();
  if (guard == nullptr || !guard->atDoor()) return;
  engine::Transform* bag = Need(game->ColletList, "HollowGame.ColletList");
  if (bag == nullptr) return;
  if (bag->childCount() == 0) {
    Tip("当前没有可以出售的物品!");
    return;
  }
  if (!guard->buying()) return;  // this visit's sale is made
  PlayerUi* ui = Need(game->ui, "HollowGame.ui");
  if (ui == nullptr) return;
  if (SellPanel* panel = Need(ui->sellPanel, "PlayerUi.sellPanel")) {
    panel->ShowPanel(kPanelShowTime, {});
  }
}

void H_Player::TakeHandful() {
  Hand* h = Need(hand, "hand");
  if (h == nullptr) return;
  engine::GameObject* handful = Need(h->Mound, "Hand.Mound");
  if (handful == nullptr) return;
  if (handful->activeSelf()) {
    Tip("当前已手捧沙土!");
    return;
  }
  Sound("捧土");
  HollowGame::Instance()->TakeMound();
  h->TakeMound();
  handful->SetActive(true);
}

void H_Player::Flush() {
  Hand* h = Need(hand, "hand");
  if (h == nullptr) return;
  if (!h->Mound || !h->Mound->activeSelf()) {
    Tip("当前没有沙土!");
    return;
  }
  if (engine::Animator* ani = Need(h->handAni, "Hand.handAni")) ani->SetTrigger("take");
  // Each toilet action runs its own flush, also one repeated during the wait.
  const engine::Ref<H_Player> self(this);
  TimeManager::Instance()->DelayAction(kFlushDelay, [self] {
    if (self) self->FlushStep();
  });
}

void H_Player::FlushStep() {
  Sound("冲马桶");
  Hand* h = Need(hand, "hand");
  if (h == nullptr) return;
  if (h->Mound) h->Mound->SetActive(false);
  // The last handful has gone: the stored shovel comes back. Otherwise the hand stays in the
  // carry state, empty, for the next handful.
  engine::GameObject* pile = Need(HollowGame::Instance()->mound, "HollowGame.mound");
  if (pile != nullptr && !pile->activeSelf()) h->SetShovel(Hand::StoredShovelId());
}

void H_Player::RugToggle(engine::GameObject* rug) {
  const bool was = isFlip;
  isFlip = !was;
  auto* ani = rug->GetComponent<engine::Animator>();
  auto* mesh = rug->GetComponent<engine::MeshCollider>();
  auto* box = rug->GetComponent<engine::BoxCollider>();
  if (was) {
    // Lying flat -> rolled up: the box collider keeps it focusable.
    Sound("卷起地毯");
    if (ani) ani->SetBool("flip", true);
    if (mesh) mesh->SetEnabled(false);
    if (box) box->SetEnabled(true);
  } else {
    if (ani) ani->SetBool("flip", false);
    if (mesh) mesh->SetEnabled(true);
    if (box) box->SetEnabled(false);
  }
}

// ---------------------------------------------------------------------------------------------
// paper roll and the inspection
// ---------------------------------------------------------------------------------------------
// The rest of the guard's visit: picking up the roll sends him away, the HUD counts a minute
// down, then he comes back to inspect (or to kill a player caught outside the cell).
void H_Player::PaperRollStep(engine::GameObject* roll) {
  roll->SetActive(false);
  HollowGame* game = HollowGame::Instance();
  PlayerUi* ui = Need(game->ui, "HollowGame.ui");
  Farmer* farmer = Need(game->farmer, "HollowGame.farmer");
  if (ui == nullptr || farmer == nullptr) return;
  // The HUD follows every write of the rolls itself; this rewrite only keeps the step whole.
  if (engine::Text* text = Need(ui->rollNum, "PlayerUi.rollNum")) {
    text->text = std::to_string(GameData::Roll());
  }
  const engine::Ref<H_Player> self(this);
  farmer->MoveBack([self] {
    if (!self) return;
    PlayerUi* hud = Need(HollowGame::Instance()->ui, "HollowGame.ui");
    if (hud == nullptr) return;
    hud->StartTimer([self] {
      if (self) self->AfterCountdown();
    });
  });
}

bool H_Player::CatchIfOutside(Farmer* guard) {
  if (transform()->position().z <= kCellEdgeZ) return false;
  // Caught outside the cell: frozen while the guard runs at him.
  if (firstPer) firstPer->MoveSpeed = 0.0f;
  deathReason = death_notice::kOutside;
  const engine::Ref<H_Player> self(this);
  guard->ToKillPlayer([self] {
    if (self && self->firstPer) self->firstPer->MoveSpeed = kMoveSpeed;
  });
  return true;
}

void H_Player::AfterCountdown() {
  HollowGame* game = HollowGame::Instance();
  Farmer* farmer = Need(game->farmer, "HollowGame.farmer");
  if (farmer == nullptr) return;
  if (CatchIfOutside(farmer)) return;
  const engine::Ref<H_Player> self(this);
  farmer->MoveTo([self] {
    HollowGame* g = HollowGame::Instance();
    g->OpenDoor(false);
    Farmer* guard = Need(g->farmer, "HollowGame.farmer");
    if (guard == nullptr) return;
    // A player who slipped out while the door stood open (or was pushed out of the doorway by
    // the guard's walk) would be shut out for good: he is caught as at the countdown's end.
    if (self && self->CatchIfOutside(guard)) return;
    guard->MoveBack([] {
      // The visit is over: the guard may be called again.
      PlayerUi* hud = Need(HollowGame::Instance()->ui, "HollowGame.ui");
      if (hud == nullptr) return;
      if (engine::Button* call = Need(hud->Call, "PlayerUi.Call")) call->SetInteractable(true);
    });
  });
}

// ---------------------------------------------------------------------------------------------
// DoHollow and the stroke
// ---------------------------------------------------------------------------------------------
void H_Player::DoHollow() {
  engine::GameObject* block = curGo.get();
  if (block == nullptr || block->name() != "Block") return;
  // Energy is tested at every stroke but spent only when a block breaks.
  if (curPower <= 0.0f) {
    Tip("当前能量不足!");
    return;
  }
  Hand* h = Need(hand, "hand");
  if (h != nullptr && h->handAni) h->handAni->SetTrigger("hollow");
  HollowGame::Instance()->MoundRecover();
  // The stroke lands on the block focused now, wherever the view has turned by then.
  const engine::Ref<engine::GameObject> dug(block);
  const engine::Ref<Stone> stone(block->GetComponent<Stone>());
  const engine::Ref<H_Player> self(this);
  TimeManager::Instance()->DelayAction(kStrokeDelay, [self, dug, stone] {
    if (self) self->StrokeLands(dug, stone);
  });
}

void H_Player::StrokeLands(const engine::Ref<engine::GameObject>& block,
                           const engine::Ref<Stone>& stone) {
  // A block already broken by an earlier stroke still in flight takes no further stroke: it
  // would be paid for with a second unit of energy.
  if (!block || !block->activeSelf()) return;
  if (!stone) {
    engine::Log::Warning("H_Player: the dug block has no Stone");
    return;
  }
  Sound("挖土");
  stone->ShowEffect();
  stone->count -= 1;
  if (stone->count > 0) return;
  stone->count = 0;
  block->SetActive(false);
  curGo = nullptr;  // the next frame focuses afresh
  HollowGame::Instance()->ShowMound();
  Messenger::Broadcast("UpdatePower");
}

// ---------------------------------------------------------------------------------------------
// PlayerDie
// ---------------------------------------------------------------------------------------------
void H_Player::PlayerDie() {
  // The view tips over on its side, then the cell starts afresh; nothing saved changes. Why
  // shows over the fall and the fade.
  if (!deathReason.empty()) death_notice::Show(deathReason);
  if (engine::Transform* eye = transform()->Find("Camera"); eye != nullptr && !dying_) {
    dying_ = true;
    eyeHeight_ = eye->localPosition().y;
  }
  MotionTool::RotateZ(transform(), kDeathRollZ, kDeathTurnTime,
                      [] { LevelMgr::LoadLv(kCellLevel); });
}

// --- fields ---

void H_Player::Describe(engine::FieldBuilder<H_Player>& f) {
  f("itemNum", &H_Player::itemNum);
  f("curPower", &H_Player::curPower);
  f("curHovelId", &H_Player::curHovelId);
  f("curGo", &H_Player::curGo);
  f("hand", &H_Player::hand);
  f("isFlip", &H_Player::isFlip);
  f("firstPer", &H_Player::firstPer);
}
