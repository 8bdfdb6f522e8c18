/*
 * Ties the dig site's component names to their classes, and each field name to the member it
 * fills, in one pass over the global registry. The strings are the names that scene files use, odd
 * spellings such as ColletList included, so renaming a C++ member must leave its string as it is.
 */
#include "game/dig/register.h"

#include "engine/animation/animator.h"
#include "engine/animation/particle_system.h"
#include "engine/core/type_registry.h"
#include "game/dig/hollow_game.h"
#include "game/dig/plane_up.h"
#include "game/dig/prop_item.h"
#include "game/guard/farmer.h"
#include "game/hud/player_ui.h"
#include "game/player/h_player.h"
#include "game/trading/stone.h"

void RegisterDigTypes() {
  engine::TypeRegistry& r = engine::TypeRegistry::Global();
  r.Register<HollowGame>("HollowGame", [](auto& f) {
    f("ui", &HollowGame::ui);
    f("player", &HollowGame::player);
    f("farmer", &HollowGame::farmer);
    f("mound", &HollowGame::mound);
    f("block", &HollowGame::block);
    f("Plane", &HollowGame::Plane);
    f("ItemList", &HollowGame::ItemList);
    f("PlacePosList", &HollowGame::PlacePosList);
    f("ItemPar", &HollowGame::ItemPar);
    f("BlockPar", &HollowGame::BlockPar);
    f("ColletList", &HollowGame::ColletList);
    f("doorAni", &HollowGame::doorAni);
    f("MaxCount", &HollowGame::MaxCount);
    f("moundScale", &HollowGame::moundScale);
    f("totalPrice", &HollowGame::totalPrice);
  });
  // The markers have no data to load, so their field lists are empty.
  r.Register<PlaneUp>("PlaneUp", [](auto&) {});
  r.Register<PropItem>("PropItem", [](auto&) {});
  r.Register<Stone>("Stone", [](auto& f) {
    f("count", &Stone::count);
    f("effect", &Stone::effect);
  });
}
