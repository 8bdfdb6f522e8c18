// DesktopHost: the Android host as the game meets it off Android. It serves every Java bridge
// call at once (it never blocks and never waits for another thread), writes each call as one line
// of the engine log, answers the activity's "getGGtype" and "getLanguageType" from its settings
// and every other integer query with 0, answers the activity's "getFilesDir" with a file at its
// filesDir setting, runs a runnable argument ("runOnUiThread") at once, and sends the game
// nothing unless told to: tests and scenario scripts make it send a host message with
// SendToGame.
//
// Calls to the main activity class that the host contract does not know, or that carry the wrong
// arguments, are still served but logged as warnings, so a misspelt operation shows up.
//
//   auto host = InstallDesktopHost({.ggtype = 1});
//   host->SendToGame("ADManager", "onVideoComplete", "");
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/android/java_bridge.h"
#include "platform/host/host_contract.h"

struct DesktopHostSettings {
  std::int32_t ggtype = 0;        // the activity's "getGGtype": 0 = no ads, 1..3 pacing class
  std::int32_t languageType = 0;  // the activity's "getLanguageType": 1 Chinese, 2 English
  // The class the ad manager's static calls go to (its `calssl`).
  std::string mainActivityClass = std::string(host_contract::kHostMainActivity);
  // The activity's getFilesDir().getAbsolutePath(), the save's folder on a phone; empty: none.
  std::string filesDir = {};
};

class DesktopHost : public engine::JavaHost {
 public:
  // Told of every static call after it is logged; the ad simulation listens here. Runs on the
  // calling thread, outside the host's lock.
  using StaticCallObserver =
      std::function<void(const std::string& className, const std::string& method,
                         const std::vector<engine::JavaArg>&)>;

  explicit DesktopHost(DesktopHostSettings settings = {});

  DesktopHostSettings settings() const;
  void SetGGtype(std::int32_t ggtype);
  void SetLanguageType(std::int32_t languageType);
  void SetStaticCallObserver(StaticCallObserver observer);

  // Queues a host message for the current runtime (delivered in the next frame's input step)
  // and logs it. Main thread, like every runtime call.
  void SendToGame(const std::string& objectName, const std::string& method,
                  const std::string& text) const;

  // --- engine::JavaHost ---
  engine::JavaValue CallStatic(const std::string& className, const std::string& method,
                               const std::vector<engine::JavaArg>& args,
                               engine::JavaType result) override;
  engine::JavaValue GetStatic(const std::string& className, const std::string& field,
                              engine::JavaType type) override;
  engine::JavaValue Call(const engine::AndroidJavaObject& target, const std::string& method,
                         const std::vector<engine::JavaArg>& args,
                         engine::JavaType result) override;
  engine::AndroidJavaObject NewObject(const std::string& className,
                                      const std::vector<engine::JavaArg>& args) override;

 private:
  mutable std::mutex mutex_;  // bridge calls may come from any thread
  DesktopHostSettings settings_;
  StaticCallObserver observer_;
  std::shared_ptr<engine::JavaObjectHandle> activity_;  // HostPlayerClass.currentActivity
  std::shared_ptr<engine::JavaObjectHandle> files_;     // its getFilesDir()
};

// Makes a desktop host the process's Java host and returns it (for SendToGame and settings).
std::shared_ptr<DesktopHost> InstallDesktopHost(DesktopHostSettings settings = {});
