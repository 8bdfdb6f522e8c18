// Registers the guard's component (Farmer) with the engine's type registry. Idempotent;
// game/register_types.cpp calls it, tests may too.
#pragma once

void RegisterGuardTypes();
