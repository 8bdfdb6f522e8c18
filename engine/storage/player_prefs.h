// PlayerPrefs: the process-wide save store the game reads and writes through, with the same
// calls as SaveStore (PlayerPrefs::GetInt("lv", 1)). The app installs the store it opened at
// start-up; until then (and in tests that do not care) an in-memory store is installed lazily.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/storage/save_store.h"

namespace engine {

class PlayerPrefs {
 public:
  // Replaces (and closes) the current store. Passing null uninstalls it; the next call gets a
  // fresh in-memory store. References from Store() die with the store they came from.
  static void Install(std::unique_ptr<SaveStore> store);
  static SaveStore& Store();

  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
  static void SetInt(std::string_view key, std::int32_t value) { Store().SetInt(key, value); }
  static std::int32_t GetInt(std::string_view key, std::int32_t def = 0) {
    return Store().GetInt(key, def);
  }
  static void SetInts(std::initializer_list<std::pair<std::string_view, std::int32_t>> values) {
    Store().SetInts(values);
  }
  static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
  static float GetFloat(std::string_view key, float def = 0) { return Store().GetFloat(key, def); }
  static void SetString(std::string_view key, std::string_view value) {
    Store().SetString(key, value);
  }
  static std::string GetString(std::string_view key, const std::string& def = "") {
    return Store().GetString(key, def);
  }
  static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
  static void DeleteAll() { Store().DeleteAll(); }
  static bool Save() { return Store().Save(); }
};

}  // namespace engine
