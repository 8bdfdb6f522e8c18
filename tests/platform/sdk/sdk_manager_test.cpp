// SDKManager: one instance named "SDKManager", the debug console dropped from release builds,
// the back key, and the rewarded entry (with and without a callback, and without an ad manager).
#include "platform/sdk/sdk_manager.h"

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/input.h"
#include "game_data/register_types.h"
#include "tests/platform/ads/ad_fixture.h"

namespace {

class SDKManagerTest : public AdFixture {
 protected:
  SDKManagerTest() { RegisterGameDataTypes(); }  // the build settings it reads
};

TEST_F(SDKManagerTest, NamesItsObjectDropsTheDebugConsoleAndKeepsOneInstance) {
  engine::GameObject* console = engine::GameObject::Create("IngameDebugConsole");
  auto* sdk = engine::GameObject::Create("Platform")->AddComponent<SDKManager>();
  EXPECT_EQ(sdk->gameObject()->name(), "SDKManager");
  EXPECT_TRUE(console->destroyPending());  // the shipped build settings are a release build
  EXPECT_EQ(SDKManager::Instance(), sdk);

  auto* second = engine::GameObject::Create("Later")->AddComponent<SDKManager>();
  EXPECT_TRUE(second->gameObject()->destroyPending());
  Frame();
  EXPECT_EQ(SDKManager::Instance(), sdk);
}

TEST_F(SDKManagerTest, TheBackKeyQuits) {
  engine::GameObject::Create("SDKManager")->AddComponent<SDKManager>();
  Frame();
  EXPECT_FALSE(engine::Application::quitRequested());
  rt->input().KeyEvent(engine::KeyCode::Escape, true);
  Frame();
  EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(SDKManagerTest, ShowAdRequestsTheVideoAndRewardsOnCompletionOnly) {
  Make(gnhw::EN);
  auto* sdk = engine::GameObject::Create("SDKManager")->AddComponent<SDKManager>();
  sdk->ShowAd({});
  EXPECT_EQ(Count("showVideo()"), 1);  // an empty callback still asks
  Send("onVideoComplete");
  Frame();  // and the reward with no callback is harmless

  int rewards = 0;
  sdk->ShowAd([&] { ++rewards; });
  Send("onVideoClose");
  Frame();
  EXPECT_EQ(rewards, 0);  // no no-reward callback, no reward
  Send("onVideoComplete");
  Frame();
  EXPECT_EQ(rewards, 1);
}

TEST_F(SDKManagerTest, ShowAdWithoutAnAdManagerGrantsNothing) {
  auto* sdk = engine::GameObject::Create("SDKManager")->AddComponent<SDKManager>();
  int rewards = 0;
  sdk->ShowAd([&] { ++rewards; });
  EXPECT_EQ(rewards, 0);
  EXPECT_TRUE(log.Contains("SDKManager: no ADManager"));
}

}  // namespace
