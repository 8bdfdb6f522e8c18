// SDKManager: the root object of the platform layer in the start scene and the game's one entry
// to a rewarded video. One instance (scene singleton); it drops the in-game debug console from
// release builds, names its object "SDKManager" (the scene flow finds "SDKManager/Loading" by
// that path), quits on the back key, and turns the HUD's request for a rewarded video into a
// call on the ad manager.
#pragma once

#include <functional>
#include <string>

#include "framework/core/mono_sigleton.h"

class SDKManager : public MonoSigleton<SDKManager> {
 public:
  static void Describe(engine::FieldBuilder<SDKManager>& f);  // fields as scene files name them
  static constexpr const char* kTypeName = "SDKManager";

  // Name of the in-game debug console's scene object, destroyed at start in release builds.
  std::string debugConsoleName = "IngameDebugConsole";

  // Asks ADManager::_instance for a rewarded video; `cb` (may be empty) runs on each reward the
  // ad manager grants (a completed video, or at once with ads off). No no-reward callback.
  // Without an ad manager nothing is granted and one warning is logged.
  void ShowAd(std::function<void()> cb);

 protected:
  void OnInstanceAwake() override;
  void Start() override;
  void Update() override;  // back key (Escape) quits
};
