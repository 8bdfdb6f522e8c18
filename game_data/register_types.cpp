/*
 * Registers the engine's types first, then both configuration assets through their own Describe,
 * so a field added there needs no change here.
 */
#include "game_data/register_types.h"

#include "engine/core/type_registry.h"
#include "engine/register_types.h"
#include "game_data/game_config.h"
#include "game_data/item_config.h"

void RegisterGameDataTypes() {
  engine::RegisterEngineTypes();
  engine::TypeRegistry& r = engine::TypeRegistry::Global();
  r.Register<ItemConfig>("ItemConfig", &ItemConfig::Describe);
  r.Register<GameConfig>("GameConfig", &GameConfig::Describe);
}
