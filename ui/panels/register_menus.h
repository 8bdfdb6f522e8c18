// Registers the start screen's panels (MainPanel, SettingPanel) with the engine's type registry.
// Idempotent; ui/panels/register_types.cpp should call it, tests do too.
#pragma once

void RegisterMenuPanels();
