#include "app/game_session.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "app/headless_demo.h"
#include "app/options.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/storage/data_dir.h"
#include "engine/storage/player_prefs.h"
#include "engine/storage/save_store.h"
#include "framework/scene/level_mgr.h"
#include "framework/tips/tip_manager.h"
#include "game/register_types.h"
#include "game_data/game_config.h"
#include "game_data/item_config.h"
#include "platform/host/host_contract.h"
#ifdef BURROW_HAS_JNI
#include "platform/jvm_host/jvm_host.h"
#endif

namespace {

// Puts the Java test host over a real VM in the simulator's place (its overlay stays, and
// still applies the market setting, but no call reaches it).
void InstallJavaHost(const DesktopHostSettings& host, const DesktopAdsSettings& ads) {
#ifdef BURROW_HAS_JNI
  JvmHostSettings jvm;
  jvm.ggtype = host.ggtype;
  jvm.languageType = host.languageType;
  jvm.mainActivityClass = host.mainActivityClass;
  jvm.videoOutcome = VideoOutcomeName(ads.video);
  jvm.filesDir = host.filesDir;
  std::string error;
  if (!InstallJvmHost(jvm, error))
    throw std::runtime_error("the Java host did not start: " + error);
#else
  (void)host;
  (void)ads;
  throw std::runtime_error("this build has no JNI: the Java host is not there");
#endif
}

// One line per value, tabs and line ends escaped, flushed at once: a tool reading the lines
// knows what was on disk when the process died.
void ReportSave(bool committed, char kind, std::string_view key, std::string_view value) {
  std::string line = std::string("save\t") + (committed ? "done" : "begin") + "\t" + kind;
  for (const std::string_view part : {key, value}) {
    line += '\t';
    for (const char c : part) {
      if (c == '\t' || c == '\n' || c == '\\') {
        line += '\\';
        line += c == '\t' ? 't' : c == '\n' ? 'n' : '\\';
      } else {
        line += c;
      }
    }
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

void ApplyHostOptions(const Options& options, GameSessionSettings& settings) {
  if (options.adsGgtype) {
    settings.host.ggtype = *options.adsGgtype;
    settings.ads.ggtype = *options.adsGgtype;
  }
  if (options.adsVideo) {
    settings.ads.video = ParseVideoOutcome(*options.adsVideo).value_or(settings.ads.video);
  }
  if (options.market) settings.ads.market = ParseMarket(*options.market);
  settings.ads.visible = AdsVisible(options);
  settings.jvmHost = options.jvmHost;
  settings.android = options.androidPlatform;
}

GameSession::GameSession(GameSessionSettings settings) : settings_(std::move(settings)) {
  if (!std::filesystem::is_directory(settings_.contentDir)) {
    throw std::runtime_error("the content folder " + settings_.contentDir + " does not exist");
  }
  runtime_ = std::make_unique<engine::Runtime>(settings_.contentDir);
  // Off Android the host is simulated: it logs every call, answers its queries from settings and
  // shows the ads it is asked for on an overlay. The Java host over a VM may stand in for it.
  if (!settings_.inMemorySave && settings_.host.filesDir.empty()) {
    settings_.host.filesDir = engine::ResolveDataDir(settings_.dataDir).string();
  }
  host_ = InstallDesktopHost(settings_.host);
  ads_ = InstallDesktopAds(host_, settings_.ads);
  if (settings_.jvmHost) InstallJavaHost(host_->settings(), settings_.ads);
  if (settings_.android) runtime_->app().platform = engine::RuntimePlatform::Android;

  if (settings_.inMemorySave) {
    engine::PlayerPrefs::Install(engine::SaveStore::OpenInMemory());
  } else {
    const std::filesystem::path dataDir = SaveFolder();
    runtime_->app().persistentDataPath = dataDir.string();
    std::unique_ptr<engine::SaveStore> store =
        engine::SaveStore::Open(engine::SaveStoreFile(dataDir));
    // Two games on one save would each keep their own copy and overwrite the other's progress.
    if (store->heldElsewhere()) {
      throw std::runtime_error("another game holds this save (" + store->file().string() +
                               "): close it first, or give this one its own --data-dir");
    }
    if (settings_.reportSaves) store->SetWriteListener(&ReportSave);
    engine::PlayerPrefs::Install(std::move(store));
  }
  if (settings_.seed) runtime_->random().InitState(*settings_.seed);
  // A tip on the desktop stays long enough to read (the phone keeps its 1.5 s).
  TipManager::readableHoldSeconds = TipManager::kDesktopHoldSeconds;

  RegisterGameTypes();
  HeadlessDemo::Register();
  // The game reads both configuration assets without checking: without them it does not start.
  if (ItemConfig::Instance() == nullptr || GameConfig::Instance() == nullptr) {
    throw std::runtime_error("ItemConfig.json or GameConfig.json in " + settings_.contentDir +
                             "/resources is missing or broken");
  }
  std::vector<std::string> build;
  for (const char* name : kBuildScenes)
    build.push_back(SceneFile(name));
  runtime_->scenes().SetBuildList(build);
  loadTime_ = LevelMgr::LoadTime;
}

std::filesystem::path GameSession::SaveFolder() const {
  // A phone keeps the save in the app's internal storage, which only the host knows; a folder
  // given on the command line still wins.
  if (settings_.android && !settings_.dataDir) {
    const std::string hostDir = HostPlayerClass::filesDir();
    if (!hostDir.empty()) {
      std::error_code ec;
      std::filesystem::create_directories(hostDir, ec);
      engine::Log::Info("The save is kept in the host's folder " + hostDir);
      return hostDir;
    }
    engine::Log::Warning("The host gave no folder for the save: the desktop's is used");
  }
  return engine::ResolveDataDir(settings_.dataDir);
}

GameSession::~GameSession() {
  engine::PlayerPrefs::Save();
}

std::string GameSession::SceneFile(const std::string& name) const {
  return (std::filesystem::path(settings_.contentDir) / "scenes" / (name + ".scene.json")).string();
}

void GameSession::Boot() {
  BootScene(SceneFile(kBuildScenes[0]));
}

void GameSession::BootScene(const std::string& file) {
  runtime_->scenes().LoadSceneFileNow(file);
}

void GameSession::Step(double dt) {
  runtime_->Step(dt);
  if (LevelMgr::LoadTime != loadTime_) {  // each completed scene change, once
    loadTime_ = LevelMgr::LoadTime;
    engine::Log::Info("LevelMgr.LoadTime " + loadTime_);
  }
  engine::SaveStore& store = engine::PlayerPrefs::Store();
  store.Poll();  // cheap unless a retry is due
  if (const auto notice = store.TakeNotice(); notice != engine::SaveStore::Notice::None) {
    saveNotice_ = notice;
  }
  // The tip waits for a scene the player plays in (the start scene is a logo and a fade).
  const engine::Scene* scene = runtime_->scenes().GetActiveScene();
  if (saveNotice_ != engine::SaveStore::Notice::None && scene != nullptr &&
      (scene->name() == kBuildScenes[1] || scene->name() == kBuildScenes[2])) {
    const char* tip = saveNotice_ == engine::SaveStore::Notice::KeptAgain ? kSaveKeptTip
                      : store.readOnly()                                  ? kSaveReadOnlyTip
                                                                          : kSaveLaterTip;
    TipManager::Instance()->ShowTips(tip, 3, {});
    saveNotice_ = engine::SaveStore::Notice::None;
  }
}
