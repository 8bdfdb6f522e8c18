// Registers the panel base (BasePanel) with the engine's type registry. Idempotent;
// ui/panels/register_types.cpp calls it, tests may too.
#pragma once

void RegisterBasePanelTypes();
