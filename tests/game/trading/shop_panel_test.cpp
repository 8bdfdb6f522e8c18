// The shop panel: closing, and a shop loaded from a scene file the way the cell will hold it
// (the panel's inherited fields, an entry with its widgets) working end to end.
#include "game/trading/shop_panel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/scene.h"
#include "game/trading/item.h"
#include "game/trading/trading_fixture.h"
#include "game_data/game_data.h"

namespace trading_test {
namespace {

using ::testing::ElementsAre;

// Adds nothing to the shared fixture: the tests build their shops in different ways, by hand or
// from a scene file, so each makes its own.
class ShopPanelTest : public TradingTest {};

TEST_F(ShopPanelTest, CloseBtnPlaysTheButtonSoundAndHidesTheShop) {
  auto* shop = MakePanel<ShopPanel>("ShopPanel");
  // Wired while the root is still inactive, so the button is in place before ShowPanel first
  // activates the panel.
  shop->CloseBtn = MakeButton("CloseBtn", shop->target.get());
  shop->ShowPanel(0.15f, {});
  // 0.2 s is 12 frames of 1/60 s, enough for the 0.15 s opening to finish. Clearing the audio
  // record then leaves only the click's own sound to compare.
  Seconds(0.2f);
  audio().Clear();

  shop->CloseBtn->onClick.Invoke();
  EXPECT_THAT(Played(), ElementsAre("btn"));
  // Closing is not immediate: the panel stays active right after the click and is gone 6 frames
  // later.
  EXPECT_TRUE(shop->gameObject()->activeSelf());
  Seconds(0.1f);
  EXPECT_FALSE(shop->gameObject()->activeSelf());
}

TEST_F(ShopPanelTest, OnlyTheFirstOpeningAsksForAnInterstitial) {
  PlaceAdManager();
  Frame();
  // Read after a frame with the ad manager in place, so requests made before the shop opens are
  // not counted.
  const int before = interstitials;
  auto* shop = MakePanel<ShopPanel>("ShopPanel");
  shop->CloseBtn = MakeButton("CloseBtn", shop->target.get());
  for (int round = 0; round < 2; ++round) {
    shop->ShowPanel(0.15f, {});
    Seconds(0.2f);
    // The first round must raise the count by one and the second must leave it there, hence the
    // same expected value in both.
    EXPECT_EQ(interstitials, before + 1);
    shop->CloseBtn->onClick.Invoke();
    Seconds(2.0f);  // well past the interstitial gate
  }
}

TEST_F(ShopPanelTest, AShopFromASceneFileSellsItsShovels) {
  const std::string file = ::testing::TempDir() + "/trading_shop.scene.json";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the scene is loaded from it. References inside the JSON are full paths from the root
  // object.
  std::ofstream(file) << R"({"objects": [
    {"name": "ShopPanel", "active": false, "components": [
      {"type": "CanvasGroup"},
      {"type": "ShopPanel", "fields": {
        "target": {"object": "ShopPanel/Body"},
        "canvasGroup": {"object": "ShopPanel", "component": "CanvasGroup"},
        "CloseBtn": {"object": "ShopPanel/Body/CloseBtn", "component": "Button"}}} ],
     "children": [ {"name": "Body", "children": [
      {"name": "CloseBtn", "components": [ {"type": "Button"} ]},
      {"name": "Item1", "components": [
        {"type": "Item", "fields": {"id": 1,
          "priceTxt": {"object": "ShopPanel/Body/Item1/Price", "component": "Text"},
          "bugBtn": {"object": "ShopPanel/Body/Item1/Buy", "component": "Button"},
          "changeBtn": {"object": "ShopPanel/Body/Item1/Change", "component": "Button"}}} ],
       "children": [
        {"name": "Price", "components": [ {"type": "Text"} ]},
        {"name": "Buy", "components": [ {"type": "Button"} ]},
        {"name": "Change", "components": [ {"type": "Button"} ]} ]} ]} ]} ]})";
  rt->scenes().LoadSceneFileNow(file);
  GameData::SetRoll(200);

  GameObject* root = nullptr;  // inactive, so GameObject::Find does not see it
  for (GameObject* go : rt->scenes().GetActiveScene()->GetRootGameObjects()) {
    if (go->name() == "ShopPanel") root = go;
  }
  ASSERT_NE(root, nullptr);
  auto* shop = root->GetComponent<ShopPanel>();
  ASSERT_NE(shop, nullptr);
  ASSERT_TRUE(shop->target.alive());
  EXPECT_EQ(shop->target->gameObject()->name(), "Body");
  shop->ShowPanel(0.15f, {});
  Seconds(0.2f);
  // This path is relative to the root, so unlike the references in the file it leaves out
  // "ShopPanel".
  auto* item = root->transform()->Find("Body/Item1")->gameObject()->GetComponent<Item>();
  ASSERT_NE(item, nullptr);
  // The scene file gives the entry only its id; the price text is filled in from the catalogue.
  EXPECT_EQ(item->priceTxt->text, "150");

  item->bugBtn->onClick.Invoke();
  // 200 rolls less the price of 150 leaves 50.
  EXPECT_EQ(GameData::Roll(), 50);
  EXPECT_THAT(changes, ElementsAre(1));
  EXPECT_TRUE(item->changeBtn->gameObject()->activeSelf());
  EXPECT_FALSE(item->bugBtn->gameObject()->activeSelf());
  Seconds(0.1f);
  EXPECT_FALSE(shop->gameObject()->activeSelf());
}

}  // namespace
}  // namespace trading_test
