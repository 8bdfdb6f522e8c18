// Registers the platform layer's component types with the engine's type registry.
#pragma once

void RegisterPlatformTypes();
