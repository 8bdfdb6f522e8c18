// The game data's registration list: the configuration assets, with the type registry (and the
// engine's types below them). Idempotent.
#pragma once

void RegisterGameDataTypes();
