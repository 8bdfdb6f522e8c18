// The store and fetch rules shared by the name-keyed asset registries (templates, icons):
// keys compare exactly, the first entry stored under a key stays, and misses are logged, never
// raised. Entries are weak handles: an asset the engine has since unloaded reads as gone, so
// it neither blocks a fresh store under its name nor comes back from a fetch.
#pragma once

#include <map>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace registry_detail {

inline constexpr const char* kStoreFailed = "存入失败,资源已存在!";
inline constexpr const char* kFetchFailed = "取出失败,资源不存在!";

template <class T>
void Store(std::map<std::string, engine::Ref<T>>& map, const std::string& key, T* value) {
  auto it = map.find(key);
  if (it != map.end() && it->second.alive()) {
    engine::Log::Warning(kStoreFailed);
    return;
  }
  map[key] = value;
}

template <class T>
T* Fetch(const std::map<std::string, engine::Ref<T>>& map, const std::string& key) {
  auto it = map.find(key);
  if (it == map.end() || !it->second.alive()) {
    engine::Log::Warning(kFetchFailed);
    return nullptr;
  }
  return it->second.get();
}

}  // namespace registry_detail
