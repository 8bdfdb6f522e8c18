// Icon registry: the images of the icon templates, duplicates and misses, releasing entries.
#include "framework/registries/sprite_manager.h"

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

// Loads the icon templates through SpriteManager and follows their entries in iconMap through
// lookup, repeated loading and release. The map holds each template's Image component, so a
// template without one leaves no entry. Releasing drops the entry but leaves the template
// loadable, which is why a later load can fill the map again.
TEST_F(RegistryTest, IconsAreTheImagesOfTheIconTemplates) {
  SpriteManager::loadPrefab(PrefabManager::Ui, SpriteManager::Icon, count);  // wrong selector
  EXPECT_TRUE(SpriteManager::iconMap.empty());
  SpriteManager::loadPrefab(SpriteManager::Icon, SpriteManager::Icon, count);
  // Two calls, two callbacks: the load with the wrong selector stored nothing but still ran its
  // callback.
  EXPECT_EQ(callbacks, 2);
  ASSERT_EQ(SpriteManager::iconMap.size(), 1u);  // "Bare" has no image
  engine::Image* coin = SpriteManager::get("Coin", SpriteManager::iconMap);
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->gameObject(), engine::Resources::Load<GameObject>("Icon/Coin"));

  LogCapture log;
  SpriteManager::loadPrefab("Icon", "Icon");
  // Just "Coin" warns. "Bare" is skipped for want of an image before any duplicate check could
  // matter.
  EXPECT_EQ(log.Count(kStoreFailed), 1);
  EXPECT_EQ(SpriteManager::get("Bare", SpriteManager::iconMap), nullptr);
  EXPECT_EQ(log.Count(kFetchFailed), 1);
}

TEST_F(RegistryTest, ReleasingIcons) {
  SpriteManager::loadPrefab("Icon", "Icon");
  LogCapture log;
  SpriteManager::releaseAsset("Nothing", SpriteManager::iconMap);
  EXPECT_TRUE(log.entries().empty());
  SpriteManager::releaseAsset("Coin", SpriteManager::iconMap);
  EXPECT_EQ(log.Count("release asset with Coin"), 1);
  EXPECT_TRUE(SpriteManager::iconMap.empty());
  SpriteManager::releaseAsset("Coin", SpriteManager::iconMap);  // gone: nothing more
  // Counts everything captured since the start, so the single entry is the release message of
  // "Coin" from above.
  EXPECT_EQ(log.entries().size(), 1u);

  SpriteManager::loadPrefab("Icon", "Icon");  // stores again without a warning
  // Release removed the key as well as the value; had the key stayed taken, this load would have
  // warned.
  EXPECT_EQ(log.Count(kStoreFailed), 0);
  SpriteManager::releaseAllAsset();
  EXPECT_TRUE(SpriteManager::iconMap.empty());
  EXPECT_NE(engine::Resources::Load<GameObject>("Icon/Coin"), nullptr);  // not unloaded
}

}  // namespace
