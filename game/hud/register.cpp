/*
 * Ties string keys to member pointers for the HUD's two component types, PlayerUi and CellGuide,
 * in the global type registry, so content can fill their references by name.
 */
#include "game/hud/register.h"

#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/hud/cell_guide.h"
#include "game/hud/player_ui.h"
#include "game/trading/sell_panel.h"
#include "game/trading/shop_panel.h"
#include "ui/panels/guide_panel.h"

void RegisterHudTypes() {
  engine::TypeRegistry::Global().Register<PlayerUi>("PlayerUi", [](auto& f) {
    // The keys match PlayerUi::Describe entry for entry; a field added or renamed in one list
    // alone leaves the two disagreeing. A key is the name content uses, so changing its string
    // orphans existing data.
    f("timer", &PlayerUi::timer);
    f("bagNum", &PlayerUi::bagNum);
    f("rollNum", &PlayerUi::rollNum);
    f("powerTxt", &PlayerUi::powerTxt);
    f("power", &PlayerUi::power);
    f("Call", &PlayerUi::Call);
    f("BagUp", &PlayerUi::BagUp);
    f("Interaction", &PlayerUi::Interaction);
    f("Throw", &PlayerUi::Throw);
    f("Hollow", &PlayerUi::Hollow);
    f("ShopBtn", &PlayerUi::ShopBtn);
    f("sellPanel", &PlayerUi::sellPanel);
    f("shopPanel", &PlayerUi::shopPanel);
  });
  engine::TypeRegistry::Global().Register<CellGuide>("CellGuide", [](auto& f) {
    f("guide", &CellGuide::guide);
    f("window", &CellGuide::window);
    f("callWindow", &CellGuide::callWindow);
    f("skip", &CellGuide::skip);
  });
}
