// The home screen in both languages, through the game's own flow (start scene -> home) with the
// simulated host's market: a domestic build shows the Chinese the screen is authored in, with the
// health advisory; an overseas build shows English everywhere, hidden settings included, in the
// manager's font.
#include <string>

#include "engine/core/game_object.h"
#include "tests/game/scenes/market_flow_fixture.h"

namespace {

using engine::GameObject;
using market_test::Market;

class HomeLanguageTest : public market_test::MarketFlowFixture {
 protected:
  bool Home() const { return ActiveIndex() == 1; }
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

INSTANTIATE_TEST_SUITE_P(HomeMarkets, HomeLanguageTest, market_test::kMarkets,
                         market_test::MarketName);

}  // namespace
