// The start screen in code: a fresh save store, the shipped sound service (its null back end
// records what plays), a canvas with the settings panel (its two switches, title and close
// buttons, hidden logo) and the main panel's two buttons, and UiManager holding both panels.
// The desktop host records every static host call.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/android/java_bridge.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "framework/audio/audio_mgr.h"
#include "framework/register_types.h"
#include "framework/scene/level_mgr.h"
#include "framework/scene/ui_manager.h"
#include "platform/ads/ad_manager.h"
#include "platform/desktop_host/desktop_host.h"
#include "platform/register_types.h"
#include "ui/panels/main_panel.h"
#include "ui/panels/setting_panel.h"
#include "ui/register_types.h"

class MenuFixture : public ::testing::Test {
 protected:
  MenuFixture() {
    engine::PlayerPrefs::Install(nullptr);  // empty store: both channels playing
    RegisterFrameworkTypes();
    RegisterPlatformTypes();
    RegisterPanelTypes();
    LevelMgr::ResetForTests();
    host = InstallDesktopHost();
    host->SetStaticCallObserver(
        [this](const std::string&, const std::string& method, const std::vector<engine::JavaArg>&) {
          calls.push_back(method);
        });
    audio = engine::Instantiate(engine::Resources::Load<engine::GameObject>("Services/AudioMgr"))
                ->GetComponent<AudioMgr>();
  }
  ~MenuFixture() override {
    rt.reset();
    engine::SetJavaHost(nullptr);
    engine::PlayerPrefs::Install(nullptr);
    LevelMgr::ResetForTests();
  }

  // A domestic ad manager with ads on (ad type 1), started; the host calls of its start are
  // forgotten, so `calls` holds only what comes after.
  void StartDomesticAds() {
    host->SetGGtype(1);
    engine::GameObject* go = engine::GameObject::Create("ADManager");
    go->SetActive(false);
    go->AddComponent<ADManager>()->Locale_area = gnhw::CN;
    go->SetActive(true);
    Frame();
    calls.clear();
  }

  static engine::GameObject* Widget(const char* name, engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    engine::RectTransform::Ensure(go)->SetSizeDelta({200, 80});
    go->AddComponent<engine::Image>();
    return go;
  }

  // The settings panel, hidden, fields set before it first wakes.
  SettingPanel* MakeSettings() {
    engine::GameObject* root = engine::GameObject::Create("SettingPanel", canvas->transform());
    root->SetActive(false);
    engine::RectTransform::Ensure(root);
    auto* panel = root->AddComponent<SettingPanel>();
    panel->canvasGroup = root->AddComponent<engine::CanvasGroup>();
    engine::GameObject* body = engine::GameObject::Create("Body", root->transform());
    engine::RectTransform::Ensure(body)->SetSizeDelta({1000, 800});
    panel->target = body->transform();
    panel->AudioBtn = Widget("AudioBtn", body->transform())->AddComponent<engine::Toggle>();
    panel->MusicBtn = Widget("MusicBtn", body->transform())->AddComponent<engine::Toggle>();
    panel->SetBtn = Widget("SetBtn", body->transform())->AddComponent<engine::Button>();
    panel->CloseBtn = Widget("CloseBtn", body->transform())->AddComponent<engine::Button>();
    panel->Logo = Widget("Logo", body->transform());
    panel->Logo->SetActive(false);
    // Spread the controls so each click lands on its own.
    float x = -300;
    for (const char* n : {"AudioBtn", "MusicBtn", "SetBtn", "CloseBtn"}) {
      body->transform()
          ->Find(n)
          ->gameObject()
          ->GetComponent<engine::RectTransform>()
          ->SetAnchoredPosition({x, 0});
      x += 220;
    }
    return panel;
  }

  MainPanel* MakeMain() {
    engine::GameObject* root = engine::GameObject::Create("MainPanel", canvas->transform());
    root->SetActive(false);
    auto* panel = root->AddComponent<MainPanel>();
    panel->StartBtn = Widget("StartBtn", root->transform())->AddComponent<engine::Button>();
    panel->SetBtn = Widget("SetBtn", root->transform())->AddComponent<engine::Button>();
    panel->SetBtn->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, -300});
    root->SetActive(true);
    return panel;
  }

  bool Click(engine::Component* c) {
    return engine::EventSystem::current().SimulateClick(c->gameObject());
  }
  void Frame(int n = 1) { rt->StepFrames(n, 1.0 / 60.0); }
  engine::NullAudioBackend& rec() { return *engine::AudioSystem::Get().nullBackend(); }
  // How many times `clip` started playing.
  int Played(const std::string& clip) {
    int n = 0;
    for (const engine::AudioRecord& r : rec().events()) {
      n += r.kind == engine::AudioRecord::Kind::Play && r.clip == clip;
    }
    return n;
  }
  bool Sounding(const std::string& source) {
    for (const engine::AudioRecord& r : rec().playing()) {
      if (r.source == source) return true;
    }
    return false;
  }

  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(BURROW_CONTENT_DIR);
  engine::LogCapture log;
  std::shared_ptr<DesktopHost> host;
  std::vector<std::string> calls;
  AudioMgr* audio = nullptr;
  engine::GameObject* canvas = [] {
    engine::GameObject* go = engine::GameObject::Create("Canvas");
    go->AddComponent<engine::Canvas>();
    return go;
  }();
};
