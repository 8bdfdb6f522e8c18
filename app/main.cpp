// The burrow executable. With a display (and without --headless) it opens the game's window;
// otherwise every run is headless: a fixed step of 1/60 s, the engine log on the console.
// Without --scene it runs the game: the build list start (0), home (1), cell (2), beginning with
// the start scene, whose loader fades into the scene of the saved level. --scene runs one scene
// file alone (the demo, a test scene), or, given a bare name (--scene adtest), the scene of that
// name in the content folder. --screenshot needs the window.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <memory>
#include <optional>

#include "app/content_dir.h"
#include "app/game_session.h"
#include "app/options.h"
#include "app/scenario/runner.h"
#include "app/version.h"
#include "app/window/game_window.h"
#include "engine/core/content_error.h"
#include "engine/core/log.h"
#include "engine/render/graphics_quality.h"
#include "game_data/game_config.h"

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kDefaultFrames = 600;

bool HasDisplay() {
  for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(var);
    if (v != nullptr && *v != '\0') return true;
  }
  return false;
}

// The content folder, or nullopt after saying where it was looked for.
std::optional<std::string> ContentDir(const Options& o, const char* argv0) {
  ContentLookup lookup;
  lookup.given = o.contentDir;
  if (const char* env = std::getenv("BURROW_CONTENT_DIR"); env != nullptr && *env != '\0') {
    lookup.env = env;
  }
  lookup.executable = ExecutablePath(argv0);
  lookup.buildTree = BURROW_CONTENT_DIR;
  lookup.installed = BURROW_INSTALLED_CONTENT_DIR;
  std::vector<std::filesystem::path> tried;
  if (std::optional<std::filesystem::path> dir = FindContentDir(lookup, tried)) {
    return dir->string();
  }
  std::fputs("burrow: can't find the game's content; looked in:\n", stderr);
  for (const std::filesystem::path& p : tried)
    std::fprintf(stderr, "  %s\n", p.c_str());
  std::fputs("Pass the folder with --content DIR (or BURROW_CONTENT_DIR).\n", stderr);
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const std::optional<Options> parsed =
      ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!parsed) {
    std::fprintf(stderr, "burrow: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  const Options& opt = *parsed;
  if (opt.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (opt.version) {
    std::fputs(VersionText().c_str(), stdout);
    return 0;
  }
  const std::optional<std::string> content = ContentDir(opt, argc > 0 ? argv[0] : nullptr);
  if (!content) return 1;
  if (opt.window && !opt.scenario) {
    std::fputs("burrow: --window plays a scenario in the window: give --scenario FILE too\n",
               stderr);
    return 2;
  }
  if (opt.window && !HasDisplay()) {
    std::fputs("burrow: --window needs a display: run it on a desktop, or under xvfb-run -a\n",
               stderr);
    return 1;
  }
  // Scripted: headless, or in the window with --window.
  if (opt.scenario) return scenario::RunScenarioFile(opt, *content);

  engine::Log::AddSink(&engine::Log::PrintToConsole);
  engine::Log::Info("Content from " + *content);
  GameSessionSettings settings;
  settings.contentDir = *content;
  settings.dataDir = opt.dataDir;
  settings.seed = opt.seed;
  settings.reportSaves = opt.reportSaves;
  ApplyHostOptions(opt, settings);

  std::unique_ptr<GameSession> session;
  try {
    session = std::make_unique<GameSession>(settings);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "burrow: can't start, %s\n", e.what());
    return 1;
  }
  // A development run of a release build: the loaded settings say so for the whole run (the
  // game never unloads its configuration).
  if (opt.debugOverlay) GameConfig::Instance()->isRelease = false;
  // Saved like the player's own choice, so later runs keep it.
  if (opt.quality) engine::QualitySettings::SetLevel(*engine::QualitySettings::Parse(*opt.quality));

  // A bare name ("adtest") is a scene of the content folder; anything else is a file path.
  std::string scene = session->SceneFile(GameSession::kBuildScenes[0]);
  if (opt.scene) {
    const std::filesystem::path given(*opt.scene);
    const bool bareName = !given.has_parent_path() && !given.has_extension();
    scene = bareName ? session->SceneFile(*opt.scene) : *opt.scene;
  }
  const bool windowed = !opt.headless && HasDisplay();
  if (opt.screenshot && !windowed) {
    std::fprintf(stderr,
                 "burrow: --screenshot needs the window: run it on a desktop, or under xvfb-run "
                 "without --headless\n");
    return 2;
  }
  if (!opt.scene && !opt.headless && !windowed) {
    std::puts(
        "No display found: running the game headless. Burrow's window needs a desktop with a "
        "display.");
  }
  // The window goes first: sound is set up before the first scene plays anything.
  std::unique_ptr<GameWindow> window;
  if (windowed) {
    try {
      WindowSettings w;
      w.gles = opt.gles;
      // A screenshot reads the last picture after the buffers swap: kept off screen for it.
      w.renderer.drawToWindow = !opt.screenshot;
      w.autoQuality = !opt.screenshot;  // a picture shows the chosen (or the full) quality
      window = std::make_unique<GameWindow>(*session, w);
    } catch (const std::exception& e) {
      if (opt.screenshot) {
        std::fprintf(stderr, "burrow: can't open the window, %s\n", e.what());
        return 1;
      }
      std::printf("Burrow can't open its window (%s): running headless instead.\n", e.what());
    }
  }

  try {
    session->BootScene(scene);
  } catch (const engine::ContentError& e) {
    engine::Log::Error(e.what());
    std::fprintf(stderr, "burrow: can't start, the scene %s could not be loaded\n", scene.c_str());
    return 1;
  }

  if (window) {
    int code = 0;
    if (opt.screenshot) {
      std::string why;
      if (!window->RunUntilScreenshot(opt.screenshotAt.value_or(1.0), *opt.screenshot, why)) {
        std::fprintf(stderr, "burrow: %s\n", why.c_str());
        code = 1;
      } else {
        engine::Log::Info("Screenshot written to " + *opt.screenshot);
      }
    } else {
      window->Run(opt.frames);
    }
    window.reset();  // sound and the window go while the runtime still stands
    return code;
  }

  const int frames = opt.frames.value_or(kDefaultFrames);
  int stepped = 0;
  while (stepped < frames && !session->runtime().app().quitRequested) {
    session->Step(kStep);
    ++stepped;
  }
  engine::Log::Info("Headless run finished after " + std::to_string(stepped) + " frames");
  return 0;
}
