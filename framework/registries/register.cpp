/*
 * Ties the type names found in scene files to C++ types, along with the fields those files may
 * set.
 */
#include "framework/registries/register.h"

#include "engine/core/type_registry.h"
#include "framework/registries/asset_bundle_mgr.h"
#include "framework/registries/sprite_manager.h"
#include "framework/tips/tip_manager.h"

void RegisterRegistryTypes() {
  engine::TypeRegistry& r = engine::TypeRegistry::Global();
  // No field binder: its members are all static, so a scene has nothing to fill in.
  r.Register<SpriteManager>("SpriteManager");
  r.Register<AssetBundleMgr>("AssetBundleMgr", [](auto& f) { f("url", &AssetBundleMgr::url); });
  r.Register<TipManager>("TipManager",
                         [](auto& f) { f("hostPlayerClass", &TipManager::hostPlayerClass); });
}
