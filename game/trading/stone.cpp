#include "game/trading/stone.h"

#include <cstddef>
#include <string>

#include "engine/animation/particle_system.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "framework/core/callback.h"
#include "framework/core/messenger.h"
#include "game/player/h_player.h"
#include "game_data/item_config.h"

void Stone::OnEnable() {
  Messenger::AddListener("UpdateStoneCount",
                         CallBackDelegate::Bind<&Stone::UpdateStoneCount>(this));
}

void Stone::OnDisable() {
  Messenger::RemoveListener("UpdateStoneCount",
                            CallBackDelegate::Bind<&Stone::UpdateStoneCount>(this));
}

// The plain case (catalogue loaded, player there, a shovel it holds) makes no call, so the
// broadcast's loop runs it inline without saving registers; anything else goes the full way.
void Stone::UpdateStoneCount() {
  const ItemConfig* config = ItemConfig::Loaded();
  const H_Player* player = H_Player::Existing();
  if (config != nullptr && player != nullptr) {
    const std::int32_t id = player->curHovelId;
    if (id >= 0 && static_cast<std::size_t>(id) < config->hovelInfos.size()) {
      count = config->hovelInfos[static_cast<std::size_t>(id)].hollowCount;
      return;
    }
  }
  UpdateStoneCountSlow();
}

void Stone::UpdateStoneCountSlow() {
  const ItemConfig* config = ItemConfig::Instance();
  if (config == nullptr) {
    engine::Log::Warning("Stone: no shovel catalogue; the block keeps its stroke count");
    return;
  }
  const std::int32_t id = H_Player::Instance()->curHovelId;
  if (id < 0 || static_cast<std::size_t>(id) >= config->hovelInfos.size()) {
    // The hand refuses such shovels, so this is a catalogue out of step with the hand's models.
    engine::Log::Warning("Stone: the catalogue has no shovel " + std::to_string(id) +
                         "; the block keeps its stroke count");
    return;
  }
  count = config->hovelInfos[static_cast<std::size_t>(id)].hollowCount;
}

void Stone::ShowEffect() {
  engine::ParticleSystem* ps = effect.get();
  if (ps == nullptr) return;
  ps->gameObject()->SetActive(true);
  ps->Play();
}

// --- fields ---

void Stone::Describe(engine::FieldBuilder<Stone>& f) {
  f("count", &Stone::count);
  f("effect", &Stone::effect);
}
