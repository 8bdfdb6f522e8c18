// Registers the panels' component types with the engine's type registry.
#pragma once

void RegisterPanelTypes();
