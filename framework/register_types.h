// The framework's registration list: its component types, with the type registry (and the layers
// below, engine and game data, first). Each type describes its own fields beside its class.
// Idempotent.
#pragma once

void RegisterFrameworkTypes();
