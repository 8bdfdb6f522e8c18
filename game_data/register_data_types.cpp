/*
 * Gives the type registry the names under which the catalogue and the build settings are read from
 * their files. Each generic lambda hands name and member pointer pairs to whatever builder the
 * registry passes in.
 */
#include "game_data/register_data_types.h"

#include "engine/core/type_registry.h"
#include "game_data/game_config.h"
#include "game_data/item_config.h"

void RegisterGameDataTypes() {
  auto& registry = engine::TypeRegistry::Global();

  // The strings are the keys of the JSON file, so renaming one breaks assets already written with
  // it.
  registry.Register<ItemConfig>("ItemConfig", [](auto& f) {
    f("hovelInfos", &ItemConfig::hovelInfos);
    f("itemInfos", &ItemConfig::itemInfos);
  });

  // No "KeyPassWord" here on purpose: a file that names it fails to load instead of shipping it.
  registry.Register<GameConfig>("GameConfig", [](auto& f) {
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
    // Here &GameConfig::SDKPath is the member list, not the record type that shares its name.
    f("SDKPath", &GameConfig::SDKPath);
    f("TexAsset", &GameConfig::TexAsset);
    f("KeyName", &GameConfig::KeyName);
  });
}
