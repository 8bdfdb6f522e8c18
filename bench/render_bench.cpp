// One frame of the cell as the window draws it: gathering the scene for the renderer (CPU only,
// headless), and a whole window frame (game step, 3-D, UI, present) when there is a display.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/game_session.h"
#include "app/window/game_window.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/gl/draw_list.h"
#include "engine/render/gl/renderer.h"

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

// A whole window frame of the cell at 1280 x 720. shadow: 0 the lamp's shadow map kept (nothing
// in it moves, the usual frame), 1 drawn again every frame (the table is nudged each frame, as
// when the guard walks or a block breaks), 2 no shadows at all (the low quality; the baseline of
// the same frame without the shadow's cost), 3 kept, one look-up a pixel instead of four.
void BM_CellWindowFrame(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    state.SkipWithError("no display (run under xvfb-run -a)");
    return;
  }
  const auto mode = state.range(0);
  auto session = CellSession();
  WindowSettings w;
  w.hidden = true;
  w.vsync = false;
  w.sound = false;
  w.captureCursor = false;
  if (mode == 2) w.renderer.shadowMapSize = 0;
  if (mode == 3) w.renderer.softShadows = false;
  GameWindow window(*session, w);
  BootCell(*session);
  engine::Transform* table = engine::GameObject::Find("Cell/桌子")->transform();
  const engine::Vec3 at = table->position();
  int shadowPasses = 0;
  float nudge = 0.001f;
  for (auto _ : state) {
    if (mode == 1) {
      nudge = -nudge;
      table->SetPosition(at + engine::Vec3(nudge, 0, 0));
    }
    window.Frame(1.0 / 60.0);
    shadowPasses += window.renderer().stats().shadowPasses;
  }
  state.counters["drawCalls"] = window.renderer().stats().drawCalls;
  state.counters["objects"] = window.renderer().stats().objects;
  state.counters["shadowPasses"] =
      benchmark::Counter(shadowPasses, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CellWindowFrame)
    ->ArgName("shadow")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
