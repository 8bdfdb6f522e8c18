// Hand: the first-person hand. It is in one of two states:
//   shovel state: animator layer 0 weight 1, layer 1 weight 0; the pose of `hollowPos` (its local
//     position, its world Euler angles); near clip plane 0.2; only shovels[curHovelId] shown;
//     `skin` hidden.
//   carry state: layer 0 weight 0, layer 1 weight 1; the pose of `takePos`; near clip plane
//     0.001; every shovel hidden; `skin` shown. `Mound` (the handful) is shown by the caller.
// It starts holding the stored shovel (GameData::ShovelId) and switches on "ChangeHovel".
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace engine {
class Animator;
class Camera;
}  // namespace engine

class Hand : public engine::Behaviour {
 public:
  static void Describe(engine::FieldBuilder<Hand>& f);  // fields as scene files name them
  // The bare hand's model. The engine has no skinned mesh renderer, so the model is an object of
  // its own and hiding it means deactivating it.
  engine::Ref<engine::GameObject> skin;
  engine::Ref<engine::GameObject> Mound;  // the handful of dirt held in the hand
  // Layer 0 shovel, layer 1 carrying; triggers "hollow" (dig stroke) and "take" (tip dirt out).
  engine::Ref<engine::Animator> handAni;
  engine::Ref<engine::Camera> camRig;  // the view's camera; its near clip plane follows the state
  engine::Ref<engine::Transform> hollowPos;              // pose holding a shovel
  engine::Ref<engine::Transform> takePos;                // pose carrying dirt
  std::vector<engine::Ref<engine::GameObject>> shovels;  // one model per shovel id

  static constexpr float kShovelNearClip = 0.2f;
  static constexpr float kCarryNearClip = 0.001f;

  // Makes `id` the player's shovel, enters the shovel state and broadcasts "UpdateStoneCount".
  // Also the "ChangeHovel" handler. An id without a model is refused with a warning.
  void SetShovel(std::int32_t id);
  // Enters the carry state.
  void TakeMound();

  // The stored shovel (GameData::ShovelId), or 0 with a warning when the catalogue has no such
  // shovel: a stale or hand-edited save must not leave the hand holding nothing.
  static std::int32_t StoredShovelId();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void SetLayerWeights(float shovel, float carry);
  void SetPose(const engine::Ref<engine::Transform>& pose);
};
