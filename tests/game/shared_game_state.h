// The game's process-wide state (the save, the event bus, the pools, the UI prefab registry, the
// scene flow's statics) put back to a fresh start, so no test sees another's. Fixtures call it when
// they begin and again when their runtime is gone.
#pragma once

#include "engine/storage/player_prefs.h"
#include "framework/core/messenger.h"
#include "framework/core/pool_manager.h"
#include "framework/registries/prefab_manager.h"
#include "framework/scene/level_mgr.h"

namespace game_testing {

inline void ResetSharedGameState() {
  engine::PlayerPrefs::Install(nullptr);  // a fresh in-memory save
  Messenger::ClearAllForTests();
  PoolManager::ClearAllForTests();
  PrefabManager::uiMap.clear();
  LevelMgr::ResetForTests();
}

}  // namespace game_testing
