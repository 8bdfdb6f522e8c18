// Shared fixture of the registry tests: a runtime on the test fixtures (resource folders Ui,
// Effect, Icon) and empty maps before and after each test, since the maps live for the run.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/runtime.h"
#include "engine/register_types.h"
#include "framework/register_types.h"
#include "framework/registries/prefab_manager.h"
#include "framework/registries/sprite_manager.h"

namespace framework_testing {

inline constexpr const char* kStoreFailed = "存入失败,资源已存在!";
inline constexpr const char* kFetchFailed = "取出失败,资源不存在!";

class RegistryTest : public ::testing::Test {
 protected:
  RegistryTest() {
    engine::RegisterEngineTypes();
    RegisterFrameworkTypes();
    ClearMaps();
  }
  ~RegistryTest() override {
    ClearMaps();
    rt.reset();
  }
  static void ClearMaps() {
    PrefabManager::uiMap.clear();
    PrefabManager::effectMap.clear();
    SpriteManager::iconMap.clear();
  }

  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(BURROW_TEST_FIXTURES);
  int callbacks = 0;
  std::function<void()> count = [this] { ++callbacks; };
};

}  // namespace framework_testing
