#include "framework/registries/sprite_manager.h"

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "framework/registries/registry_map.h"

void SpriteManager::loadPrefab(const std::string& name, const std::string& path,
                               const std::function<void()>& cb) {
  if (name == Icon) {
    // LoadAll skips templates without an image on their root.
    for (engine::Image* image : engine::Resources::LoadAll<engine::Image>(path)) {
      set(image->gameObject()->name(), image, iconMap);
    }
  }
  if (cb) cb();
}

void SpriteManager::set(const std::string& key, engine::Image* value, IconMap& targetMap) {
  registry_detail::Store(targetMap, key, value);
}

engine::Image* SpriteManager::get(const std::string& key, IconMap& targetMap) {
  return registry_detail::Fetch(targetMap, key);
}

void SpriteManager::releaseAsset(const std::string& key, IconMap& targetMap) {
  auto it = targetMap.find(key);
  if (it == targetMap.end()) return;
  targetMap.erase(it);
  // The resource cache unloads only as a whole (Resources::UnloadUnusedAssets); an image is part
  // of a cached template, so dropping our entry is all we can release here. The template goes
  // with the next full unload.
  engine::Log::Info("release asset with " + key);
}

void SpriteManager::releaseAllAsset() {
  iconMap.clear();
}
