// SpriteManager: the name-keyed registry of icon images, filled from the resource folder "Icon"
// (each template there carries the image on its root). Same rules as PrefabManager: the first
// entry under a key stays, misses are logged. It is a component type only so that scenes may
// name it; everything is used through its static members. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"

using IconMap = std::map<std::string, engine::Ref<engine::Image>>;

class SpriteManager : public engine::Behaviour {
 public:
  static inline IconMap iconMap;
  // The selector, which is also the name of the resource folder.
  static inline const std::string Icon = "Icon";

  // Loads the image of every template under the resource folder `path` and stores it under the
  // template's name when the selector `name` is "Icon" (any other selector stores nothing).
  // Runs `cb`, when given, in every case.
  static void loadPrefab(const std::string& name, const std::string& path,
                         const std::function<void()>& cb = {});
  static void set(const std::string& key, engine::Image* value, IconMap& targetMap);
  static engine::Image* get(const std::string& key, IconMap& targetMap);
  // Forgets the entry under `key` and logs "release asset with <key>"; nothing when there is
  // none. The image stays in the resource cache (see the .cpp).
  static void releaseAsset(const std::string& key, IconMap& targetMap);
  // Forgets every entry; nothing is unloaded.
  static void releaseAllAsset();
};
