// Registers the UI component types and their fields, so scenes and templates can author them.
#pragma once

namespace engine {
// Idempotent; needs the image loaders for sprite and texture fields (RegisterImageLoaders).
void RegisterUiTypes();
}  // namespace engine
