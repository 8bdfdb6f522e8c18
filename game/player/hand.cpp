// Hand: the two hand states (shovel, carry) and the shovel switch.
#include "game/player/hand.h"

#include <cstddef>
#include <string>

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "framework/core/messenger.h"
#include "game/dig/hollow_game.h"
#include "game/player/h_player.h"
#include "game_data/game_data.h"
#include "game_data/item_config.h"

namespace {

constexpr int kShovelLayer = 0;
constexpr int kCarryLayer = 1;

// Whether the catalogue has a shovel at `id`. Without a catalogue (its loader has logged why)
// there is nothing to check against.
bool InCatalogue(std::int32_t id) {
  if (id < 0) return false;
  const ItemConfig* config = ItemConfig::Instance();
  return config == nullptr || static_cast<std::size_t>(id) < config->hovelInfos.size();
}

}  // namespace

void Hand::OnEnable() {
  Messenger::AddListener("ChangeHovel", CallBackDelegate::Bind(this, &Hand::SetShovel));
}

void Hand::OnDisable() {
  Messenger::RemoveListener("ChangeHovel", CallBackDelegate::Bind(this, &Hand::SetShovel));
}

void Hand::Start() {
  SetShovel(StoredShovelId());
}

std::int32_t Hand::StoredShovelId() {
  const std::int32_t id = GameData::ShovelId();
  if (InCatalogue(id)) return id;
  engine::Log::Warning("Hand: the stored shovel " + std::to_string(id) +
                       " is not in the catalogue; shovel 0 instead");
  return 0;
}

void Hand::SetShovel(std::int32_t id) {
  // Every floor block looks its stroke count up in the catalogue by this id, so an id outside
  // it would break every block at once: refuse it.
  if (!InCatalogue(id)) {
    engine::Log::Warning("Hand: no shovel " + std::to_string(id) + " in the catalogue");
    return;
  }
  HollowGame* game = HollowGame::Instance();
  if (game->player) {
    game->player->curHovelId = id;
  } else {
    engine::Log::Warning("Hand: HollowGame.player is not set");
  }

  SetLayerWeights(1.0f, 0.0f);
  SetPose(hollowPos);
  if (camRig) camRig->nearClipPlane = kShovelNearClip;
  for (std::size_t i = 0; i < shovels.size(); ++i) {
    if (shovels[i]) shovels[i]->SetActive(static_cast<std::int32_t>(i) == id);
  }
  if (skin) skin->SetActive(false);

  Messenger::Broadcast("UpdateStoneCount");
}

void Hand::TakeMound() {
  SetLayerWeights(0.0f, 1.0f);
  SetPose(takePos);
  // The dirt is held right in front of the eye.
  if (camRig) camRig->nearClipPlane = kCarryNearClip;
  for (const auto& shovel : shovels) {
    if (shovel) shovel->SetActive(false);
  }
  if (skin) skin->SetActive(true);
}

void Hand::SetLayerWeights(float shovel, float carry) {
  if (!handAni) return;
  handAni->SetLayerWeight(kShovelLayer, shovel);
  handAni->SetLayerWeight(kCarryLayer, carry);
}

void Hand::SetPose(const engine::Ref<engine::Transform>& pose) {
  if (!pose) return;
  // Local position but world angles, as the poses were authored.
  transform()->SetLocalPosition(pose->localPosition());
  transform()->SetEulerAngles(pose->eulerAngles());
}

// --- fields ---

void Hand::Describe(engine::FieldBuilder<Hand>& f) {
  f("skin", &Hand::skin);
  f("Mound", &Hand::Mound);
  f("handAni", &Hand::handAni);
  f("camRig", &Hand::camRig);
  f("hollowPos", &Hand::hollowPos);
  f("takePos", &Hand::takePos);
  f("shovels", &Hand::shovels);
}
