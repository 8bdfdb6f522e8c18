// Item: one entry of the shovel shop. Shows the shovel's price and either its buy button (not
// owned yet) or its equip button (owned for good; ownership is kept under "Itme"+id).
//
// A purchase is one committed write of the new roll total, the ownership key and the chosen
// shovel, so no kill can take the rolls without giving the shovel. Buying or equipping also
// stores the shovel as GameData::ShovelId, so the hand keeps it after a flush or a restart.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class Item : public engine::Behaviour {
 public:
  static void Describe(engine::FieldBuilder<Item>& f);    // fields as scene files name them
  static constexpr const char* kOwnedKeyPrefix = "Itme";  // the save format's spelling
  static constexpr const char* kTooFewRollsTip = "当前卷纸数量不足!";
  static constexpr const char* kStrokesWord = "每块挖掘次数";  // strokes per block
  // What a shovel does, in the market's language.
  static std::string StrokesText(std::int32_t strokes);
  static constexpr float kHideSeconds = 0.1f;

  std::int32_t id = 0;                    // shovel id: position in ItemConfig::hovelInfos
  engine::Ref<engine::Text> priceTxt;     // shows price
  engine::Ref<engine::Text> strokesTxt;   // what the shovel does: "4 strokes per block"
  engine::Ref<engine::Button> bugBtn;     // buy; shown while not owned
  engine::Ref<engine::Button> changeBtn;  // equip; shown once owned
  std::int32_t price = 0;                 // in rolls, from the catalogue

  // bugBtn: buys the shovel when the rolls suffice, equips it and hides the shop.
  void OnBuy();
  // changeBtn: equips the owned shovel and hides the shop.
  void OnChange();
  // Reads the price from the catalogue and shows the button that fits the ownership.
  void Refresh();

  // Whether shovel `shovelId` has been bought (the stored "Itme"+id is non-zero).
  static bool IsOwned(std::int32_t shovelId);
  static std::string OwnedKey(std::int32_t shovelId);

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void Equip();  // stores the choice, tells the hand and hides the shop
  void HideShop();

  bool bound_ = false;
  bool known_ = false;  // the catalogue has this shovel, at a sound price
};
