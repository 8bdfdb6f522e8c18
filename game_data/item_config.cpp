/*
 * Loads the catalogue resource and answers lookups in it: shovels by position, sell prices by
 * exact name. The handle is shared by the whole program, and Instance in the header comes to Load
 * only while that handle is empty.
 */
#include "game_data/item_config.h"

#include <stdexcept>

#include "engine/core/resources.h"
#include "engine/core/type_registry.h"

engine::Ref<ItemConfig> ItemConfig::instance;

ItemConfig* ItemConfig::Load() {
  // The handle reads as none once the engine unloads the asset, so the next use loads it again.
  instance = engine::Resources::Load<ItemConfig>("ItemConfig");
  return instance.get();
}

const HovelInfo& ItemConfig::GetHovelInfo(std::int32_t id) const {
  // The sign is tested before the cast, which would turn -1 into a huge index. With 3 shovels, ids
  // 0 to 2 pass.
  if (id < 0 || static_cast<std::size_t>(id) >= hovelInfos.size()) {
    throw std::out_of_range("ItemConfig: no shovel " + std::to_string(id) + " (the catalogue has " +
                            std::to_string(hovelInfos.size()) + ")");
  }
  return hovelInfos[static_cast<std::size_t>(id)];
}

std::int32_t ItemConfig::GetItemPriceByName(std::string_view name) const {
  for (const ItemInfo& info : itemInfos) {
    if (info.name == name) return info.price;
  }
  return 0;
}

// --- fields ---

void ItemConfig::Describe(engine::FieldBuilder<ItemConfig>& f) {
  f("hovelInfos", &ItemConfig::hovelInfos);
  f("itemInfos", &ItemConfig::itemInfos);
}
