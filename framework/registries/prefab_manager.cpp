/*
 * Fills the template maps and reads them back: loadPrefab passes each loaded object to set under
 * its own name, and get looks that name up, both leaving the duplicate and miss rules to
 * registry_detail.
 */
#include "framework/registries/prefab_manager.h"

#include "engine/core/resources.h"
#include "framework/registries/registry_map.h"

void PrefabManager::loadPrefab(const std::string& name, const std::string& path,
                               const std::function<void()>& cb) {
  // Null for an unknown selector, which skips the folder load altogether.
  TemplateMap* target = name == Effect ? &effectMap : name == Ui ? &uiMap : nullptr;
  if (target != nullptr) {
    for (engine::GameObject* tpl : engine::Resources::LoadAll<engine::GameObject>(path)) {
      set(tpl->name(), tpl, *target);
    }
  }
  // Runs synchronously, before loadPrefab returns.
  if (cb) cb();
}

void PrefabManager::set(const std::string& key, engine::GameObject* value, TemplateMap& targetMap) {
  registry_detail::Store(targetMap, key, value);
}

engine::GameObject* PrefabManager::get(const std::string& key, TemplateMap& targetMap) {
  return registry_detail::Fetch(targetMap, key);
}
