// Stone: the stroke counter of one floor block of the dig site. Every block starts with the
// template's count (5); whenever the hand takes up a shovel ("UpdateStoneCount") every enabled
// block is set to that shovel's stroke count, also a block already half dug. A dig stroke plays
// the dust effect and lowers `count`; the player's dig breaks the block at 0.
#pragma once

#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace engine {
class ParticleSystem;
}

class Stone : public engine::Behaviour {
 public:
  static void Describe(engine::FieldBuilder<Stone>& f);  // fields as scene files name them
  static constexpr std::int32_t kStartCount = 5;

  std::int32_t count = kStartCount;            // strokes still needed to break this block
  engine::Ref<engine::ParticleSystem> effect;  // dust burst played at each stroke

  // "UpdateStoneCount": count = the stroke count of the player's current shovel. A shovel the
  // catalogue does not hold (or no catalogue) leaves the count alone, with a warning.
  void UpdateStoneCount();
  // Activates the effect's object and plays it; nothing without an effect.
  void ShowEffect();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // UpdateStoneCount when the catalogue or the player has to be made first, or with a warning.
  [[gnu::cold, gnu::noinline]] void UpdateStoneCountSlow();
};
