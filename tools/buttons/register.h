// Registers the button tools (BtnTools) with the engine's type registry. Idempotent;
// tools/register_types.cpp calls it, tests may too.
#pragma once

void RegisterButtonTools();
