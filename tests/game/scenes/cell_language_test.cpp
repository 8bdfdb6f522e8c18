// The cell in both languages, through the game's own flow (start scene -> home -> cell) with the
// simulated host's market: a domestic build shows the Chinese the HUD is authored in; an overseas
// build shows the buttons, both panels (hidden ones included) and the sell panel's chance in
// English.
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
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "framework/scene/level_mgr.h"
#include "game/register_types.h"
#include "game/trading/sell_panel.h"
#include "platform/desktop_host/desktop_ads.h"
#include "platform/desktop_host/desktop_host.h"
#include "platform/language/language_manager.h"

namespace {

using engine::GameObject;

struct Market {
  gnhw market;
  const char* name;
};

class CellLanguageTest : public ::testing::TestWithParam<Market> {
 protected:
  CellLanguageTest() {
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
    StepUntil(1);
    engine::EventSystem::current().SimulateClick("Canvas/MainPanel/StartBtn");
    StepUntil(2);
  }
  ~CellLanguageTest() override {
    rt.reset();
    engine::SetJavaHost(nullptr);
    engine::PlayerPrefs::Install(nullptr);
    LevelMgr::ResetForTests();
    LanguageManager::changeType = 2;
  }
  // Steps until the scene of `index` is active, then once more so its components start.
  void StepUntil(int index) {
    for (int i = 0; i < 600 && ActiveIndex() != index; ++i)
      rt->StepFrames(1, 1.0 / 60.0);
    rt->StepFrames(1, 1.0 / 60.0);
  }
  int ActiveIndex() const {
    const engine::Scene* s = rt->scenes().GetActiveScene();
    return s != nullptr ? s->buildIndex() : -1;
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

TEST_P(CellLanguageTest, TheHudAndBothPanelsShowInTheMarketsLanguage) {
  ASSERT_EQ(ActiveIndex(), 2);
  struct Shown {
    const char* path;
    const char* chinese;
    const char* english;
  };
  const Shown labels[] = {
      {"Call/Text", "呼叫狱警", "Call Guard"},
      {"BagUp/Text", "扩充背包", "Bigger Bag"},
      {"ShopBtn/Text", "商店", "Shop"},
      {"Interaction/Text", "交互", "Use"},
      {"Throw/Text", "冲马桶", "Flush"},
      {"Hollow/Text", "挖掘", "Dig"},
      {"UpBtn/Text", "上升", "Rise"},
      {"PowerTxt", "20/20", "20/20"},
      {"SellPanel/Body/Title", "和狱警谈价", "Bargain with the Guard"},
      {"SellPanel/Body/SellBtn/Text", "出售", "Sell"},
      {"SellPanel/Body/CloseBtn/Text", "离开", "Leave"},
      {"ShopPanel/Body/Title", "铲子商店", "Shovel Shop"},
      {"ShopPanel/Body/Item0/Name", "木铲", "Wooden Shovel"},
      {"ShopPanel/Body/Item3/Name", "金铲", "Gold Shovel"},
      {"ShopPanel/Body/Item1/BuyBtn/Text", "购买", "Buy"},
      {"ShopPanel/Body/Item1/ChangeBtn/Text", "装备", "Equip"},
  };
  for (const Shown& s : labels) {
    const engine::Text* t = Label(s.path);
    ASSERT_NE(t, nullptr) << s.path;
    EXPECT_EQ(t->text, Chinese() ? s.chinese : s.english) << s.path;
  }
}

TEST_P(CellLanguageTest, TheDealChanceReadsInTheMarketsLanguage) {
  ASSERT_EQ(ActiveIndex(), 2);
  GameObject::Find("Canvas")->transform()->Find("SellPanel")->gameObject()->SetActive(true);
  EXPECT_EQ(Label("SellPanel/Body/RateTxt")->text,
            Chinese() ? "谈判几率: 100%" : "Deal Chance: 100%");
  GameObject::Find("Canvas/SellPanel")->GetComponent<SellPanel>()->OnPriceChanged(180.0f);
  EXPECT_EQ(Label("SellPanel/Body/RateTxt")->text,
            Chinese() ? "谈判几率: 50%" : "Deal Chance: 50%");
}

INSTANTIATE_TEST_SUITE_P(CellMarkets, CellLanguageTest,
                         ::testing::Values(Market{gnhw::CN, "CN"}, Market{gnhw::EN, "EN"}),
                         [](const ::testing::TestParamInfo<Market>& p) { return p.param.name; });

}  // namespace
