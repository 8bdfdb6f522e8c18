// The engine's registration list: every engine component and asset type, and the file loaders,
// with the type registry. Each type describes its own fields (a static Describe beside its class);
// this list only names the types, bases first. Idempotent.
#pragma once

namespace engine {
void RegisterEngineTypes();
}
