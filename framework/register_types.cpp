/*
 * Fills the global type registry in layers: engine types, then game data, then the framework's own
 * components, each under a string equal to its class name. Types with settings of their own also
 * pass a Describe function, which ties field names to members.
 */
#include "framework/register_types.h"

#include "engine/core/type_registry.h"
#include "engine/register_types.h"
#include "framework/audio/audio_mgr.h"
#include "framework/registries/asset_bundle_mgr.h"
#include "framework/registries/sprite_manager.h"
#include "framework/scene/game_manager.h"
#include "framework/scene/level_mgr.h"
#include "framework/scene/ui_manager.h"
#include "framework/timers/coroutine_mgr.h"
#include "framework/timers/effect_manager.h"
#include "framework/timers/time_manager.h"
#include "framework/tips/tip_manager.h"
#include "game_data/register_types.h"

void RegisterFrameworkTypes() {
  engine::RegisterEngineTypes();
  RegisterGameDataTypes();
  engine::TypeRegistry& r = engine::TypeRegistry::Global();
  // timers
  r.Register<TimeManager>("TimeManager");
  // The second argument is the type's field description: AssetBundleMgr::Describe, for one, binds
  // "url" to its member. Types registered with a name alone, such as TimeManager, hand over no
  // fields here.
  r.Register<CoroutineMgr>("CoroutineMgr", &CoroutineMgr::Describe);
  r.Register<CoroutineUnit>("CoroutineUnit");
  r.Register<EffectManager>("EffectManager", &EffectManager::Describe);
  // registries, bundles and tips
  r.Register<SpriteManager>("SpriteManager");
  r.Register<AssetBundleMgr>("AssetBundleMgr", &AssetBundleMgr::Describe);
  r.Register<TipManager>("TipManager", &TipManager::Describe);
  // audio
  r.Register<AudioMgr>("AudioMgr", &AudioMgr::Describe);
  // scene flow
  r.Register<LevelMgr>("LevelMgr");
  r.Register<GameManager>("GameManager", &GameManager::Describe);
  r.Register<UiManager>("UiManager", &UiManager::Describe);
}
