// Farmer: the guard of the cell. He does nothing on his own: ordered by the HUD, the sell panel
// and the player, he walks a fixed route of three points to the cell door and back, takes the sold
// bag and leaves a paper roll, or runs at the player and strikes.
//
// Sections: fields, orders, lifecycle.
//
// Rules the game relies on:
//   - Paths[0] is his post, Paths[1] a point on the way, Paths[2] the place at the cell door. The
//     walks move his local position to the points' world positions, so he sits at the top of the
//     hierarchy (local and world coincide).
//   - Every walk starts from its fixed point whatever he was doing: MoveTo from Paths[0] (5 s to
//     Paths[1], 1 s on to the door), MoveBack from Paths[2] (1 s, then 5 s to his post).
//   - ToKillPlayer runs at where the player stands when the order comes; the player is not
//     followed.
//   - A new order ends the walk in progress at once (its completion never runs), so a stale
//     completion can never carry an old visit on.
//   - He buys only during a visit: from an arrival check the player passed (WaitForSale) until
//     that visit's one sale (MakeSale), standing at the door. Any walk or strike ends it.
//   - Missing scene references are content faults, logged as errors, never a crash: without a
//     route point a walk does nothing (its completion never runs); without `ani` he walks
//     unanimated; without `paper` the bag is still taken.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

class Farmer : public engine::Behaviour {
 public:
  static void Describe(engine::FieldBuilder<Farmer>& f);  // fields as scene files name them
  // --- fields ---
  engine::Ref<engine::Animator> ani;                  // bool "run", trigger "atk"
  engine::Ref<engine::GameObject> paper;              // the roll left after a sale ("卷纸")
  engine::Ref<engine::Transform> target;              // where sold objects fly to
  std::vector<engine::Ref<engine::Transform>> Paths;  // post, way point, cell door

  // --- the route's timing and facings ---
  static constexpr float kLongLeg = 5.0f;   // post <-> way point
  static constexpr float kShortLeg = 1.0f;  // way point <-> door
  static constexpr float kRunAtPlayer = 1.0f;
  // He stops this far short of the player (along the ground) to strike: ending on the player's
  // own spot put the player's view inside his head.
  static constexpr float kStrikeReach = 0.9f;
  static inline const engine::Vec3 kFaceIn{0.0f, 270.0f, 0.0f};    // leaving his post
  static inline const engine::Vec3 kFaceCell{0.0f, 180.0f, 0.0f};  // at the door
  static inline const engine::Vec3 kFaceOut{0.0f, 90.0f, 0.0f};    // walking back
  static constexpr const char* kRun = "run";
  static constexpr const char* kAttack = "atk";

  // --- orders ---
  // Walks from his post to the cell door (6 s); `cb` (may be empty) when he stands there.
  void MoveTo(std::function<void()> cb);
  // Walks from the cell door back to his post (6 s); `cb` when he is there.
  void MoveBack(std::function<void()> cb);
  // Runs in 1 s to an arm's length (kStrikeReach) short of the player's position of this
  // moment, strikes, calls `cb`, then the player dies.
  void ToKillPlayer(std::function<void()> cb);
  // Takes the bag (every object flies to `target`), empties the HUD's count and shows `paper`.
  void GiveRolls();

  // --- the sale of a visit ---
  // The arrival check passed: he waits at the door, ready to buy once.
  void WaitForSale() { trade_ = Trade::Buying; }
  // Closes the visit's sale; false (and nothing changes) when he is not buying.
  bool MakeSale();
  // Waiting at the door after a passed check, before or after the sale.
  bool atDoor() const { return trade_ != Trade::None; }
  // Waiting at the door and the visit's sale not made yet.
  bool buying() const { return trade_ == Trade::Buying; }

 protected:
  // --- lifecycle: "MoveTo" / "MoveBack" on the bus while enabled ---
  void OnEnable() override;
  void OnDisable() override;

 private:
  enum class Trade { None, Buying, Sold };

  engine::Transform* Path(std::size_t index, const char* order) const;
  void SetRun(bool run) const;

  Trade trade_ = Trade::None;
};
