// The home screen in both languages, through the game's own flow (start scene -> home) with the
// simulated host's market: a domestic build shows the Chinese the screen is authored in, with the
// health advisory; an overseas build shows English everywhere, hidden settings included, in the
// manager's font.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/text.h"
#include "framework/scene/level_mgr.h"
#include "game/register_types.h"
#include "platform/desktop_host/desktop_ads.h"
#include "platform/desktop_host/desktop_host.h"
#include "platform/language/language_manager.h"

namespace {

using engine::GameObject;

struct Market {
  gnhw market;
  const char* name;
};

class HomeLanguageTest : public ::testing::TestWithParam<Market> {
 protected:
  HomeLanguageTest() {
    engine::PlayerPrefs::Install(nullptr);
    RegisterGameTypes();
    LevelMgr::ResetForTests();
    LanguageManager::changeType = 2;
    host = InstallDesktopHost();
    ads = InstallDesktopAds(host, {.market = GetParam().market});
    const std::filesystem::path scenes = std::filesystem::path(BURROW_CONTENT_DIR) / "scenes";
    std::vector<std::string> build;
    for (const char* name : {"start", "home", "cell"})
      build.push_back((scenes / (std::string(name) + ".scene.json")).string());
    rt->scenes().SetBuildList(build);
    rt->scenes().LoadSceneFileNow(build.front());
    for (int i = 0; i < 600 && !Home(); ++i)
      rt->StepFrames(1, 1.0 / 60.0);
    rt->StepFrames(1, 1.0 / 60.0);  // home's components start
  }
  ~HomeLanguageTest() override {
    rt.reset();
    engine::SetJavaHost(nullptr);
    engine::PlayerPrefs::Install(nullptr);
    LevelMgr::ResetForTests();
    LanguageManager::changeType = 2;
  }
  bool Home() const {
    const engine::Scene* s = rt->scenes().GetActiveScene();
    return s != nullptr && s->buildIndex() == 1;
  }
  bool Chinese() const { return GetParam().market == gnhw::CN; }
  // The label at Canvas/<path>, inactive objects included.
  static engine::Text* Label(const std::string& path) {
    engine::Transform* t = GameObject::Find("Canvas")->transform()->Find(path);
    return t != nullptr ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
  }

  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(BURROW_CONTENT_DIR);
  std::shared_ptr<DesktopHost> host;
  std::shared_ptr<DesktopAds> ads;
};

TEST_P(HomeLanguageTest, EveryLabelShowsInTheMarketsLanguage) {
  ASSERT_TRUE(Home());
  struct Shown {
    const char* path;
    const char* chinese;
    const char* english;
  };
  const Shown labels[] = {
      {"Title", "Burrow", "Burrow"},
      {"Subtitle", "挖地道越狱", "Dig Your Way Out"},
      {"MainPanel/StartBtn/Text", "开始游戏", "Start Game"},
      {"MainPanel/SetBtn/Text", "设置", "Settings"},
      {"SettingPanel/Body/SetBtn", "设置", "Settings"},
      {"SettingPanel/Body/AudioBtn/Label", "关闭音效", "Sound Off"},
      {"SettingPanel/Body/MusicBtn/Label", "关闭音乐", "Music Off"},
      {"SettingPanel/Body/CloseBtn/Text", "X", "X"},
  };
  const engine::Font* font = LanguageManager::_instance->font.get();
  ASSERT_NE(font, nullptr);
  for (const Shown& s : labels) {
    const engine::Text* t = Label(s.path);
    ASSERT_NE(t, nullptr) << s.path;
    EXPECT_EQ(t->text, Chinese() ? s.chinese : s.english) << s.path;
    EXPECT_EQ(t->font.get(), Chinese() ? nullptr : font) << s.path;
  }
}

TEST_P(HomeLanguageTest, TheAdvisoryIsChineseOnlyAndTheStudioLineHasItsOwnEnglish) {
  ASSERT_TRUE(Home());
  EXPECT_EQ(Label("HealthTip")->gameObject()->activeSelf(), Chinese());
  // The studio line shows with the settings' hidden reveal; it translates when it first shows.
  engine::Text* logo = Label("SettingPanel/Body/Logo");
  GameObject::Find("Canvas")->transform()->Find("SettingPanel")->gameObject()->SetActive(true);
  logo->gameObject()->SetActive(true);
  rt->StepFrames(1, 1.0 / 60.0);
  EXPECT_EQ(logo->text, Chinese() ? "Burrow · 地道工作室" : "Burrow · Tunnel Studio");
}

INSTANTIATE_TEST_SUITE_P(HomeMarkets, HomeLanguageTest,
                         ::testing::Values(Market{gnhw::CN, "CN"}, Market{gnhw::EN, "EN"}),
                         [](const ::testing::TestParamInfo<Market>& p) { return p.param.name; });

}  // namespace
