// One frame of the cell as the window draws it: gathering the scene for the renderer (CPU only,
// headless), and a whole window frame (game step, 3-D, UI, present) when there is a display.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/game_session.h"
#include "app/window/game_window.h"
#include "bench_window.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/gl/draw_list.h"
#include "engine/render/gl/renderer.h"
#include "engine/render/graphics_quality.h"
#include "engine/storage/player_prefs.h"
#include "game/hud/cell_guide.h"
#include "game_data/game_data.h"

namespace {

using bench_window::HaveDisplay;
using bench_window::HiddenWindow;

std::unique_ptr<GameSession> CellSession() {
  return std::make_unique<GameSession>(bench_window::SessionSettings());
}

// The cell as a player finds it on a later visit (`guide` false) or on the first, with the
// guide's mask over two thirds of the screen.
void BootCell(GameSession& session, bool guide = false) {
  if (!guide)
    engine::PlayerPrefs::SetInt(std::string(GameData::kGuideStepKey), CellGuide::kDoneStep);
  session.BootScene(session.SceneFile("cell"));
  for (int i = 0; i < 10; ++i)  // the dig site is built when the scene starts
    session.Step(1.0 / 60.0);
}

// A window's first frames pay for compiling: the driver builds its shaders for each state they
// meet (seconds on a software rasteriser whose shader cache is empty, as on a fresh machine).
// Without these frames a cold run times only the first frame, once, and calls it the frame's
// cost. The cost to the first frame is the start row's.
void WarmUp(GameWindow& window) {
  for (int i = 0; i < 30; ++i)
    window.Frame(1.0 / 60.0);
}

// cached: 0 every frame walks the scenes, 1 the renderer's way (the last walk reused while the
// scene's structure is unchanged, as in a still or moving cell).
void BM_GatherCellDrawList(benchmark::State& state) {
  auto session = CellSession();
  BootCell(*session);
  engine::DrawListCache cache;
  engine::DrawListCache* use = state.range(0) != 0 ? &cache : nullptr;
  int objects = 0;
  for (auto _ : state) {
    const engine::DrawList dl = engine::CollectDrawList(session->runtime(), use);
    objects = dl.objectCount;
    benchmark::DoNotOptimize(objects);
  }
  state.counters["objects"] = objects;
}
BENCHMARK(BM_GatherCellDrawList)->ArgName("cached")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A software rasteriser's threads share the machine with everything else: wall time follows the
// machine's load, the CPU time of all threads ("CPU" here) follows the work.
void BM_CellWindowFrame(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  auto session = CellSession();
  engine::QualitySettings::SetLevel(static_cast<engine::GraphicsQuality>(state.range(1)));
  GameWindow window(*session, HiddenWindow(state.range(0) != 0));
  BootCell(*session, state.range(2) != 0);
  WarmUp(window);
  for (auto _ : state)
    window.Frame(1.0 / 60.0);
  state.counters["toWindow"] = window.renderer().stats().toWindow ? 1 : 0;
  state.counters["drawCalls"] = window.renderer().stats().drawCalls;
  state.counters["objects"] = window.renderer().stats().objects;
  state.counters["visible"] = window.renderer().stats().visible;
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CellWindowFrame)
    ->ArgNames({"gles", "quality", "guide"})
    ->Args({0, 2, 0})
    ->Args({1, 2, 0})
    ->Args({0, 1, 0})
    ->Args({0, 0, 0})
    ->Args({0, 2, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The shadow's cost in the same frame at the high quality. shadow: 0 the lamp's shadow map kept
// (nothing in it moves, the usual frame), 1 drawn again every frame (the table is nudged each
// frame, as when the guard walks or a block breaks), 2 no shadow at all (the baseline: the same
// frame without the shadow's work), 3 kept, one look-up a pixel instead of two.
void BM_CellWindowFrameShadow(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  const auto mode = state.range(0);
  auto session = CellSession();
  engine::QualitySettings::SetLevel(engine::GraphicsQuality::High);
  WindowSettings w = HiddenWindow(false);
  if (mode == 2) w.renderer.shadowMapSize = 0;
  if (mode == 3) w.renderer.softShadows = false;
  GameWindow window(*session, w);
  BootCell(*session);
  WarmUp(window);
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
  state.counters["shadowPasses"] =
      benchmark::Counter(shadowPasses, benchmark::Counter::kAvgIterations);
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CellWindowFrameShadow)
    ->ArgName("shadow")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The floor under a window frame: the same window with no scene, so a frame is the clear, the
// copy to the window and the buffer swap.
void BM_WindowClearPresent(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  auto session = CellSession();
  GameWindow window(*session, HiddenWindow(false));
  WarmUp(window);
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
void BM_WindowStartToFirstCellFrame(benchmark::State& state) {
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
BENCHMARK(BM_WindowStartToFirstCellFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

}  // namespace
