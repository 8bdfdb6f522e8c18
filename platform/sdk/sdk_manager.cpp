/*
 * Runs the start scene's platform root and passes reward requests on to the ad manager. Waking
 * settles the scene objects before Start and the per-frame key check run. ShowAd keeps no state,
 * so the ad manager is looked up again on each request.
 */
#include "platform/sdk/sdk_manager.h"

#include <utility>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "game_data/game_config.h"
#include "platform/ads/ad_manager.h"

void SDKManager::OnInstanceAwake() {
  const GameConfig* config = GameConfig::Instance();
  // An empty name skips the search, and a missing configuration counts as a non-release build, so
  // the console stays.
  if (config != nullptr && config->isRelease && !debugConsoleName.empty()) {
    if (engine::GameObject* console = engine::GameObject::Find(debugConsoleName)) {
      engine::Object::Destroy(console);
    }
  }
  gameObject()->SetName(kTypeName);
}

void SDKManager::Start() {
  GameConfig::Instance();  // loads the build settings if nothing has yet
}

void SDKManager::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) engine::Application::Quit();
}

void SDKManager::ShowAd(std::function<void()> cb) {
  ADManager* ads = ADManager::_instance.get();
  if (ads == nullptr) {
    // No ad layer in this run: nothing can be watched, so nothing is granted.
    engine::Log::Warning("SDKManager: no ADManager, the rewarded video is not shown");
    return;
  }
  ads->showVideo(
      [cb = std::move(cb)] {
        // Calling an empty std::function throws, so a request without a callback is checked here.
        if (cb) cb();
      },
      {});
}

// --- fields ---

void SDKManager::Describe(engine::FieldBuilder<SDKManager>& f) {
  f("debugConsoleName", &SDKManager::debugConsoleName);
}
