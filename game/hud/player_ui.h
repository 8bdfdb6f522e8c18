// PlayerUi: the cell's head-up display. It shows energy, bag count and paper rolls, turns the
// touch buttons and the keys I, H and P into orders on the bus ("DoAction", "DoHollow") or direct
// calls (the guard, the shop), shows only the action button that fits the focused object, refills
// energy every Config::recoverTime seconds and runs the countdown to the guard's next inspection.
//
// Sections: fields, bus handlers and timed steps, button handlers, lifecycle, private steps.
//
// Rules the game relies on:
//   - Energy lives in H_Player::curPower; the HUD spends it ("UpdatePower") and refills it, always
//     clamped to 0..Config::PowerMax, and rewrites `power` and `powerTxt` after every change.
//   - The dig lock: a dig order (Hollow button or key H) shuts it for 0.6 s; orders meanwhile do
//     nothing at all, not even the button sound.
//   - `Call` goes non-interactable on a successful call; the player sets it back when the guard
//     has left (or never, once the guard has struck).
//   - `rollNum` shows GameData::Roll() after every write of it, read back once a frame.
//   - The bag grows by one per earned rewarded video, up to 10; at 10 `BagUp` hides.
//   - Missing scene references are content faults: the step that needs one logs an error and
//     skips that widget, it never crashes the cell.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class Slider;
class Text;
}  // namespace engine
class SellPanel;
class ShopPanel;

class PlayerUi : public engine::Behaviour {
 public:
  static void Describe(engine::FieldBuilder<PlayerUi>& f);  // fields as scene files name them
  // --- fields ---
  engine::Ref<engine::Text> timer;          // countdown; its parent is the box shown while it runs
  engine::Ref<engine::Text> bagNum;         // "items/capacity", e.g. "3/5"
  engine::Ref<engine::Text> rollNum;        // paper rolls owned
  engine::Ref<engine::Text> powerTxt;       // "energy/max", e.g. "20/20"
  engine::Ref<engine::Slider> power;        // energy bar, range 0..20 set on the slider
  engine::Ref<engine::Button> Call;         // call the guard to sell the bag
  engine::Ref<engine::Button> BagUp;        // rewarded video for one more bag place
  engine::Ref<engine::Button> Interaction;  // act on the focused object
  engine::Ref<engine::Button> Throw;        // act on the toilet
  engine::Ref<engine::Button> Hollow;       // dig the focused floor block
  engine::Ref<engine::Button> ShopBtn;      // open the shovel shop
  engine::Ref<SellPanel> sellPanel;         // shown by the player when the guard is the focus
  engine::Ref<ShopPanel> shopPanel;

  static constexpr float kHollowLock = 0.6f;  // seconds between dig orders
  static constexpr int kCountdown = 60;       // seconds to the guard's next inspection
  static constexpr int kBagMax = 10;          // the bag grows no further
  static constexpr float kShowSeconds = 0.15f;
  static constexpr float kSafeMaxZ = 4.0f;   // beyond this world Z the player is out of the cell
  static constexpr float kWalkSpeed = 4.0f;  // move speed given back after the guard's strike
  static constexpr const char* kNothingToSell = "当前没有可以贩卖的物品!";

  // --- bus handlers and timed steps ---
  // "FocusGo": hides the three action buttons, then shows the one the object's name calls for.
  void FocusGo(engine::GameObject* go);
  // "UpdatePower": one unit of energy less, never below 0.
  void UpdatePower();
  // The repeating refill: one unit more, never above Config::PowerMax.
  void PowerRecover();
  // Shows the countdown box and counts 60 s down in `timer`; at zero hides the box, then `cb`.
  void StartTimer(std::function<void()> cb);

  // --- button handlers (bound to the buttons at start; the keys share them) ---
  void OnCall();
  void OnBagUp();
  void OnInteraction();
  void OnThrow();
  void OnHollow();
  void OnShop();

  // The BagUp reward, run when a rewarded video has earned it: one bag place more (saved at
  // once), up to 10, where BagUp hides; the bag text follows.
  void BagReward();
  // The guard's arrival after a call: the door opens and he checks the cell (pile hidden,
  // player within Z 4, rug flat); on a fault the player freezes and the guard strikes.
  void GuardArrived();

  // True for 0.6 s after a dig order.
  bool hollowLocked() const { return isHollow; }

  // Which action button an object's name calls for.
  enum class ActionButton { None, Interaction, Hollow, Throw };
  static ActionButton ButtonFor(const std::string& name);

 protected:
  // --- lifecycle ---
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  // `rollNum` follows the stored rolls: whatever wrote them this frame (a sale, a purchase, a
  // script), the frame is drawn with the count the save holds.
  void LateUpdate() override;

 private:
  // --- private steps ---
  void RefreshPower();
  void RefreshBag();
  void RefreshRolls();
  void HideActionButtons();

  bool isHollow = false;
  bool bound_ = false;
  std::int32_t shownRolls_ = -1;  // the count `rollNum` shows; -1 before the first refresh
};
