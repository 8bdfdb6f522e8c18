// Template registry: filling from a resource folder, selectors, the first entry staying, misses
// and duplicates logged, entries the engine has unloaded.
#include "framework/registries/prefab_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "framework/registries/registry_fixture.h"

namespace {

using engine::GameObject;
using engine::LogCapture;
using framework_testing::kFetchFailed;
using framework_testing::kStoreFailed;
using framework_testing::RegistryTest;

// Fills PrefabManager's static maps from the fixture folders, then checks map sizes, the pointers
// that get returns and the log. The maps are shared state that outlives a test, so the fixture
// clears them around each one. A LogCapture counts just what is logged during its own lifetime, so
// the place where it is declared decides which loads and reads it judges.
TEST_F(RegistryTest, LoadsTheUiFolderByTemplateName) {
  PrefabManager::loadPrefab(PrefabManager::Ui, PrefabManager::Ui, count);
  EXPECT_EQ(callbacks, 1);
  ASSERT_EQ(PrefabManager::uiMap.size(), 2u);  // Panel and Tips; the text file is no template
  GameObject* tips = PrefabManager::get("Tips", PrefabManager::uiMap);
  ASSERT_NE(tips, nullptr);
  // Pointer equality: the map holds the loaded template itself, not a copy.
  EXPECT_EQ(tips, engine::Resources::Load<GameObject>("Ui/Tips"));
  EXPECT_TRUE(PrefabManager::effectMap.empty());
}

TEST_F(RegistryTest, SecondLoadWarnsOncePerTemplateAndKeepsTheFirst) {
  GameObject* mine = GameObject::Create("MyTips");
  // Takes the key "Tips" by hand, so the load that follows can add only "Panel".
  PrefabManager::set("Tips", mine, PrefabManager::uiMap);
  PrefabManager::loadPrefab("Ui", "Ui");
  LogCapture log;
  PrefabManager::loadPrefab("Ui", "Ui", count);
  // One warning each for "Panel" and "Tips". The first load had already warned about "Tips", but
  // before this capture existed; declared earlier, it would count 3.
  EXPECT_EQ(log.Count(kStoreFailed), 2);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(PrefabManager::get("Tips", PrefabManager::uiMap), mine);
  EXPECT_EQ(PrefabManager::uiMap.size(), 2u);
}

TEST_F(RegistryTest, SelectorPicksTheMapAndPathPicksTheFolder) {
  struct Case {
    std::string selector, folder;
    std::size_t ui, effect;
  };
  // Selector and folder are independent: {"Ui", "Effect"} puts the one Effect template into uiMap.
  // "Icon", "" and "ui" match neither map, so nothing is stored even though the Ui folder has
  // templates.
  for (const Case& c :
       {Case{"Effect", "Effect", 0, 1}, Case{"Ui", "Effect", 1, 0}, Case{"Icon", "Ui", 0, 0},
        Case{"", "Ui", 0, 0}, Case{"ui", "Ui", 0, 0}, Case{"Ui", "NoSuchFolder", 0, 0}}) {
    SCOPED_TRACE(c.selector + " <- " + c.folder);
    // Map entries and the counter carry over between rows; without both resets the "Effect" entry
    // of row one would still be there in row two, which expects 0.
    ClearMaps();
    callbacks = 0;
    LogCapture log;
    PrefabManager::loadPrefab(c.selector, c.folder, count);
    // The callback reports the end of the call, not success: it runs once even when nothing was
    // stored.
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(PrefabManager::uiMap.size(), c.ui);
    EXPECT_EQ(PrefabManager::effectMap.size(), c.effect);
    EXPECT_TRUE(log.entries().empty());
  }
  PrefabManager::loadPrefab("Icon", "Icon");  // no callback given: nothing to run, no fault
}

TEST_F(RegistryTest, MissingKeyWarnsAndReadsAsNone) {
  LogCapture log;
  EXPECT_EQ(PrefabManager::get("Tips", PrefabManager::uiMap), nullptr);
  EXPECT_EQ(log.Count(kFetchFailed), 1);
  PrefabManager::loadPrefab("Ui", "Ui");
  EXPECT_EQ(PrefabManager::get("tips", PrefabManager::uiMap), nullptr);  // keys are exact
  EXPECT_EQ(log.Count(kFetchFailed), 2);
}

TEST_F(RegistryTest, UnloadedTemplateReadsAsMissingAndMayBeStoredAgain) {
  PrefabManager::loadPrefab("Ui", "Ui");
  // The entries in uiMap don't keep their templates loaded, so this leaves the keys behind with
  // nothing alive under them.
  engine::Resources::UnloadUnusedAssets();
  {
    LogCapture log;
    EXPECT_EQ(PrefabManager::get("Tips", PrefabManager::uiMap), nullptr);
    EXPECT_EQ(log.Count(kFetchFailed), 1);
  }
  LogCapture log;
  PrefabManager::loadPrefab("Ui", "Ui");
  // A key whose template is gone counts as free, so the reload replaces it without a duplicate
  // warning.
  EXPECT_EQ(log.Count(kStoreFailed), 0);
  EXPECT_EQ(PrefabManager::get("Tips", PrefabManager::uiMap),
            engine::Resources::Load<GameObject>("Ui/Tips"));
}

}  // namespace
