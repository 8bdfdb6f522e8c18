// The sell panel in a small cell (dig site controller, player, guard, HUD, a bag of three): the
// offer on every opening, the chance as the price moves, deals by the draw, the hand-over 1.5 s
// after a deal, one deal per bag, and leaving without selling.
#include "game/trading/sell_panel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/ui/slider.h"
#include "game/dig/hollow_game.h"
#include "game/guard/farmer.h"
#include "game/hud/player_ui.h"
#include "game/player/h_player.h"
#include "game/trading/trading_fixture.h"
#include "game_data/game_data.h"

namespace trading_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kSuccess = "<color=#00ff00ff>成功</color>";
constexpr const char* kFailure = "<color=#ff0000ff>失败</color>";

class SellPanelTest : public TradingTest {
 protected:
  SellPanelTest() {
    GameObject* gameGo = GameObject::Create("HollowGame");
    game = gameGo->AddComponent<HollowGame>();
    game->SetEnabled(false);  // no 576-block grid: only its fields and operations are used
    game->ColletList = GameObject::Create("ColletList")->transform();

    GameObject* playerGo = GameObject::Create("Player");
    player = playerGo->AddComponent<H_Player>();
    player->SetEnabled(false);  // no focus ray
    game->player = player;

    GameObject* hudGo = GameObject::Create("HUD");
    ui = hudGo->AddComponent<PlayerUi>();
    ui->SetEnabled(false);
    ui->bagNum = MakeText("BagNum", hudGo->transform());
    game->ui = ui;

    GameObject* guardGo = GameObject::Create("farmer");
    farmer = guardGo->AddComponent<Farmer>();
    farmer->ani = guardGo->AddComponent<engine::Animator>();
    for (int i = 0; i < 3; ++i)
      farmer->Paths.push_back(GameObject::Create("Path")->transform());
    farmer->target = GameObject::Create("FlyTarget")->transform();
    farmer->paper = GameObject::Create("卷纸");
    farmer->paper->SetActive(false);
    game->farmer = farmer;

    panel = MakePanel<SellPanel>("SellPanel", hudGo->transform());
    engine::Transform* body = panel->target.get();
    panel->SellBtn = MakeButton("SellBtn", body);
    panel->CloseBtn = MakeButton("CloseBtn", body);
    panel->minTxt = MakeText("Min", body);
    panel->maxTxt = MakeText("Max", body);
    panel->priceTxt = MakeText("Price", body);
    panel->rateTxt = MakeText("Rate", body);
    panel->AdjustPrice = GameObject::Create("AdjustPrice", body)->AddComponent<engine::Slider>();
    ui->sellPanel = panel;

    NextVisit(3);
    Frame();
  }

  // A bag of `n` objects and the guard waiting at the door after a passed arrival check.
  void NextVisit(int n) {
    FillBag(n);
    farmer->WaitForSale();
  }
  void FillBag(int n) {
    for (int i = 0; i < n; ++i) {
      GameObject* go = GameObject::Create("鸭子", game->ColletList.get());
      go->SetActive(false);
    }
    player->itemNum = game->ColletList->childCount();
  }
  // Opens the panel as the player does when acting on the guard.
  void Open() {
    panel->ShowPanel(0.15f, {});
    Seconds(0.2f);
    audio().Clear();
  }
  void Sell(int draw) {
    panel->drawDeal = [draw] { return draw; };
    panel->SellBtn->onClick.Invoke();
  }
  bool PanelShown() const { return panel->gameObject()->activeSelf(); }
  std::string Offer() const {
    return panel->minTxt->text + " " + panel->maxTxt->text + " " + panel->priceTxt->text + " " +
           panel->rateTxt->text;
  }

  HollowGame* game = nullptr;
  H_Player* player = nullptr;
  PlayerUi* ui = nullptr;
  Farmer* farmer = nullptr;
  SellPanel* panel = nullptr;
};

TEST_F(SellPanelTest, EveryOpeningOffersTheBasePriceAtASureDeal) {
  game->totalPrice = 310;
  Open();
  EXPECT_EQ(Offer(), "120 240 120 谈判几率: 100%");
  EXPECT_EQ(game->totalPrice, 120);
  EXPECT_EQ(panel->AdjustPrice->minValue(), 120.0f);
  EXPECT_EQ(panel->AdjustPrice->maxValue(), 240.0f);
  EXPECT_EQ(panel->AdjustPrice->value(), 120.0f);
  EXPECT_EQ(panel->curRate, 100.0f);

  // After a deal at the top price the next visit starts over.
  panel->AdjustPrice->SetValue(240.0f);
  Sell(1);
  Seconds(1.7f);
  ASSERT_FALSE(PanelShown());
  NextVisit(2);
  Open();
  EXPECT_EQ(Offer(), "120 240 120 谈判几率: 100%");
  EXPECT_EQ(panel->AdjustPrice->value(), 120.0f);
  EXPECT_EQ(panel->curPrice, 120.0f);
  EXPECT_EQ(panel->curRate, 100.0f);
}

TEST_F(SellPanelTest, TheChanceFallsAsThePriceRises) {
  Open();
  struct Case {
    float value;
    const char* price;
    const char* rate;
  };
  const Case cases[] = {
      {180.0f, "180", "谈判几率: 50%"},  {200.0f, "200", "谈判几率: 33%"},
      {240.0f, "240", "谈判几率: 0%"},   {150.7f, "150", "谈判几率: 74%"},
      {120.0f, "120", "谈判几率: 100%"}, {121.0f, "121", "谈判几率: 99%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    panel->AdjustPrice->SetValue(c.value);
    EXPECT_EQ(panel->curPrice, c.value);
    EXPECT_EQ(panel->priceTxt->text, c.price);
    EXPECT_EQ(panel->rateTxt->text, c.rate);
  }
}

TEST_F(SellPanelTest, TheDrawDecidesTheDealAndTheRollsAreSavedAtOnce) {
  struct Case {
    float price;
    int draw;  // 0: the game's own random draw
    const char* result;
    int gain;
  };
  const Case cases[] = {
      {120.0f, 99, kSuccess, 120},                               // sure at the base price
      {120.0f, 0, kSuccess, 120},  {180.0f, 50, kSuccess, 180},  // 50 of 99 draws succeed
      {180.0f, 51, kFailure, 144}, {240.0f, 1, kFailure, 192},   // never at the top price
      {240.0f, 0, kFailure, 192},  {150.7f, 74, kSuccess, 150}, {150.7f, 75, kFailure, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.price << " draw " << c.draw);
    GameData::SetRoll(7);
    Open();
    panel->AdjustPrice->SetValue(c.price);
    if (c.draw == 0) {
      panel->drawDeal = nullptr;
      panel->SellBtn->onClick.Invoke();
    } else {
      Sell(c.draw);
    }
    EXPECT_THAT(Played(), ElementsAre("btn"));
    EXPECT_EQ(panel->priceTxt->text, c.result);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("roll"), 7 + c.gain);
    Seconds(1.7f);
    NextVisit(1);
  }
}

TEST_F(SellPanelTest, TheBagGoesToTheGuard1Point5SecondsAfterTheDeal) {
  Open();
  Sell(1);
  Seconds(1.4f);
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(panel->priceTxt->text, kSuccess);
  EXPECT_FALSE(farmer->paper->activeSelf());
  EXPECT_EQ(player->itemNum, 3);

  Seconds(0.2f);  // due at 1.5 s: the panel shrinks in 0.1 s, the guard takes the bag
  EXPECT_TRUE(farmer->paper->activeSelf());
  EXPECT_EQ(player->itemNum, 0);
  Seconds(0.1f);
  EXPECT_FALSE(PanelShown());
}

TEST_F(SellPanelTest, OneBagIsPaidOnce) {
  GameData::SetRoll(0);
  Open();
  Sell(1);
  Sell(1);  // a second press during the result
  EXPECT_EQ(GameData::Roll(), 120);

  // Closed and opened again before the hand-over: still the same bag.
  panel->CloseBtn->onClick.Invoke();
  Seconds(0.2f);
  Open();
  Sell(1);
  EXPECT_EQ(GameData::Roll(), 120);
  panel->AdjustPrice->SetValue(200.0f);  // the slider does not disturb the pending deal
  EXPECT_EQ(GameData::Roll(), 120);

  Seconds(1.5f);
  EXPECT_EQ(player->itemNum, 0);
  // Opened again once the bag is handed over: nothing is left to sell.
  Open();
  Sell(1);
  EXPECT_EQ(GameData::Roll(), 120);

  // The next bag is a new deal.
  panel->CloseBtn->onClick.Invoke();
  Seconds(0.2f);
  NextVisit(1);
  Open();
  Sell(1);
  EXPECT_EQ(GameData::Roll(), 240);
}

// The panel pays only for the sale of a visit: not when the guard is not waiting at the door
// (a panel left open, a script), and not twice in one visit.
TEST_F(SellPanelTest, NoPaymentOutsideTheSaleOfAVisit) {
  GameData::SetRoll(0);
  farmer->MoveBack({});  // he has left the door
  Open();
  Sell(1);
  Seconds(1.7f);
  EXPECT_EQ(GameData::Roll(), 0);
  EXPECT_FALSE(farmer->paper->activeSelf());
  EXPECT_EQ(player->itemNum, 3);

  farmer->WaitForSale();
  Sell(1);
  EXPECT_EQ(GameData::Roll(), 120);
  Seconds(1.7f);
  FillBag(1);  // a new object, but the same visit: the sale is made
  Open();
  Sell(1);
  EXPECT_EQ(GameData::Roll(), 120);
}

TEST_F(SellPanelTest, ClosingSellsNothingAndTheGuardKeepsWaiting) {
  GameData::SetRoll(5);
  Open();
  panel->AdjustPrice->SetValue(200.0f);
  panel->CloseBtn->onClick.Invoke();
  EXPECT_THAT(Played(), ElementsAre("btn"));
  Seconds(0.1f);
  EXPECT_FALSE(PanelShown());
  Seconds(2.0f);
  EXPECT_EQ(GameData::Roll(), 5);
  EXPECT_FALSE(farmer->paper->activeSelf());
  EXPECT_EQ(player->itemNum, 3);

  Open();  // the player may come back to him
  Sell(1);
  EXPECT_EQ(GameData::Roll(), 125);
}

TEST_F(SellPanelTest, OnlyTheFirstOpeningAsksForAnInterstitial) {
  PlaceAdManager();
  Frame();
  const int before = interstitials;
  Open();
  EXPECT_EQ(interstitials, before + 1);
  panel->CloseBtn->onClick.Invoke();
  Seconds(2.0f);  // well past the interstitial gate
  Open();
  EXPECT_EQ(interstitials, before + 1);
}

TEST_F(SellPanelTest, RateForStaysWithinAWholePercentRange) {
  EXPECT_EQ(SellPanel::RateFor(100.0f, 120.0f, 240.0f), 100.0f);  // below the base price
  EXPECT_EQ(SellPanel::RateFor(300.0f, 120.0f, 240.0f), 0.0f);
  EXPECT_EQ(SellPanel::RateFor(180.0f, 0.0f, 240.0f), 0.0f);  // no base price
  EXPECT_EQ(SellPanel::FormatFloat(120.0f), "120");
  EXPECT_EQ(SellPanel::FormatFloat(150.5f), "150.5");
}

}  // namespace
}  // namespace trading_test
