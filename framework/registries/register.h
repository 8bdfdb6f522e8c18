// Registers the component types of the registries, bundles and tips (the names scene files may
// use) with the engine's type registry. Idempotent.
#pragma once

void RegisterRegistryTypes();
