// PrefabManager: the name-keyed registries of object templates, filled from resource folders
// that ship with the game: "Ui" (the interface templates, among them the floating tip) and
// "Effect". A map never holds two entries under one key; the first one stored stays, and a
// second store or a missing key only writes a warning to the log.
//
//   PrefabManager::loadPrefab(PrefabManager::Ui, PrefabManager::Ui);   // once at start
//   GameObject* tips = PrefabManager::get("Tips", PrefabManager::uiMap);
//
// The maps live for the whole run and hold weak handles: the templates belong to the resource
// cache, and one that has been unloaded reads as missing. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/object.h"

using TemplateMap = std::map<std::string, engine::Ref<engine::GameObject>>;

class PrefabManager {
 public:
  PrefabManager() = delete;

  static inline TemplateMap effectMap;
  static inline TemplateMap uiMap;
  // Selectors, which are also the names of the resource folders.
  static inline const std::string Effect = "Effect";
  static inline const std::string Ui = "Ui";

  // Loads every template under the resource folder `path` and stores each, by its name, in the
  // map that the selector `name` picks ("Effect" or "Ui"; any other selector stores nothing).
  // Runs `cb`, when given, in every case.
  static void loadPrefab(const std::string& name, const std::string& path,
                         const std::function<void()>& cb = {});
  // Adds `value` under `key`; an existing entry stays, with a warning in the log.
  static void set(const std::string& key, engine::GameObject* value, TemplateMap& targetMap);
  // The template under `key`; none, with a warning in the log, when there is none.
  static engine::GameObject* get(const std::string& key, TemplateMap& targetMap);
};
