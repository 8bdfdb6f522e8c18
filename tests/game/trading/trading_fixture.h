// Shared set-up of the trading tests: a runtime on the shipped content (catalogue, tip template,
// sounds), a fresh in-memory save per test unless a test opens a file, panel and widget
// builders, and readers for the sounds played, the tips showing and "ChangeHovel" broadcasts.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "framework/audio/audio_mgr.h"
#include "framework/core/messenger.h"
#include "framework/core/pool_manager.h"
#include "framework/registries/prefab_manager.h"
#include "framework/tips/tip_manager.h"
#include "game/register_types.h"
#include "platform/ads/ad_manager.h"
#include "platform/desktop_host/desktop_host.h"
#include "tests/game/shared_game_state.h"
#include "tests/game/showing_tips.h"

namespace trading_test {

using engine::GameObject;

class TradingTest : public ::testing::Test {
 protected:
  TradingTest() {
    game_testing::ResetSharedGameState();
    RegisterGameTypes();
    PrefabManager::loadPrefab(PrefabManager::Ui, PrefabManager::Ui);
    AudioMgr::releaseAllAsset();
    GameObject* tpl = engine::Resources::Load<GameObject>("Services/AudioMgr");
    EXPECT_NE(tpl, nullptr);
    if (tpl != nullptr) engine::Instantiate(tpl);
    Messenger::AddListener<int>("ChangeHovel", [this](int id) { changes.push_back(id); });
  }
  ~TradingTest() override {
    rt.reset();
    engine::SetJavaHost(nullptr);
    AudioMgr::releaseAllAsset();
    game_testing::ResetSharedGameState();
  }

  // A hidden panel `name` with its group and its body as a child, as the HUD holds them.
  template <class P>
  P* MakePanel(const std::string& name, engine::Transform* parent = nullptr) {
    GameObject* root = GameObject::Create(name, parent);
    root->SetActive(false);
    auto* panel = root->AddComponent<P>();
    panel->canvasGroup = root->AddComponent<engine::CanvasGroup>();
    panel->target = GameObject::Create("Body", root->transform())->transform();
    return panel;
  }
  static engine::Button* MakeButton(const std::string& name, engine::Transform* parent) {
    return GameObject::Create(name, parent)->AddComponent<engine::Button>();
  }
  static engine::Text* MakeText(const std::string& name, engine::Transform* parent) {
    return GameObject::Create(name, parent)->AddComponent<engine::Text>();
  }
  static bool Shown(const engine::Component* c) { return c->gameObject()->activeSelf(); }

  // The start scene's ad manager on a desktop host (an overseas build: interstitials at most
  // one a second); `interstitials` counts those asked of the host.
  void PlaceAdManager() {
    host = InstallDesktopHost({.ggtype = 3});
    host->SetStaticCallObserver(
        [this](const std::string&, const std::string& method, const std::vector<engine::JavaArg>&) {
          if (method == "showInsert") ++interstitials;
        });
    auto* ads = GameObject::Create("ADManager")->AddComponent<ADManager>();
    ads->hasInsert_Seconds = false;  // no interstitials of its own
  }

  void Frame(int n = 1) { rt->StepFrames(n, 1.0 / 60.0); }
  void Seconds(float s) { Frame(static_cast<int>(s * 60.0f + 0.5f)); }

  engine::NullAudioBackend& audio() { return *engine::AudioSystem::Get().nullBackend(); }
  std::vector<std::string> Played() {
    std::vector<std::string> out;
    for (const engine::AudioRecord& r : audio().played())
      out.push_back(r.clip);
    return out;
  }
  // Texts of the floating tips showing now.
  std::vector<std::string> Tips() { return game_testing::ShowingTips(); }

  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(BURROW_CONTENT_DIR);
  std::vector<int> changes;  // "ChangeHovel" payloads, in order
  std::shared_ptr<DesktopHost> host;
  int interstitials = 0;
};

}  // namespace trading_test
