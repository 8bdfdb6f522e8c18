// The cell in both languages, through the game's own flow (start scene -> home -> cell) with the
// simulated host's market: a domestic build shows the Chinese the HUD is authored in; an overseas
// build shows the buttons, both panels (hidden ones included) and the sell panel's chance in
// English.
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "game/dig/hollow_game.h"
#include "game/guard/farmer.h"
#include "game/hud/player_ui.h"
#include "game/player/h_player.h"
#include "game/trading/item.h"
#include "game/trading/sell_panel.h"
#include "platform/language/language_config.h"
#include "tests/game/scenes/market_flow_fixture.h"
#include "tests/game/showing_tips.h"

namespace {

using engine::GameObject;
using market_test::Market;

class CellLanguageTest : public market_test::MarketFlowFixture {
 protected:
  CellLanguageTest() { EnterCell(); }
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
      // What each number on the HUD is, what the countdown is for, what a shovel does.
      {"PowerLabel", "体力", "Energy"},
      {"BagLabel", "背包", "Bag"},
      {"RollLabel", "卷纸", "Rolls"},
      {"TimerBox/Caption", "狱警巡查", "Guard inspects in"},
  };
  for (const Shown& s : labels) {
    const engine::Text* t = Label(s.path);
    ASSERT_NE(t, nullptr) << s.path;
    EXPECT_EQ(t->text, Chinese() ? s.chinese : s.english) << s.path;
  }
  // The shop says what each shovel does once it opens.
  GameObject::Find("Canvas")->transform()->Find("ShopPanel")->gameObject()->SetActive(true);
  EXPECT_EQ(Label("ShopPanel/Body/Item0/Strokes")->text,
            Chinese() ? "每块挖掘次数: 4" : "4 strokes per block");
  EXPECT_EQ(Label("ShopPanel/Body/Item3/Strokes")->text,
            Chinese() ? "每块挖掘次数: 1" : "1 stroke per block");
}

TEST_P(CellLanguageTest, TheDealChanceReadsInTheMarketsLanguage) {
  ASSERT_EQ(ActiveIndex(), 2);
  GameObject::Find("Canvas")->transform()->Find("SellPanel")->gameObject()->SetActive(true);
  EXPECT_EQ(Label("SellPanel/Body/RateTxt")->text,
            Chinese() ? "谈判几率: 100%" : "Deal Chance: 100%");
  GameObject::Find("Canvas/SellPanel")->GetComponent<SellPanel>()->OnPriceChanged(180.0f);
  EXPECT_EQ(Label("SellPanel/Body/RateTxt")->text,
            Chinese() ? "谈判几率: 50%" : "Deal Chance: 50%");
  // The slider's knob stands at the asking price: half way from 120 to 240.
  auto* slider = GameObject::Find("Canvas/SellPanel")->GetComponent<SellPanel>()->AdjustPrice.get();
  ASSERT_NE(slider->handleRect.get(), nullptr);
  slider->SetValue(180.0f);
  EXPECT_FLOAT_EQ(slider->handleRect->anchorMin().x, 0.5f);
}

// What the game writes at run time reads in the market's language too: a refusal tip, a deal's
// result. Every tip the cell can raise has its English row.
TEST_P(CellLanguageTest, TipsAndDealResultsReadInTheMarketsLanguage) {
  ASSERT_EQ(ActiveIndex(), 2);
  for (const char* tip :
       {"当前没有可以出售的物品!", "当前已手捧沙土!", "当前没有沙土!", "当前能量不足!",
        "当前背包已满!", "当前没有收集到任何物品!", Item::kTooFewRollsTip, PlayerUi::kNothingToSell,
        SellPanel::kSuccessText, SellPanel::kFailureText}) {
    const int row = LanguageConfig::FindRow(tip, LanguageConfig::kChinese);
    ASSERT_GE(row, 0) << tip;
    EXPECT_EQ(LanguageManager::Shown(tip),
              Chinese() ? tip : LanguageConfig::languageArray[row][LanguageConfig::kEnglish]);
  }
  HollowGame::Instance()->CheckItem();  // the bag is empty
  rt->StepFrames(1, 1.0 / 60.0);
  EXPECT_EQ(game_testing::ShowingTips(),
            std::vector<std::string>{Chinese() ? "当前没有收集到任何物品!"
                                               : "You have not collected anything yet!"});

  GameObject::Find("Canvas")->transform()->Find("SellPanel")->gameObject()->SetActive(true);
  auto* sell = GameObject::Find("Canvas/SellPanel")->GetComponent<SellPanel>();
  HollowGame::Instance()->player->itemNum = 1;    // something to sell
  HollowGame::Instance()->farmer->WaitForSale();  // the guard at the door, buying
  sell->drawDeal = [] { return 99; };
  sell->OnPriceChanged(230.0f);
  sell->OnSell();
  EXPECT_EQ(Label("SellPanel/Body/PriceTxt")->text,
            Chinese() ? SellPanel::kFailureText : "<color=#ff0000ff>No deal</color>");
}

INSTANTIATE_TEST_SUITE_P(CellMarkets, CellLanguageTest, market_test::kMarkets,
                         market_test::MarketName);

}  // namespace
