// Registers the engine's own component and asset types with the type registry.
#pragma once

namespace engine {
void RegisterEngineTypes();
}
