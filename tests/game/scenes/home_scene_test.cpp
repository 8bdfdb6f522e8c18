// The home scene on the shipped content, reached through the game's own flow: the start scene's
// loader fades from the start scene into home (level 1). Checks that every reference the panels
// and UiManager need is authored, that the buttons sit where a press lands on them, and that
// start, settings, the two switches, the title button and close do their jobs.
//
// Sections: fixture · wiring · main panel · settings panel.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "framework/scene/level_mgr.h"
#include "framework/scene/ui_manager.h"
#include "game/register_types.h"
#include "platform/desktop_host/desktop_host.h"
#include "tests/game/scenes/boot_game.h"
#include "ui/panels/main_panel.h"
#include "ui/panels/setting_panel.h"

namespace {

using engine::GameObject;

// ---------------------------------------------------------------------------------------------
// fixture
// ---------------------------------------------------------------------------------------------
class HomeSceneTest : public ::testing::Test {
 protected:
  HomeSceneTest() {
    engine::PlayerPrefs::Install(nullptr);  // empty store: level 1, both channels playing
    RegisterGameTypes();
    LevelMgr::ResetForTests();
    host = InstallDesktopHost();
    game_testing::BootGame(*rt);
    // The loader fades in (1 s), loads, fades out (1 s).
    for (int i = 0; i < 600 && ActiveIndex() != 1; ++i)
      Frame();
    Frame();  // home's components start (the panels bind their buttons)
  }
  ~HomeSceneTest() override {
    rt.reset();
    engine::SetJavaHost(nullptr);
    engine::PlayerPrefs::Install(nullptr);
    LevelMgr::ResetForTests();
  }

  void Frame(int n = 1) { rt->StepFrames(n, 1.0 / 60.0); }
  void Seconds(float s) { Frame(static_cast<int>(s * 60.0f + 0.5f)); }
  int ActiveIndex() const {
    const engine::Scene* s = rt->scenes().GetActiveScene();
    return s != nullptr ? s->buildIndex() : -1;
  }
  static bool Click(const char* path) {
    return engine::EventSystem::current().SimulateClick(std::string("Canvas/") + path);
  }
  static GameObject* Go(const char* path) {
    return GameObject::Find(std::string("Canvas/") + path);
  }
  int Btn() const {
    int n = 0;
    for (const engine::AudioRecord& r : engine::AudioSystem::Get().nullBackend()->played()) {
      if (r.kind == engine::AudioRecord::Kind::Play && r.clip == "btn") ++n;
    }
    return n;
  }
  // True when a real press at the centre of `go` would land on it (or on a child of it): the
  // layout leaves it uncovered and its own graphic takes the ray.
  static bool Pressable(const engine::Component* c) {
    const GameObject* go = c->gameObject();
    const std::array<engine::Vec3, 4> corners =
        go->GetComponent<engine::RectTransform>()->GetWorldCorners();
    const engine::Vec2 centre =
        engine::RectTransformUtility::WorldToScreenPoint(nullptr, (corners[0] + corners[2]) * 0.5f);
    for (const GameObject* hit = engine::EventSystem::current().RaycastTop(centre); hit != nullptr;
         hit = hit->transform()->parent() ? hit->transform()->parent()->gameObject() : nullptr) {
      if (hit == go) return true;
    }
    return false;
  }
  MainPanel* Main() const {
    return dynamic_cast<MainPanel*>(UiManager::Instance()->mainPanel.get());
  }
  SettingPanel* Settings() const {
    return dynamic_cast<SettingPanel*>(UiManager::Instance()->settingPanel.get());
  }

  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(BURROW_CONTENT_DIR);
  std::shared_ptr<DesktopHost> host;
};

// ---------------------------------------------------------------------------------------------
// wiring
// ---------------------------------------------------------------------------------------------
TEST_F(HomeSceneTest, TheGameFlowReachesHomeWithEveryReferenceAuthored) {
  ASSERT_EQ(ActiveIndex(), 1);
  ASSERT_NE(UiManager::Instance(), nullptr);
  const UiManager& ui = *UiManager::Instance();
  ASSERT_TRUE(ui.MainCanvas);
  EXPECT_EQ(ui.MainCanvas->gameObject(), GameObject::Find("Canvas"));
  EXPECT_FLOAT_EQ(ui.MainCanvas->referenceResolution.x, 1920.0f);
  EXPECT_FLOAT_EQ(ui.MainCanvas->referenceResolution.y, 1080.0f);

  MainPanel* main = Main();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->gameObject(), Go("MainPanel"));
  ASSERT_TRUE(main->StartBtn);
  ASSERT_TRUE(main->SetBtn);
  EXPECT_EQ(main->StartBtn->gameObject(), Go("MainPanel/StartBtn"));
  EXPECT_EQ(main->SetBtn->gameObject(), Go("MainPanel/SetBtn"));

  SettingPanel* set = Settings();
  ASSERT_NE(set, nullptr);
  EXPECT_FALSE(set->gameObject()->activeSelf());  // hidden until asked for
  ASSERT_TRUE(set->canvasGroup);
  EXPECT_EQ(set->canvasGroup->gameObject(), set->gameObject());
  ASSERT_TRUE(set->target);
  EXPECT_EQ(set->target->parent(), set->transform());  // scales in (not under "GamePanel")
  for (const engine::Component* c : std::initializer_list<const engine::Component*>{
           set->SetBtn.get(), set->CloseBtn.get(), set->AudioBtn.get(), set->MusicBtn.get()}) {
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->transform()->IsChildOf(set->target.get())) << c->gameObject()->name();
  }
  ASSERT_TRUE(set->AudioBtn->graphic);
  ASSERT_TRUE(set->MusicBtn->graphic);
  ASSERT_TRUE(set->Logo);
  EXPECT_FALSE(set->Logo->activeSelf());

  // Both main buttons take a real press where they stand.
  EXPECT_TRUE(Pressable(main->StartBtn.get()));
  EXPECT_TRUE(Pressable(main->SetBtn.get()));
}

// ---------------------------------------------------------------------------------------------
// main panel
// ---------------------------------------------------------------------------------------------
TEST_F(HomeSceneTest, StartLoadsTheCellThroughTheLoader) {
  ASSERT_EQ(ActiveIndex(), 1);
  const int before = Btn();
  ASSERT_TRUE(Click("MainPanel/StartBtn"));
  EXPECT_EQ(Btn(), before + 1);
  EXPECT_EQ(LevelMgr::tmpLv, 2);
  EXPECT_TRUE(LevelMgr::IsLoad);  // the overlay fades in first
  EXPECT_EQ(ActiveIndex(), 1);
  Seconds(3.0f);
  EXPECT_EQ(ActiveIndex(), 2);
  EXPECT_FALSE(LevelMgr::IsLoading());
}

TEST_F(HomeSceneTest, SettingsOpensThePanelOverTheStartScreen) {
  ASSERT_EQ(ActiveIndex(), 1);
  const int before = Btn();
  ASSERT_TRUE(Click("MainPanel/SetBtn"));
  EXPECT_EQ(Btn(), before + 1);
  Seconds(0.3f);
  SettingPanel* set = Settings();
  ASSERT_TRUE(set->gameObject()->activeInHierarchy());
  EXPECT_FLOAT_EQ(set->target->localScale().x, 1.0f);
  // Empty store: both switches off.
  EXPECT_FALSE(set->AudioBtn->isOn());
  EXPECT_FALSE(set->MusicBtn->isOn());
  // The open panel takes the presses meant for the start screen behind it; its own controls
  // take theirs.
  EXPECT_FALSE(Pressable(Main()->StartBtn.get()));
  for (const engine::Component* c : std::initializer_list<const engine::Component*>{
           set->SetBtn.get(), set->CloseBtn.get(), set->AudioBtn.get(), set->MusicBtn.get()}) {
    EXPECT_TRUE(Pressable(c)) << c->gameObject()->name();
  }
}

// ---------------------------------------------------------------------------------------------
// settings panel
// ---------------------------------------------------------------------------------------------
TEST_F(HomeSceneTest, SwitchesTitleAndCloseWork) {
  ASSERT_TRUE(Click("MainPanel/SetBtn"));
  Seconds(0.3f);
  SettingPanel* set = Settings();

  ASSERT_TRUE(Click("SettingPanel/Body/AudioBtn"));
  EXPECT_TRUE(set->AudioBtn->isOn());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("SoundOn"), 1);
  ASSERT_TRUE(Click("SettingPanel/Body/MusicBtn"));
  EXPECT_TRUE(set->MusicBtn->isOn());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("MusicOn"), 1);

  for (int i = 0; i < 4; ++i)
    ASSERT_TRUE(Click("SettingPanel/Body/SetBtn"));
  EXPECT_FALSE(set->Logo->activeSelf());
  ASSERT_TRUE(Click("SettingPanel/Body/SetBtn"));
  EXPECT_TRUE(set->Logo->activeSelf());

  ASSERT_TRUE(Click("SettingPanel/Body/CloseBtn"));
  Seconds(0.2f);
  EXPECT_FALSE(set->gameObject()->activeSelf());
  EXPECT_TRUE(Pressable(Main()->StartBtn.get()));  // the start screen takes presses again

  // Reopened, the switches show what was stored.
  ASSERT_TRUE(Click("MainPanel/SetBtn"));
  Seconds(0.3f);
  EXPECT_TRUE(set->AudioBtn->isOn());
  EXPECT_TRUE(set->MusicBtn->isOn());
}

}  // namespace
