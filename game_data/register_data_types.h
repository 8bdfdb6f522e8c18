// Registers the configuration assets of game/data (ItemConfig, GameConfig) with the engine's
// type registry, so their JSON files load by name.
#pragma once

void RegisterGameDataTypes();
