// Farmer: the guard's walks, his strike and the hand-over of a sale.
//
// Sections: helpers, walks, strike, sale, lifecycle.
#include "game/guard/farmer.h"

#include <string>
#include <utility>

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/text.h"
#include "framework/core/messenger.h"
#include "game/dig/hollow_game.h"
#include "game/hud/player_ui.h"
#include "game/player/h_player.h"
#include "game_data/game_data.h"
#include "tools/motion/motion_tool.h"

// ---------------------------------------------------------------------------------------------
// helpers
// ---------------------------------------------------------------------------------------------
engine::Transform* Farmer::Path(std::size_t index, const char* order) const {
  // The range test comes before the access because the scene decides how many points there are.
  // With two entries, index 2 takes the same path as an unset reference: one logged error and a
  // null result.
  if (index < Paths.size()) {
    if (engine::Transform* t = Paths[index].get()) return t;
  }
  engine::Log::Error(std::string("Farmer: ") + order + " needs Paths[" + std::to_string(index) +
                     "], which is not set");
  return nullptr;
}

// Without an animator only the animation is lost: the error is logged and the caller's walk goes
// on.
void Farmer::SetRun(bool run) const {
  if (engine::Animator* a = ani.get()) {
    a->SetBool(kRun, run);
  } else {
    engine::Log::Error("Farmer: ani is not set");
  }
}

namespace {
// A new order replaces whatever the guard was doing: the old walk's tweens die silently.
void StopWalking(engine::Transform* self) {
  engine::Runtime::Current().Service<engine::TweenSystem>().KillTweensOf(self);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// walks
// ---------------------------------------------------------------------------------------------
void Farmer::MoveTo(std::function<void()> cb) {
  engine::Transform* post = Path(0, "MoveTo");
  engine::Transform* way = Path(1, "MoveTo");
  engine::Transform* door = Path(2, "MoveTo");
  // All three points are checked before anything changes, so a missing one leaves his place, his
  // trade state and a walk in progress as they were.
  if (post == nullptr || way == nullptr || door == nullptr) return;
  trade_ = Trade::None;  // he leaves his post: no sale until the next passed check
  engine::Transform* self = transform();
  StopWalking(self);
  self->SetEulerAngles(kFaceIn);
  self->SetPosition(post->position());
  SetRun(true);
  // The completions run seconds later, when the guard or the point may be destroyed. They hold
  // Refs and test them first; if one is gone the chain ends there and `cb` does not run.
  const engine::Ref<Farmer> me(this);
  const engine::Ref<engine::Transform> doorRef(door);
  // The lambda is mutable so that `cb` can be moved on into the second leg; in a const closure
  // std::move would copy it instead.
  MotionTool::MoveTo(self, way->position(), kLongLeg, [me, doorRef, cb = std::move(cb)]() mutable {
    if (!me || !doorRef) return;
    // The door's position is read only now, after the 5 s leg, so a door point moved in the
    // meantime still counts.
    MotionTool::MoveAndRotate(me->transform(), doorRef->position(), kFaceCell, kShortLeg,
                              [me, cb = std::move(cb)] {
                                if (!me) return;
                                // The run flag drops before `cb` runs: a `cb` that gives him a new
                                // order sets it again, and clearing it afterwards would leave him
                                // walking unanimated.
                                me->SetRun(false);
                                if (cb) cb();
                              });
  });
}

void Farmer::MoveBack(std::function<void()> cb) {
  engine::Transform* post = Path(0, "MoveBack");
  engine::Transform* way = Path(1, "MoveBack");
  engine::Transform* door = Path(2, "MoveBack");
  if (post == nullptr || way == nullptr || door == nullptr) return;
  trade_ = Trade::None;  // he leaves the door: the visit's selling is over
  engine::Transform* self = transform();
  StopWalking(self);
  // Only the position is set here. For the 1 s leg he keeps the facing he had, which after a
  // finished MoveTo is kFaceCell.
  self->SetPosition(door->position());
  SetRun(true);
  const engine::Ref<Farmer> me(this);
  const engine::Ref<engine::Transform> postRef(post);
  MotionTool::MoveTo(self, way->position(), kShortLeg, [me, postRef, cb = std::move(cb)]() mutable {
    if (!me || !postRef) return;
    // He turns his back on the cell at once; the rotation that rides along only holds it.
    me->transform()->SetEulerAngles(kFaceOut);
    MotionTool::MoveAndRotate(me->transform(), postRef->position(), kFaceOut, kLongLeg,
                              [me, cb = std::move(cb)] {
                                if (!me) return;
                                me->SetRun(false);
                                if (cb) cb();
                              });
  });
}

// ---------------------------------------------------------------------------------------------
// strike
// ---------------------------------------------------------------------------------------------
void Farmer::ToKillPlayer(std::function<void()> cb) {
  H_Player* player = H_Player::Instance();
  if (player == nullptr) {
    engine::Log::Error("Farmer: ToKillPlayer finds no player");
    return;
  }
  // Set only once a player is found, so an order that fails leaves the visit's sale open.
  trade_ = Trade::None;
  engine::Transform* self = transform();
  StopWalking(self);
  SetRun(true);
  // Where the player stands now: the callers have frozen him, and the guard does not follow.
  const engine::Vec3 stood = player->transform()->position();
  engine::Vec3 along = stood - self->position();
  // Height is dropped so that the reach is measured along the ground. With the guard at (0, 0, 0)
  // and the player at (3, 1, 4), `along` is (3, 0, 4) and `apart` is 5.
  along.y = 0.0f;
  const float apart = glm::length(along);
  // Steps back from the player by kStrikeReach: in that example the factor is 0.9 / 5 = 0.18 and
  // the spot (2.46, 1, 3.28), at the player's height. Within reach he stays where he is, which
  // also keeps a zero distance out of the division.
  const engine::Vec3 spot =
      apart > kStrikeReach ? stood - along * (kStrikeReach / apart) : self->position();
  const engine::Ref<Farmer> me(this);
  // The run takes the same time whatever the distance, so the pace varies. When he is already in
  // reach, the strike still waits for this tween to end.
  MotionTool::MoveTo(self, spot, kRunAtPlayer, [me, cb = std::move(cb)] {
    if (!me) return;
    if (engine::Animator* a = me->ani.get()) a->SetTrigger(kAttack);
    if (cb) cb();
    // "run" stays on: the scene reloads right after the player's fall.
    if (H_Player* p = H_Player::Instance()) p->PlayerDie();
  });
}

// ---------------------------------------------------------------------------------------------
// sale
// ---------------------------------------------------------------------------------------------
bool Farmer::MakeSale() {
  // Test and change go together, so of two calls in one visit only the first returns true. Sold
  // differs from None because he still stands at the door afterwards.
  if (trade_ != Trade::Buying) return false;
  trade_ = Trade::Sold;
  return true;
}

void Farmer::GiveRolls() {
  const engine::Ref<Farmer> me(this);
  // SellItems calls this once the last flight has started, and not at all for an empty bag; then
  // the count and the paper stay untouched.
  HollowGame::Instance()->SellItems([me] {
    if (H_Player* p = H_Player::Instance()) p->itemNum = 0;
    PlayerUi* hud = HollowGame::Instance()->ui.get();
    if (hud != nullptr && hud->bagNum) {
      hud->bagNum->text = "0/" + std::to_string(GameData::BagMaxNum());
    } else {
      engine::Log::Error("Farmer: the HUD's bagNum is not set");
    }
    // Tested only after the count is reset, because the player and the HUD must show an empty bag
    // even if the guard is gone by now.
    if (!me) return;
    if (engine::GameObject* roll = me->paper.get()) {
      roll->SetActive(true);
    } else {
      engine::Log::Error("Farmer: paper is not set");
    }
  });
}

// ---------------------------------------------------------------------------------------------
// lifecycle
// ---------------------------------------------------------------------------------------------
void Farmer::OnEnable() {
  Messenger::AddListener("MoveTo", CallBackDelegate::Bind(this, &Farmer::MoveTo));
  Messenger::AddListener("MoveBack", CallBackDelegate::Bind(this, &Farmer::MoveBack));
}

void Farmer::OnDisable() {
  // Each removal names the same event, object and method as its registration in OnEnable; change
  // the two together, or a disabled guard may still get orders.
  Messenger::RemoveListener("MoveTo", CallBackDelegate::Bind(this, &Farmer::MoveTo));
  Messenger::RemoveListener("MoveBack", CallBackDelegate::Bind(this, &Farmer::MoveBack));
}

// --- fields ---

void Farmer::Describe(engine::FieldBuilder<Farmer>& f) {
  // These names are the keys in the scene files and must stay when a member is renamed.
  f("ani", &Farmer::ani);
  f("paper", &Farmer::paper);
  f("target", &Farmer::target);
  f("Paths", &Farmer::Paths);
}
