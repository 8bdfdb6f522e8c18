// One frame of the cell as the window draws it: gathering the scene for the renderer (CPU only,
// headless), and a whole window frame (game step, 3-D, UI, present) when there is a display.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/game_session.h"
#include "app/window/game_window.h"
#include "engine/render/gl/draw_list.h"
#include "engine/render/graphics_quality.h"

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

bool HaveDisplay(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (display != nullptr && *display != '\0') return true;
  state.SkipWithError("no display (run under xvfb-run -a)");
  return false;
}

WindowSettings HiddenWindow(bool gles) {
  WindowSettings w;
  w.hidden = true;
  w.vsync = false;
  w.sound = false;
  w.captureCursor = false;
  w.gles = gles;
  return w;
}

// A software rasteriser's threads share the machine with everything else: wall time follows the
// machine's load, the CPU time of all threads ("CPU" here) follows the work.
void BM_CellWindowFrame(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  auto session = CellSession();
  engine::QualitySettings::SetLevel(static_cast<engine::GraphicsQuality>(state.range(1)));
  GameWindow window(*session, HiddenWindow(state.range(0) != 0));
  BootCell(*session);
  for (auto _ : state)
    window.Frame(1.0 / 60.0);
  state.counters["drawCalls"] = window.renderer().stats().drawCalls;
  state.counters["objects"] = window.renderer().stats().objects;
  state.counters["visible"] = window.renderer().stats().visible;
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CellWindowFrame)
    ->ArgNames({"gles", "quality"})
    ->Args({0, 2})
    ->Args({1, 2})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The floor under a window frame: the same window with no scene, so a frame is the clear, the
// copy to the window and the buffer swap.
void BM_WindowClearPresent(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  auto session = CellSession();
  GameWindow window(*session, HiddenWindow(false));
  for (auto _ : state)
    window.Frame(1.0 / 60.0);
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WindowClearPresent)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// From nothing to the cell's first frame on screen: the session, the window and its context,
// the programs, the scene's load and the first frame.
void BM_WindowStartToFirstFrame(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  for (auto _ : state) {
    auto session = CellSession();
    auto window = std::make_unique<GameWindow>(*session, HiddenWindow(false));
    session->BootScene(session->SceneFile("cell"));
    window->Frame(1.0 / 60.0);
    state.PauseTiming();  // closing is outside the figure
    window.reset();
    session.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WindowStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
