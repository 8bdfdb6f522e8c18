// The window's figures: the game's start to its first frame on screen, and the windowed process's
// resident memory, both in a hidden 1280x720 window (under xvfb-run without a display; `make
// bench` does that itself). The windowed frame of the cell is BM_CellWindowFrame
// (render_bench.cpp); its row is here with the others of the window.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/game_session.h"
#include "app/window/game_window.h"
#include "bench_table.h"
#include "bench_window.h"

namespace {

using bench_window::HaveDisplay;
using bench_window::HiddenWindow;
using bench_window::SessionSettings;

// As the game starts with a window: the session (runtime, save store, host, types), the window
// and its GL context, the start scene, and its first frame drawn and presented. The process's own
// start (loading the binary) is not in it; the first run also pays the one-time loads the later
// ones find cached (fonts, shaders in the driver), so its figure is the min's opposite end.
void BM_WindowStartToFirstFrame(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  for (auto _ : state) {
    auto session = std::make_unique<GameSession>(SessionSettings());
    auto window = std::make_unique<GameWindow>(*session, HiddenWindow());
    session->Boot();
    window->Frame(1.0 / 60.0);
    state.PauseTiming();
    window.reset();
    session.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WindowStartToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CellWindowedRss(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  bench_table::MeasureChildRss(state, "--burrow-rss-child-window");
}
BENCHMARK(BM_CellWindowedRss)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCH_TABLE_ROW({50, "windowed 1280x720 frame of the cell (120 fps = 8.33 ms)",
                 "BM_CellWindowFrame/gles:0/quality:2/guide:0", "", 1000.0 / 120.0, "ms", ""});
BENCH_TABLE_ROW({50, "  the same on the first visit, under the guide's mask",
                 "BM_CellWindowFrame/gles:0/quality:2/guide:1", "", 1000.0 / 120.0, "ms", ""});
BENCH_TABLE_ROW({50, "  at medium, the default on a software renderer",
                 "BM_CellWindowFrame/gles:0/quality:1/guide:0", "", 1000.0 / 120.0, "ms", ""});
BENCH_TABLE_ROW({50, "  windowed frame at the low quality",
                 "BM_CellWindowFrame/gles:0/quality:0/guide:0", "", 1000.0 / 120.0, "ms", ""});
BENCH_TABLE_ROW({51, "windowed start to first frame (session, window, start scene)",
                 "BM_WindowStartToFirstFrame", "", 300.0, "ms", ""});
BENCH_TABLE_ROW({61, "RSS windowed (cell booted, 60 frames)", "BM_CellWindowedRss", "", 200.0, "MB",
                 "MB"});

}  // namespace

// The child of BM_CellWindowedRss; bench_main.cpp calls it before parsing benchmark flags.
int WindowRssChildMain() {
  auto session = std::make_unique<GameSession>(SessionSettings());
  {
    GameWindow window(*session, HiddenWindow());
    session->BootScene(session->SceneFile("cell"));
    for (int i = 0; i < 60; ++i)
      window.Frame(1.0 / 60.0);
    bench_table::PrintOwnRss();
  }
  return 0;
}
