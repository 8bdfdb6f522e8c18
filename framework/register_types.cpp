#include "framework/register_types.h"

#include "engine/register_types.h"

// The framework's scene components register here as they arrive (scene flow, audio, tips …).
void RegisterFrameworkTypes() {
  engine::RegisterEngineTypes();
}
