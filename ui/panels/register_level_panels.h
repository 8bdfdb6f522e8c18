// Registers the level's panels (GamePanel, FinishPanel, GuidePanel) with the engine's type
// registry. Idempotent; ui/panels/register_types.cpp calls it, tests do too.
#pragma once

void RegisterLevelPanels();
