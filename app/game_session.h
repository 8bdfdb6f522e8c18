// One run of the game, whichever driver steps it: the engine runtime over a content folder, the
// save store, the registered types, the simulated host with its ads, the build list. The
// headless driver, the window and the scenario runner all start the game through it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/runtime.h"
#include "engine/storage/save_store.h"
#include "platform/desktop_host/desktop_ads.h"
#include "platform/desktop_host/desktop_host.h"

struct GameSessionSettings {
  std::string contentDir;                  // scenes/ and resources/
  std::optional<std::string> dataDir;      // the save folder; see engine/storage/data_dir.h
  bool inMemorySave = false;               // a throw-away save (scenarios, tests)
  std::optional<unsigned long long> seed;  // the random generator's seed
  DesktopHostSettings host;                // the simulated host's answers
  DesktopAdsSettings ads;                  // the simulated ads
  bool jvmHost = false;      // the Java test host over a real VM instead of the C++ simulator
  bool android = false;      // the phone's paths: RuntimePlatform::Android
  bool reportSaves = false;  // print every write of the save (--report-saves)
};

struct Options;
// The simulated host's answers and ads as the command line asks.
void ApplyHostOptions(const Options& options, GameSessionSettings& settings);

class GameSession {
 public:
  // Makes the runtime current, installs the save store and the host, registers every type.
  // Throws std::runtime_error with a plain message when the game can't start (no content folder,
  // a configuration asset missing or broken, another game holding the save).
  explicit GameSession(GameSessionSettings settings);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  engine::Runtime& runtime() { return *runtime_; }
  DesktopHost& host() { return *host_; }
  DesktopAds& ads() { return *ads_; }
  const GameSessionSettings& settings() const { return settings_; }

  // The build list: start (0), home (1), cell (2).
  static constexpr const char* kBuildScenes[] = {"start", "home", "cell"};
  std::string SceneFile(const std::string& name) const;

  // Loads the start scene now, as the game starts; or any scene file alone (the demo, a test
  // scene). Throws engine::ContentError when the file can't be loaded.
  void Boot();
  void BootScene(const std::string& file);

  // One frame of `dt` seconds; logs "LevelMgr.LoadTime …" once per completed scene change, gives
  // the save store its retry and shows what it has to tell the player as a tip.
  void Step(double dt);

  // The tips for what the save store tells the player.
  static constexpr const char* kSaveReadOnlyTip = "存档只能读取，本次的进度不会保存";
  static constexpr const char* kSaveLaterTip = "存档暂时无法写入，进度会在可以写入时自动保存";
  static constexpr const char* kSaveKeptTip = "存档恢复写入，进度已保存";

 private:
  std::filesystem::path SaveFolder() const;

  GameSessionSettings settings_;
  std::unique_ptr<engine::Runtime> runtime_;
  std::shared_ptr<DesktopHost> host_;
  std::shared_ptr<DesktopAds> ads_;
  std::string loadTime_;
  engine::SaveStore::Notice saveNotice_ = engine::SaveStore::Notice::None;
};
