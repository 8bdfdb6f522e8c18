// HollowGame: the cell scene's controller (scene singleton). On its first frame it builds the dig
// site: MaxCount buried objects scattered from the pool and a grid of 8 x 12 x 6 floor blocks.
// During play it keeps what several actors share: the dirt pile, the bag of collected objects
// laid out on fixed places, the cell door and the rising platform; and it flies the bag's
// objects to the guard when they are sold.
//
// Sections: fields, scene start, bag, dirt pile, door, sale, rising platform.
//
// Rules the game relies on:
//   - The bag is ColletList: collected objects are its children in order of collection, hidden
//     until CheckItem lays them out, with their colliders off for good.
//   - The pile's local scale is always (1, 1, 1) * moundScale; 2.5 is full, five handfuls empty it.
//   - A sale takes the objects out of the bag at once (so the bag reads empty the moment the deal
//     is done) and destroys each one when its 0.5 s flight ends.
//   - Missing scene references are content faults: the operation that needs one logs an error
//     and does nothing, it never crashes the cell.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "framework/core/mono_sigleton.h"

namespace engine {
class Animator;
}
class PlayerUi;
class H_Player;
class Farmer;

class HollowGame : public MonoSigleton<HollowGame> {
 public:
  static void Describe(engine::FieldBuilder<HollowGame>& f);  // fields as scene files name them
  static constexpr const char* kTypeName = "HollowGame";

  // --- fields ---
  engine::Ref<PlayerUi> ui;               // the HUD; its bagNum text is rewritten here
  engine::Ref<H_Player> player;           // the player
  engine::Ref<Farmer> farmer;             // the guard; sold objects fly to his `target`
  engine::Ref<engine::GameObject> mound;  // the dirt pile
  engine::Ref<engine::GameObject> block;  // floor block template (collider + Stone)
  engine::Ref<engine::GameObject> Plane;  // the rising platform
  std::vector<engine::Ref<engine::GameObject>> ItemList;     // buried object templates
  std::vector<engine::Ref<engine::Transform>> PlacePosList;  // bag places, slot 0 first
  engine::Ref<engine::Transform> ItemPar;                    // parent of the scattered objects
  engine::Ref<engine::Transform> BlockPar;                   // parent of the floor blocks
  engine::Ref<engine::Transform> ColletList;                 // the bag
  engine::Ref<engine::Animator> doorAni;                     // the cell door; bool "open"
  std::int32_t MaxCount = 20;                                // objects scattered at start
  float moundScale = 2.5f;      // current size of the dirt pile; 2.5 full, 0 none
  std::int32_t totalPrice = 0;  // running sum of the collected objects' catalogue prices

  // --- constants of the cell's layout ---
  static constexpr float kFullMound = 2.5f;
  static constexpr float kHandful = 0.5f;
  static constexpr float kCubeSize = 0.5f;  // block grid spacing
  static constexpr float kPlaneTopY = -1.25f;
  static constexpr float kPlaneHalfSize = 0.65f;  // the platform is 1.3 m square
  static constexpr float kFlyTime = 0.5f;
  static constexpr int kFlyPoints = 30;
  static inline const engine::Vec3 kGridSize{8.0f, 12.0f, 6.0f};
  static inline const engine::Vec3 kBlockParPosition{-0.08f, -4.24f, -0.8f};
  static inline const engine::Vec3 kPlaneRestPosition{-0.06f, -8.63f, -1.3f};

  // --- scene start ---
  // Scatters MaxCount objects from the pool under ItemPar; the last template is never drawn.
  void SpawnItem();
  // Builds the grid of size.x * size.y * size.z blocks named "Block" under BlockPar.
  void SpawnBlock(const engine::Vec3& size);
  // The first block's coordinate on every axis: (size - 1) * cubeSize * -0.5.
  static engine::Vec3 CalculateStartPosition(std::int32_t size, float cubeSize);

  // --- bag ---
  // Puts `go` in the bag on the next free place, or refuses with "当前背包已满!" when full.
  void CollectItem(engine::GameObject* go);
  // Adds `go`'s catalogue price to totalPrice and turns it to its resting angles by name.
  void SetItemRos(engine::GameObject* go);
  // Shows every object in the bag, or "当前没有收集到任何物品!" when it is empty.
  void CheckItem();

  // --- dirt pile ---
  void ShowMound();     // shows the pile at its current size
  void TakeMound();     // one handful less; hidden once empty
  void MoundRecover();  // full and shown

  // --- door ---
  void OpenDoor(bool isOpne);

  // --- sale ---
  // Every bag object flies to the guard's target; `cb` runs right after the last flight has
  // started (never with an empty bag).
  void SellItems(const std::function<void()>& cb);
  // One object's flight along a Bezier arc over world height Config::High, then destroyed.
  void ItemFlyAni(engine::Transform* target, const engine::Vec3& p0, const engine::Vec3& p2,
                  float time);

  // --- rising platform ---
  // One step: the platform takes the player's height and moves along its local +x, until it
  // has reached Y -1.25.
  void PlaneUp();
  void PlaneReset();
  // Whether `point` lies over the block grid's footprint (x and z; any height).
  bool InDigSite(const engine::Vec3& point) const;

 protected:
  void OnInstanceAwake() override;
  void Start() override;

 private:
  void ApplyMoundScale();
};
