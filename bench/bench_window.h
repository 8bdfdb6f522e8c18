// What the window's benchmarks share: a game session on the tree's content with an in-memory save,
// and a hidden window drawn the way the game's play window draws (no vsync, no sound, the cursor
// left free).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/game_session.h"
#include "app/window/game_window.h"

namespace bench_window {

inline GameSessionSettings SessionSettings() {
  GameSessionSettings s;
  s.contentDir = BURROW_CONTENT_DIR;
  s.inMemorySave = true;
  s.seed = 1;
  return s;
}

inline bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

// False, and the benchmark skipped with the reason, when there is no display.
inline bool HaveDisplay(benchmark::State& state) {
  if (HaveDisplay()) return true;
  state.SkipWithError("no display (run under xvfb-run -a)");
  return false;
}

inline WindowSettings HiddenWindow(bool gles = false) {
  WindowSettings w;
  w.hidden = true;
  w.vsync = false;
  w.sound = false;
  w.captureCursor = false;
  w.gles = gles;
  w.renderer.drawToWindow = true;  // as the game plays
  return w;
}

}  // namespace bench_window
