// The tools' registration list: their component types, with the type registry (and the framework
// below first). Each type describes its own fields beside its class. Idempotent.
#pragma once

void RegisterToolTypes();
