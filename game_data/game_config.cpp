#include "game_data/game_config.h"

#include <cstdlib>

#include "engine/core/resources.h"
#include "engine/core/type_registry.h"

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

// --- fields ---

// No "KeyPassWord" here on purpose: a file that names it fails to load instead of shipping it.
void GameConfig::Describe(engine::FieldBuilder<GameConfig>& f) {
  f("CompanyName", &GameConfig::CompanyName);
  f("AppName", &GameConfig::AppName);
  f("ChannelName", &GameConfig::ChannelName);
  f("VersionNum", &GameConfig::VersionNum);
  f("BundleVersionNum", &GameConfig::BundleVersionNum);
  f("PackageName", &GameConfig::PackageName);
  f("isSetImg", &GameConfig::isSetImg);
  f("isSetScreenLogo", &GameConfig::isSetScreenLogo);
  f("islockFPS", &GameConfig::islockFPS);
  f("isRelease", &GameConfig::isRelease);
  f("is32", &GameConfig::is32);
  f("isBuildAab", &GameConfig::isBuildAab);
  f("isOnlyBuild", &GameConfig::isOnlyBuild);
  f("PT", &GameConfig::PT);
  f("LocalExe", &GameConfig::LocalExe);
  f("SDKPath", &GameConfig::SDKPath);
  f("TexAsset", &GameConfig::TexAsset);
  f("KeyName", &GameConfig::KeyName);
}
