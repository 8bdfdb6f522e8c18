// Registers the dig site's components (HollowGame, PlaneUp, PropItem, Stone) with the engine's
// type registry. Idempotent; game/register_types.cpp calls it, tests may too.
#pragma once

void RegisterDigTypes();
