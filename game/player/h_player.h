// H_Player: the player's component in the cell scene (scene singleton).
//
// Every frame it casts a ray from the main camera through the centre of the view, up to
// Config::InteractionDis, keeps what it hit as `curGo` and broadcasts "FocusGo" with it (none
// included). On the HUD's orders it acts on that object: "DoAction" does whatever the object's
// name calls for (see DoAction), "DoHollow" digs the focused "Block". PlayerDie tips the view
// over and reloads the cell.
//
// Sections: fields, orders, lifecycle, steps of the orders.
//
// Delayed steps (a stroke landing 0.3 s after it starts, a flush 0.5 s after the toilet action)
// run from TimeManager on a later frame and use the state current when they run, except the dug
// block, which is the one focused when the stroke started.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "framework/core/mono_sigleton.h"

namespace engine {
class FirstPersonController;
}
class Farmer;
class Hand;
class Stone;

class H_Player : public MonoSigleton<H_Player> {
 public:
  static void Describe(engine::FieldBuilder<H_Player>& f);  // fields as scene files name them
  static constexpr const char* kTypeName = "H_Player";

  // --- fields ---
  std::int32_t itemNum = 0;               // objects in the bag, as the HUD shows them
  float curPower = 20.0f;                 // energy; spent and refilled by the HUD, not saved
  std::int32_t curHovelId = 0;            // shovel in the hand (catalogue position)
  engine::Ref<engine::GameObject> curGo;  // the focused object, rewritten every frame
  engine::Ref<Hand> hand;
  std::string deathReason;  // why the guard strikes (death_notice's key); shown as he falls
  bool isFlip = false;      // the rug lies flat over the dig site (the scene sets the start value)
  engine::Ref<engine::FirstPersonController> firstPer;  // move speed 0 freezes the player

  // The controller's normal walking speed, restored after a freeze.
  static constexpr float kMoveSpeed = 4.0f;
  // Beyond this world Z the player stands outside the cell.
  static constexpr float kCellEdgeZ = 4.0f;

  // --- orders ---
  // "DoAction": acts on `curGo` by its exact name; nothing for none or a name without an action.
  void DoAction();
  // "DoHollow": a dig stroke on the focused "Block" when there is energy left.
  void DoHollow();
  // The guard has struck: the view tips over in 1 s, then the cell scene loads afresh. The body
  // rolls on its side; the eye sinks to the floor above the feet, inside the body's own column,
  // so the view never swings into the guard or a wall.
  void PlayerDie();
  static constexpr float kDeathEyeHeight = 0.25f;  // where the eye rests, above the feet

 protected:
  // --- lifecycle ---
  void OnInstanceAwake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;

 private:
  // --- steps of the orders ---
  void Focus();
  void PickUp(engine::GameObject* go);
  void TalkToGuard();
  void TakeHandful();
  void Flush();
  void FlushStep();
  void RugToggle(engine::GameObject* rug);
  void PaperRollStep(engine::GameObject* roll);
  void AfterCountdown();
  // Beyond Z 4 (outside the cell): frozen, and the guard runs at him. True when caught.
  bool CatchIfOutside(Farmer* guard);
  void StrokeLands(const engine::Ref<engine::GameObject>& block, const engine::Ref<Stone>& stone);

  bool dying_ = false;
  float eyeHeight_ = 0.0f;  // the camera's height above the feet when the guard struck
};
