// Shop entries: price and button by ownership on every opening, buying (exact price, too few
// rolls, one committed write that survives a restart), equipping, and entries for shovels the
// catalogue lacks. The shipped catalogue sells shovel 1 for 150 rolls and shovel 2 for 400.
#include "game/trading/item.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/save_store.h"
#include "game/dig/hollow_game.h"
#include "game/player/h_player.h"
#include "game/player/hand.h"
#include "game/trading/shop_panel.h"
#include "game/trading/stone.h"
#include "game/trading/trading_fixture.h"
#include "game_data/game_data.h"

namespace trading_test {
namespace {

using engine::PlayerPrefs;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ItemTest : public TradingTest {
 protected:
  // The shop with one entry per shovel id in `ids`, hidden until Open().
  void Build(std::initializer_list<int> ids) {
    shop = MakePanel<ShopPanel>("ShopPanel");
    shop->CloseBtn = MakeButton("CloseBtn", shop->target.get());
    for (int id : ids) {
      GameObject* go = GameObject::Create("Item" + std::to_string(id), shop->target.get());
      Item* item = go->AddComponent<Item>();
      item->id = id;
      item->priceTxt = MakeText("Price", go->transform());
      item->bugBtn = MakeButton("Buy", go->transform());
      item->changeBtn = MakeButton("Change", go->transform());
      items.push_back(item);
    }
  }
  void Open() {
    shop->ShowPanel(0.15f, {});
    Seconds(0.2f);
    audio().Clear();
  }
  static std::string Buttons(const Item* item) {
    return std::string(Shown(item->bugBtn.get()) ? "buy" : "") +
           (Shown(item->changeBtn.get()) ? "change" : "");
  }
  bool ShopShown() const { return shop->gameObject()->activeSelf(); }

  ShopPanel* shop = nullptr;
  std::vector<Item*> items;
};

TEST_F(ItemTest, EachOpeningShowsTheCataloguePriceAndTheButtonForTheOwnership) {
  PlayerPrefs::SetInt("Itme2", 1);
  PlayerPrefs::SetInt("Itme3", 0);  // a stored 0 is not owned
  Build({1, 2, 3});
  Open();
  EXPECT_EQ(items[0]->price, 150);
  EXPECT_EQ(items[0]->priceTxt->text, "150");
  EXPECT_EQ(items[1]->priceTxt->text, "400");
  EXPECT_EQ(Buttons(items[0]), "buy");
  EXPECT_EQ(Buttons(items[1]), "change");
  EXPECT_EQ(Buttons(items[2]), "buy");

  // Ownership gained while the shop was closed shows on the next opening.
  shop->gameObject()->SetActive(false);
  PlayerPrefs::SetInt("Itme1", 1);
  Open();
  EXPECT_EQ(Buttons(items[0]), "change");
}

TEST_F(ItemTest, BuyingWithExactlyThePriceLeavesNoneAndEquipsTheShovel) {
  GameData::SetRoll(150);
  Build({1});
  Open();
  items[0]->bugBtn->onClick.Invoke();

  EXPECT_THAT(Played(), ElementsAre("buy"));
  EXPECT_EQ(GameData::Roll(), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("Itme1"), 1);
  EXPECT_EQ(GameData::ShovelId(), 1);  // the hand keeps it after a flush
  EXPECT_THAT(changes, ElementsAre(1));
  EXPECT_EQ(Buttons(items[0]), "change");
  EXPECT_TRUE(ShopShown());
  Seconds(0.1f);
  EXPECT_FALSE(ShopShown());
}

TEST_F(ItemTest, TooFewRollsTipsAndChangesNothing) {
  GameData::SetRoll(149);
  Build({1});
  Open();
  items[0]->bugBtn->onClick.Invoke();
  Frame();

  EXPECT_THAT(Played(), ElementsAre("buy"));
  EXPECT_THAT(Tips(), ElementsAre("当前卷纸数量不足!"));
  EXPECT_EQ(GameData::Roll(), 149);
  EXPECT_FALSE(PlayerPrefs::HasKey("Itme1"));
  EXPECT_FALSE(PlayerPrefs::HasKey(GameData::kShovelIdKey));
  EXPECT_THAT(changes, IsEmpty());
  EXPECT_EQ(Buttons(items[0]), "buy");
  Seconds(0.5f);
  EXPECT_TRUE(ShopShown());
}

TEST_F(ItemTest, APurchaseIsOnDiskAndTheEntryShowsEquipAfterARestart) {
  std::string pattern = (std::filesystem::temp_directory_path() / "burrow-shop-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  const std::filesystem::path file = std::filesystem::path(pattern) / "burrow.db";
  PlayerPrefs::Install(engine::SaveStore::Open(file));
  GameData::SetRoll(500);
  Build({2});
  Open();
  items[0]->bugBtn->onClick.Invoke();

  // Quit and start again: payment, ownership and choice are there together.
  PlayerPrefs::Install(engine::SaveStore::OpenInMemory());
  PlayerPrefs::Install(engine::SaveStore::Open(file));
  EXPECT_EQ(GameData::Roll(), 100);
  EXPECT_EQ(PlayerPrefs::GetInt("Itme2"), 1);
  EXPECT_EQ(GameData::ShovelId(), 2);
  Seconds(0.2f);
  Open();
  EXPECT_EQ(Buttons(items[0]), "change");

  PlayerPrefs::Install(nullptr);
  std::error_code ec;
  std::filesystem::remove_all(pattern, ec);
}

TEST_F(ItemTest, EquippingAnOwnedShovelStoresItWithoutPaying) {
  PlayerPrefs::SetInt("Itme2", 1);
  GameData::SetRoll(30);
  Build({2});
  Open();
  items[0]->changeBtn->onClick.Invoke();

  EXPECT_THAT(Played(), ElementsAre("btn"));
  EXPECT_EQ(GameData::Roll(), 30);
  EXPECT_EQ(GameData::ShovelId(), 2);
  EXPECT_THAT(changes, ElementsAre(2));
  Seconds(0.1f);
  EXPECT_FALSE(ShopShown());
}

TEST_F(ItemTest, StaleButtonsNeverChargeTwiceNorEquipAShovelNotBought) {
  GameData::SetRoll(1000);
  Build({1});
  Open();
  // A buy press that reaches an entry already owned (two presses in one frame) only equips.
  PlayerPrefs::SetInt("Itme1", 1);
  items[0]->bugBtn->onClick.Invoke();
  EXPECT_EQ(GameData::Roll(), 1000);
  EXPECT_THAT(changes, ElementsAre(1));

  // An equip press for a shovel that is not owned does nothing but show the buy button.
  Seconds(0.2f);
  PlayerPrefs::SetInt("Itme1", 0);
  PlayerPrefs::SetInt(GameData::kShovelIdKey, 0);
  Open();
  items[0]->changeBtn->onClick.Invoke();
  EXPECT_EQ(GameData::ShovelId(), 0);
  EXPECT_THAT(changes, ElementsAre(1));
  EXPECT_EQ(Buttons(items[0]), "buy");
  EXPECT_TRUE(ShopShown());
}

TEST_F(ItemTest, ANewShovelReachesTheHandAndResetsHalfDugBlocks) {
  // The dig site's side: controller, player, hand with one model per shovel, two blocks.
  GameObject* gameGo = GameObject::Create("HollowGame");
  auto* game = gameGo->AddComponent<HollowGame>();
  game->SetEnabled(false);  // no grid of its own
  auto* player = GameObject::Create("Player")->AddComponent<H_Player>();
  player->SetEnabled(false);
  game->player = player;
  GameObject* handGo = GameObject::Create("Hand");
  auto* hand = handGo->AddComponent<Hand>();
  for (int i = 0; i < 4; ++i) {
    hand->shovels.push_back(GameObject::Create("Shovel" + std::to_string(i), handGo->transform()));
  }
  auto* halfDug = GameObject::Create("Block")->AddComponent<Stone>();
  auto* untouched = GameObject::Create("Block")->AddComponent<Stone>();
  GameData::SetRoll(150);
  Build({1});
  Open();  // the hand has taken up shovel 0 (4 strokes) meanwhile
  ASSERT_EQ(untouched->count, 4);
  halfDug->count = 2;

  items[0]->bugBtn->onClick.Invoke();
  EXPECT_EQ(player->curHovelId, 1);
  EXPECT_TRUE(hand->shovels[1]->activeSelf());
  EXPECT_FALSE(hand->shovels[0]->activeSelf());
  EXPECT_EQ(halfDug->count, 3);  // shovel 1 breaks a block in 3 strokes
  EXPECT_EQ(untouched->count, 3);
}

TEST_F(ItemTest, AnEntryForAShovelTheCatalogueLacksOffersNothing) {
  engine::LogCapture log;
  GameData::SetRoll(5000);
  Build({9, -1});
  Open();
  for (Item* item : items) {
    SCOPED_TRACE(item->id);
    EXPECT_EQ(Buttons(item), "");
    item->bugBtn->onClick.Invoke();
    item->changeBtn->onClick.Invoke();
  }
  EXPECT_TRUE(log.Contains("has no shovel 9"));
  EXPECT_EQ(GameData::Roll(), 5000);
  EXPECT_THAT(changes, IsEmpty());
}

}  // namespace
}  // namespace trading_test
