// Registers the framework's component types with the engine's type registry.
#pragma once

void RegisterFrameworkTypes();
