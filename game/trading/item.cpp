/*
 * Runs one shovel's entry in the shop, from display to purchase and equipping. Awake binds the two
 * buttons; each enabling runs Refresh, which checks the id against the catalogue, sets known_ and
 * picks the button to show. The click handlers rely on known_ and do nothing but play a sound
 * while it is false. Both paths store the choice before broadcasting "ChangeHovel", then refresh
 * the entry and hide the shop.
 */
#include "game/trading/item.h"

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "framework/audio/audio_mgr.h"
#include "framework/core/messenger.h"
#include "framework/tips/tip_manager.h"
#include "game/trading/shop_panel.h"
#include "game_data/game_data.h"
#include "game_data/item_config.h"
#include "platform/language/language_manager.h"

namespace {

void SetShown(const engine::Ref<engine::Button>& b, bool shown) {
  if (b.alive()) b->gameObject()->SetActive(shown);
}

}  // namespace

std::string Item::OwnedKey(std::int32_t shovelId) {
  return std::string(kOwnedKeyPrefix) + std::to_string(shovelId);
}

bool Item::IsOwned(std::int32_t shovelId) {
  return engine::PlayerPrefs::GetInt(OwnedKey(shovelId), 0) != 0;
}

void Item::Awake() {
  // A second Awake must not add the listeners again, or one click would run its handler twice.
  if (bound_) return;
  bound_ = true;
  if (bugBtn.alive()) {
    bugBtn->onClick.AddListener(engine::WhileAlive(this, &Item::OnBuy));
  }
  if (changeBtn.alive()) {
    changeBtn->onClick.AddListener(engine::WhileAlive(this, &Item::OnChange));
  }
}

std::string Item::StrokesText(std::int32_t strokes) {
  const std::string word = LanguageManager::Shown(kStrokesWord);
  // Getting the key itself back means there is no other wording to show, so the word leads and the
  // number follows.
  if (word == kStrokesWord) return word + ": " + std::to_string(strokes);  // "每块挖掘次数: 4"
  // Only this exact English phrase has a singular form; other wordings keep the general number and
  // word order.
  if (strokes == 1 && word == "strokes per block") return "1 stroke per block";
  return std::to_string(strokes) + " " + word;  // "4 strokes per block"
}

void Item::OnEnable() {
  Refresh();
}

void Item::Refresh() {
  const ItemConfig* config = ItemConfig::Instance();
  // The sign test comes first: cast to size_t, a negative id would turn into a huge position.
  known_ = config != nullptr && id >= 0 && static_cast<std::size_t>(id) < config->hovelInfos.size();
  if (!known_) {
    // An entry for a shovel the catalogue lacks can be neither bought nor equipped.
    engine::Log::Error("Item: the shovel catalogue has no shovel " + std::to_string(id));
    SetShown(bugBtn, false);
    SetShown(changeBtn, false);
    return;
  }
  price = config->GetHovelInfo(id).price;
  // A negative price would pass the roll check in OnBuy and add rolls: 5 - (-3) = 8. Clearing
  // known_ blocks both handlers.
  if (price < 0) {
    engine::Log::Error("Item: shovel " + std::to_string(id) + " has a negative price");
    known_ = false;
    SetShown(bugBtn, false);
    SetShown(changeBtn, false);
    return;
  }
  if (priceTxt.alive()) priceTxt->text = std::to_string(price);
  if (strokesTxt.alive()) strokesTxt->text = StrokesText(config->GetHovelInfo(id).hollowCount);
  const bool owned = IsOwned(id);
  SetShown(bugBtn, !owned);
  SetShown(changeBtn, owned);
}

void Item::OnBuy() {
  AudioMgr::Instance()->Play("buy");
  if (!known_) return;
  if (IsOwned(id)) {  // paid for once already: never charge twice
    Equip();
    return;
  }
  const std::int32_t rolls = GameData::Roll();
  // Having exactly the price is enough: 30 rolls buy a shovel at 30 and leave 0, while 29 only
  // bring up the tip.
  if (rolls < price) {
    TipManager::Instance()->ShowTips(LanguageManager::Shown(kTooFewRollsTip), 1, {});
    return;
  }
  // Payment, ownership and the choice in one committed write: all of them or none.
  const std::string owned = OwnedKey(id);
  engine::PlayerPrefs::SetInts(
      {{GameData::kRollKey, rolls - price}, {owned, 1}, {GameData::kShovelIdKey, id}});
  engine::PlayerPrefs::Save();
  // Hand::SetShovel listens for this and switches the model in the hand.
  Messenger::Broadcast<int>("ChangeHovel", id);
  Refresh();
  HideShop();
}

void Item::OnChange() {
  AudioMgr::Instance()->Play("btn");
  if (!known_) return;
  if (!IsOwned(id)) {  // a stale button: the shovel is not bought
    Refresh();
    return;
  }
  Equip();
}

void Item::Equip() {
  // Only the choice is stored here; rolls and ownership stay as they are.
  GameData::SetShovelId(id);
  Messenger::Broadcast<int>("ChangeHovel", id);
  Refresh();
  HideShop();
}

void Item::HideShop() {
  if (ShopPanel* shop = gameObject()->GetComponentInParent<ShopPanel>()) {
    shop->HidePanel(kHideSeconds, {});
  } else {
    engine::Log::Warning("Item: shovel " + std::to_string(id) + " sits in no shop to hide");
  }
}

// --- fields ---

void Item::Describe(engine::FieldBuilder<Item>& f) {
  f("id", &Item::id);
  f("priceTxt", &Item::priceTxt);
  f("strokesTxt", &Item::strokesTxt);
  f("bugBtn", &Item::bugBtn);
  f("changeBtn", &Item::changeBtn);
  f("price", &Item::price);
}
