// The keyboard as the game sees it: SDL key codes (the key's meaning in the player's layout, so
// "I", "H" and "P" are the letters printed on the keys) to the engine's KeyCode.
#pragma once

#include "engine/core/input.h"

// KeyCode::None for keys the game has no name for.
engine::KeyCode KeyFromSdl(int sdlKeycode);
