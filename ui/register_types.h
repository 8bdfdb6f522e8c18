// The screens' registration list: the panel types, with the type registry (and the platform and
// tools below first). Each panel describes its own fields beside its class. Idempotent.
#pragma once

void RegisterPanelTypes();
