// The game's registration list: every type the game's content files name, the layers below first,
// then the cell's own. Each type describes its own fields beside its class. Idempotent.
#pragma once

void RegisterGameTypes();
