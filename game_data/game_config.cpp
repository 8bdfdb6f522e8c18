#include "game_data/game_config.h"

#include <cstdlib>

#include "engine/core/resources.h"

engine::Ref<GameConfig> GameConfig::instance;

GameConfig* GameConfig::Instance() {
  // The handle reads as none once the engine unloads the asset, so the next use loads it again.
  if (!instance) instance = engine::Resources::Load<GameConfig>("GameConfig");
  return instance.get();
}

const std::string* GameConfig::GetTexture(std::string_view name) const {
  static constexpr std::array<std::string_view, 4> kSlots{"Icon", "Splash", "WX", "Logo"};
  if (name.empty()) return nullptr;
  for (std::size_t i = 0; i < kSlots.size(); ++i) {
    if (kSlots[i] != name) continue;
    return i < TexAsset.size() ? &TexAsset[i] : nullptr;
  }
  return nullptr;
}

std::optional<std::string> GameConfig::KeyPassWordFromEnvironment() {
  const char* value = std::getenv(kKeyPassWordVariable);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}
