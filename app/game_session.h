// One run of the game, whichever driver steps it: the engine runtime over a content folder, the
// save store, the registered types, the simulated host with its ads, the build list. The
// headless driver, the window and the scenario runner all start the game through it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/runtime.h"
#include "platform/desktop_host/desktop_ads.h"
#include "platform/desktop_host/desktop_host.h"

struct GameSessionSettings {
  std::string contentDir;                  // scenes/ and resources/
  std::optional<std::string> dataDir;      // the save folder; see engine/storage/data_dir.h
  bool inMemorySave = false;               // a throw-away save (scenarios, tests)
  std::optional<unsigned long long> seed;  // the random generator's seed
  DesktopHostSettings host;                // the simulated host's answers
  DesktopAdsSettings ads;                  // the simulated ads
  bool jvmHost = false;  // the Java test host over a real VM instead of the C++ simulator
  bool android = false;  // the phone's paths: RuntimePlatform::Android
};

struct Options;
// The simulated host's answers and ads as the command line asks.
void ApplyHostOptions(const Options& options, GameSessionSettings& settings);

class GameSession {
 public:
  // Makes the runtime current, installs the save store and the host, registers every type.
  // Throws std::runtime_error with a plain message when the game can't start (no content folder,
  // a configuration asset missing or broken).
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

  // One frame of `dt` seconds; logs "LevelMgr.LoadTime …" once per completed scene change.
  void Step(double dt);

 private:
  std::filesystem::path SaveFolder() const;

  GameSessionSettings settings_;
  std::unique_ptr<engine::Runtime> runtime_;
  std::shared_ptr<DesktopHost> host_;
  std::shared_ptr<DesktopAds> ads_;
  std::string loadTime_;
};
