// The burrow executable. Until the windowed driver lands every run is headless: a fixed step of
// 1/60 s, the engine log on the console. Without --scene it runs the game: the build list
// start (0), home (1), cell (2), beginning with the start scene, whose loader fades into the
// scene of the saved level. --scene runs one scene file alone (the demo, a test scene).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/headless_demo.h"
#include "app/options.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/data/content_error.h"
#include "engine/storage/data_dir.h"
#include "engine/storage/player_prefs.h"
#include "engine/storage/save_store.h"
#include "framework/scene/level_mgr.h"
#include "game/data/game_config.h"
#include "game/data/item_config.h"
#include "game/register_types.h"
#include "platform/desktop_host/desktop_ads.h"
#include "platform/desktop_host/desktop_host.h"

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

std::string ContentDir(const Options& o) {
  if (o.contentDir) return *o.contentDir;
  if (const char* env = std::getenv("BURROW_CONTENT_DIR"); env != nullptr && *env != '\0') {
    return env;
  }
  return BURROW_CONTENT_DIR;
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

  engine::Log::AddSink(&engine::Log::PrintToConsole);
  const std::string content = ContentDir(opt);
  if (!std::filesystem::is_directory(content)) {
    std::fprintf(stderr, "burrow: the content folder %s does not exist\n", content.c_str());
    return 2;
  }
  engine::Runtime rt(content);
  const std::filesystem::path data_dir = engine::ResolveDataDir(opt.dataDir);
  rt.app().persistentDataPath = data_dir.string();
  engine::PlayerPrefs::Install(engine::SaveStore::Open(engine::SaveStoreFile(data_dir)));
  if (opt.seed) rt.random().InitState(*opt.seed);

  RegisterGameTypes();
  HeadlessDemo::Register();
  // Off Android the host is simulated: it logs every call, answers its queries from settings and
  // shows the ads it is asked for on an overlay.
  DesktopHostSettings hostSettings;
  if (opt.adsGgtype) hostSettings.ggtype = *opt.adsGgtype;
  const std::shared_ptr<DesktopHost> host = InstallDesktopHost(hostSettings);
  DesktopAdsSettings adSettings;
  if (opt.adsVideo) adSettings.video = ParseVideoOutcome(*opt.adsVideo).value_or(adSettings.video);
  if (opt.adsGgtype) adSettings.ggtype = *opt.adsGgtype;
  if (opt.market) adSettings.market = ParseMarket(*opt.market);
  InstallDesktopAds(host, adSettings);
  // The game reads both configuration assets without checking: without them it does not start.
  if (ItemConfig::Instance() == nullptr || GameConfig::Instance() == nullptr) {
    std::fprintf(stderr,
                 "burrow: can't start, ItemConfig.json or GameConfig.json in %s/resources is "
                 "missing or broken\n",
                 content.c_str());
    return 1;
  }

  std::string scene = opt.scene.value_or("");
  if (scene.empty()) {
    const std::filesystem::path scenes = std::filesystem::path(content) / "scenes";
    std::vector<std::string> build;
    for (const char* name : {"start", "home", "cell"}) {
      build.push_back((scenes / (std::string(name) + ".scene.json")).string());
    }
    rt.scenes().SetBuildList(build);
    scene = build.front();
    if (!opt.headless && HasDisplay()) {
      std::puts("Burrow's window is not built yet: running the game headless instead.");
    } else if (!opt.headless) {
      std::puts(
          "No display found: running the game headless. Burrow's window needs a desktop with a "
          "display.");
    }
  }

  try {
    rt.scenes().LoadSceneFileNow(scene);
  } catch (const engine::ContentError& e) {
    engine::Log::Error(e.what());
    std::fprintf(stderr, "burrow: can't start, the scene %s could not be loaded\n", scene.c_str());
    return 1;
  }

  const int frames = opt.frames.value_or(kDefaultFrames);
  int stepped = 0;
  std::string loadTime = LevelMgr::LoadTime;
  while (stepped < frames && !rt.app().quitRequested) {
    rt.Step(kStep);
    ++stepped;
    if (LevelMgr::LoadTime != loadTime) {  // each completed scene change, once
      loadTime = LevelMgr::LoadTime;
      engine::Log::Info("LevelMgr.LoadTime " + loadTime);
    }
  }
  engine::PlayerPrefs::Save();
  engine::Log::Info("Headless run finished after " + std::to_string(stepped) + " frames");
  return 0;
}
