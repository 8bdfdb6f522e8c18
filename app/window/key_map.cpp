/*
 * Translates one SDL key code in three steps: letters and digits are cast straight across, F1 to
 * F12 are shifted by an offset, and a switch handles the rest. It keeps no state.
 */
#include "app/window/key_map.h"

#include <SDL.h>

engine::KeyCode KeyFromSdl(int sdlKeycode) {
  using engine::KeyCode;
  const int k = sdlKeycode;
  // Letters, digits and a few controls have the same ASCII values in both.
  if ((k >= SDLK_a && k <= SDLK_z) || (k >= SDLK_0 && k <= SDLK_9)) return static_cast<KeyCode>(k);
  // The distance from SDLK_F1 carries over, so SDLK_F3 becomes KeyCode::F1 + 2; this relies on F1
  // to F12 being consecutive in both enumerations.
  if (k >= SDLK_F1 && k <= SDLK_F12) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  }
  switch (k) {
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return KeyCode::Escape;  // the back key
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    default:
      return KeyCode::None;
  }
}
