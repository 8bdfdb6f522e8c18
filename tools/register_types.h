// Registers the tools' component types with the engine's type registry.
#pragma once

void RegisterToolTypes();
