/*
 * Ties the scene-flow type names to their classes and binds the fields a scene file may fill.
 */
#include "framework/scene/register.h"

#include "engine/core/type_registry.h"
#include "engine/ui/canvas.h"
#include "framework/scene/game_manager.h"
#include "framework/scene/level_mgr.h"
#include "framework/scene/ui_manager.h"

void RegisterSceneTypes() {
  auto& registry = engine::TypeRegistry::Global();
  // No fields here, because the loader's working state is static and set by its own code.
  registry.Register<LevelMgr>("LevelMgr");
  registry.Register<GameManager>("GameManager",
                                 [](auto& f) { f("IsStart", &GameManager::IsStart); });
  // These names repeat those in GameManager::Describe and UiManager::Describe.
  registry.Register<UiManager>("UiManager", [](auto& f) {
    f("MainCanvas", &UiManager::MainCanvas);
    f("mainPanel", &UiManager::mainPanel);
    f("settingPanel", &UiManager::settingPanel);
  });
}
