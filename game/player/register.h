// Registers the player's components (H_Player, Hand) with the engine's type registry.
// Idempotent; game/register_types.cpp calls it, tests may too.
#pragma once

void RegisterPlayerTypes();
