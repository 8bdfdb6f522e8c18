// One frame of the cell as the window draws it: gathering the scene for the renderer (CPU only,
// headless), and a whole window frame (game step, 3-D, UI, present) when there is a display.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/game_session.h"
#include "app/window/game_window.h"
#include "engine/render/gl/draw_list.h"

namespace {

std::unique_ptr<GameSession> CellSession() {
  GameSessionSettings s;
  s.contentDir = BURROW_CONTENT_DIR;
  s.inMemorySave = true;
  s.seed = 1;
  auto session = std::make_unique<GameSession>(s);
  return session;
}

void BootCell(GameSession& session) {
  session.BootScene(session.SceneFile("cell"));
  for (int i = 0; i < 10; ++i)  // the dig site is built when the scene starts
    session.Step(1.0 / 60.0);
}

void BM_GatherCellDrawList(benchmark::State& state) {
  auto session = CellSession();
  BootCell(*session);
  int objects = 0;
  for (auto _ : state) {
    const engine::DrawList dl = engine::CollectDrawList(session->runtime());
    objects = dl.objectCount;
    benchmark::DoNotOptimize(objects);
  }
  state.counters["objects"] = objects;
}
BENCHMARK(BM_GatherCellDrawList)->Unit(benchmark::kMicrosecond);

void BM_CellWindowFrame(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    state.SkipWithError("no display (run under xvfb-run -a)");
    return;
  }
  auto session = CellSession();
  WindowSettings w;
  w.hidden = true;
  w.vsync = false;
  w.sound = false;
  w.captureCursor = false;
  GameWindow window(*session, w);
  BootCell(*session);
  for (auto _ : state)
    window.Frame(1.0 / 60.0);
  state.counters["drawCalls"] = window.renderer().stats().drawCalls;
  state.counters["objects"] = window.renderer().stats().objects;
}
BENCHMARK(BM_CellWindowFrame)->Unit(benchmark::kMillisecond);

}  // namespace
