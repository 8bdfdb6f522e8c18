/*
 * Registers the trading components with inline field lists, after the base panel types they build
 * on. The two panels name "BasePanel" as their parent and list just the fields they add, while
 * Item stands without a parent.
 */
#include "game/trading/register.h"

#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/trading/item.h"
#include "game/trading/sell_panel.h"
#include "game/trading/shop_panel.h"
#include "ui/panels/register_base_panel.h"

void RegisterTradingTypes() {
  RegisterBasePanelTypes();  // the panels inherit its fields
  auto& registry = engine::TypeRegistry::Global();
  registry.Register<SellPanel>(
      "SellPanel",
      [](auto& f) {
        f("SellBtn", &SellPanel::SellBtn);
        f("CloseBtn", &SellPanel::CloseBtn);
        f("minTxt", &SellPanel::minTxt);
        f("maxTxt", &SellPanel::maxTxt);
        f("priceTxt", &SellPanel::priceTxt);
        f("rateTxt", &SellPanel::rateTxt);
        f("AdjustPrice", &SellPanel::AdjustPrice);
        f("minPrice", &SellPanel::minPrice);
        f("curPrice", &SellPanel::curPrice);
        f("maxPrice", &SellPanel::maxPrice);
        f("curRate", &SellPanel::curRate);
      },
      "BasePanel");
  // CloseBtn is the one field bound for the shop itself; the rest comes through the parent.
  registry.Register<ShopPanel>(
      "ShopPanel", [](auto& f) { f("CloseBtn", &ShopPanel::CloseBtn); }, "BasePanel");
  registry.Register<Item>("Item", [](auto& f) {
    f("id", &Item::id);
    f("priceTxt", &Item::priceTxt);
    f("strokesTxt", &Item::strokesTxt);
    f("bugBtn", &Item::bugBtn);
    f("changeBtn", &Item::changeBtn);
    // A loaded price is provisional: Item::Refresh replaces it with the catalogue's as soon as it
    // finds the shovel id there.
    f("price", &Item::price);
  });
}
