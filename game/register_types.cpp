/*
 * Fills the global type registry in one pass: the panel and game data types through their own
 * functions first, then the cell's components one by one. Where a class has a static Describe, its
 * address is passed along, so the field list stays in that class's own source.
 */
#include "game/register_types.h"

#include "engine/core/type_registry.h"
#include "game/dig/hollow_game.h"
#include "game/dig/plane_up.h"
#include "game/dig/prop_item.h"
#include "game/dig/ui_virtual_button.h"
#include "game/guard/farmer.h"
#include "game/hud/cell_guide.h"
#include "game/hud/player_ui.h"
#include "game/player/h_player.h"
#include "game/player/hand.h"
#include "game/trading/item.h"
#include "game/trading/sell_panel.h"
#include "game/trading/shop_panel.h"
#include "game/trading/stone.h"
#include "game_data/register_types.h"
#include "ui/register_types.h"

void RegisterGameTypes() {
  RegisterPanelTypes();
  RegisterGameDataTypes();
  engine::TypeRegistry& r = engine::TypeRegistry::Global();
  // the dig site and its touch button (its events are bound in code by the touch controls)
  r.Register<HollowGame>("HollowGame", &HollowGame::Describe);
  // Registered by name alone, with no field describer passed.
  r.Register<PlaneUp>("PlaneUp");
  r.Register<PropItem>("PropItem");
  r.Register<Stone>("Stone", &Stone::Describe);
  r.Register<UIVirtualButton>("UIVirtualButton");
  // the player, the guard, the HUD
  r.Register<H_Player>("H_Player", &H_Player::Describe);
  r.Register<Hand>("Hand", &Hand::Describe);
  r.Register<Farmer>("Farmer", &Farmer::Describe);
  r.Register<PlayerUi>("PlayerUi", &PlayerUi::Describe);
  r.Register<CellGuide>("CellGuide", &CellGuide::Describe);
  // trading
  r.Register<SellPanel>("SellPanel", &SellPanel::Describe, "BasePanel");
  // The third argument names the parent type, which this function does not register directly.
  r.Register<ShopPanel>("ShopPanel", &ShopPanel::Describe, "BasePanel");
  r.Register<Item>("Item", &Item::Describe);
}
