// ItemConfig: the catalogue asset (content/resources/ItemConfig.json): the shovels the shop sells
// and the sell prices of the buried objects.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/object.h"

// A buried object's sell price; `name` is its scene object name, compared exactly.
struct ItemInfo {
  std::string name;
  std::int32_t price = 0;

  template <class B>
  static void Describe(B& f) {
    f("name", &ItemInfo::name);
    f("price", &ItemInfo::price);
  }
};

// A shovel. Lookups go by position in the catalogue; `id` is only what the author wrote.
struct HovelInfo {
  std::int32_t id = 0;
  std::int32_t price = 0;        // in paper rolls
  std::int32_t hollowCount = 0;  // strokes to break one floor block

  template <class B>
  static void Describe(B& f) {
    f("id", &HovelInfo::id);
    f("price", &HovelInfo::price);
    f("hollowCount", &HovelInfo::hollowCount);
  }
};

class ItemConfig : public engine::ScriptableObject {
 public:
  static void Describe(engine::FieldBuilder<ItemConfig>& f);  // fields as scene files name them
  // Shovels in shovel-id order: a shovel id is a position here, in the hand's shovel models and
  // in the shop's entries.
  std::vector<HovelInfo> hovelInfos;
  std::vector<ItemInfo> itemInfos;

  // The loaded catalogue, loaded again after the engine has unloaded it; none when the resource
  // is missing or broken (the loader logs why). While loaded, a plain read of the handle (every
  // floor stone asks on each shovel change).
  static ItemConfig* Instance() {
    if (ItemConfig* loaded = instance.get()) return loaded;
    return Load();
  }
  // The catalogue if it is loaded now, else none: never loads.
  static ItemConfig* Loaded() { return instance.get(); }

  // The shovel at position `id`. Throws std::out_of_range for a position outside the catalogue:
  // every caller holds a valid shovel id, so anything else is a fault to surface, not to guess.
  const HovelInfo& GetHovelInfo(std::int32_t id) const;

  // Price of the first entry named exactly `name`; 0 when there is none.
  std::int32_t GetItemPriceByName(std::string_view name) const;

 private:
  static ItemConfig* Load();
  static engine::Ref<ItemConfig> instance;
};
