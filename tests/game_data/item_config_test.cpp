/*
 * Checks the catalogue of items and shovels, first on configs filled by hand, which pin the lookup
 * rules, then on the shipped one, which pins its names, prices and order. The fixture keeps a
 * runtime over the shipped content alive for the whole test, and Instance() loads through it and
 * caches the result until an unload.
 */
#include "game_data/item_config.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "game_data/register_types.h"

namespace {

class ItemConfigTest : public ::testing::Test {
 protected:
  // Members are built before this body, so rt already exists here; the types are still registered
  // before the first Instance() call, which comes in a test body.
  ItemConfigTest() { RegisterGameDataTypes(); }

  engine::Runtime rt{BURROW_CONTENT_DIR};
};

TEST_F(ItemConfigTest, PriceByNameTakesTheFirstExactMatch) {
  ItemConfig c;
  c.itemInfos = {{"酒瓶", 40}, {"鸭子", 100}, {"鸭子", 7}};
  struct Case {
    const char* name;
    std::int32_t price;
  };
  const Case cases[] = {
      {"鸭子", 100},                            // the first of two entries with this name
      {"酒瓶", 40},  {"鸭", 0},                 // exact names only
      {"鸭子 ", 0},  {"", 0},   {"胡萝卜", 0},  // not in this catalogue
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(c.GetItemPriceByName(k.name), k.price);
  }
  // An empty catalogue also answers 0, so a caller cannot tell an unknown name from a free item.
  EXPECT_EQ(ItemConfig().GetItemPriceByName("鸭子"), 0);
}

TEST_F(ItemConfigTest, ShovelsAreLookedUpByPositionNotByTheirIdField) {
  ItemConfig c;
  // The ids disagree with the positions on purpose: GetHovelInfo(1) must give {0, 150, 3}, where a
  // search by id would give {1, 400, 2}.
  c.hovelInfos = {{7, 0, 4}, {0, 150, 3}, {1, 400, 2}};
  EXPECT_EQ(c.GetHovelInfo(1).price, 150);
  EXPECT_EQ(c.GetHovelInfo(1).id, 0);
  EXPECT_EQ(c.GetHovelInfo(0).hollowCount, 4);
  EXPECT_EQ(&c.GetHovelInfo(2), &c.hovelInfos[2]);
  // 3 is the list's size, the first position past the end, and 7 is an id that exists but is no
  // position.
  for (std::int32_t bad : {-1, 3, 7}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(c.GetHovelInfo(bad), std::out_of_range);
  }
}

TEST_F(ItemConfigTest, InstanceIsCachedAndLoadedAgainAfterAnUnload) {
  ItemConfig* first = ItemConfig::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(ItemConfig::Instance(), first);

  // The Ref can tell that its object is gone, which the raw pointer cannot after the unload.
  engine::Ref<ItemConfig> old(first);
  first->itemInfos.clear();  // a change in memory only; the reload must come from the file
  engine::Resources::UnloadUnusedAssets();
  EXPECT_FALSE(old.alive());

  ItemConfig* again = ItemConfig::Instance();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetItemPriceByName("鸭子"), 100);
}

TEST_F(ItemConfigTest, InstanceIsNoneWithoutTheResource) {
  const std::filesystem::path empty = std::filesystem::path(::testing::TempDir()) / "no-content";
  // The fixture's runtime is still alive and does have the catalogue, so a null answer shows that
  // the lookup goes to the runtime built last.
  engine::Runtime bare(empty.string());
  EXPECT_EQ(ItemConfig::Instance(), nullptr);
}

TEST_F(ItemConfigTest, ShippedCatalogue) {
  const ItemConfig* c = ItemConfig::Instance();
  ASSERT_NE(c, nullptr);

  struct Shovel {
    std::int32_t price, hollowCount;
  };
  const Shovel shovels[] = {{0, 4}, {150, 3}, {400, 2}, {1000, 1}};
  // Stops here on a wrong size, since GetHovelInfo throws for a position the list lacks.
  ASSERT_EQ(c->hovelInfos.size(), std::size(shovels));
  for (std::int32_t id = 0; id < static_cast<std::int32_t>(std::size(shovels)); ++id) {
    SCOPED_TRACE(id);
    const HovelInfo& h = c->GetHovelInfo(id);
    // In the shipped data ids equal positions, which is what lets a shovel's id be passed to the
    // lookup by position.
    EXPECT_EQ(h.id, id);
    EXPECT_EQ(h.price, shovels[id].price);
    EXPECT_EQ(h.hollowCount, shovels[id].hollowCount);
  }

  struct Item {
    const char* name;
    std::int32_t price;
  };
  const Item items[] = {{"打火机", 30}, {"扳手", 60}, {"胡萝卜", 10},
                        {"酒瓶", 40},   {"鞋子", 20}, {"鸭子", 100}};
  ASSERT_EQ(c->itemInfos.size(), std::size(items));
  for (std::size_t i = 0; i < std::size(items); ++i) {
    SCOPED_TRACE(items[i].name);
    EXPECT_EQ(c->itemInfos[i].name, items[i].name);
    EXPECT_EQ(c->GetItemPriceByName(items[i].name), items[i].price);
  }
}

}  // namespace
