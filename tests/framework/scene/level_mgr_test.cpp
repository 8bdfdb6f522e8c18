// The scene loader: the level-to-index rule, one-second fades in game time around an
// asynchronous load, loads asked for during a fade or during a load, refused loads, LoadTime
// and the overlay's alpha.
#include "framework/scene/level_mgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/register_types.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/image.h"
#include "framework/register_types.h"
#include "game_data/game_data.h"

namespace {

std::string Fixture(const char* name) {
  return std::string(BURROW_TEST_FIXTURES) + "/scenes/level_flow/" + name + ".scene.json";
}

TEST(LevelMgrIndexTest, LevelsMapToScenesAfterTheStartScene) {
  const struct {
    int lv;
    int count;
    int index;
  } cases[] = {
      {1, 3, 1},   {2, 3, 2},  {3, 3, 1}, {4, 3, 2}, {0, 3, 2},  // three scenes: odd 1, even 2
      {1, 2, 1},   {2, 2, 1},  {9, 2, 1}, {0, 2, 1},             // two scenes: always 1
      {3, 5, 3},   {4, 5, 4},  {5, 5, 1},                        // 0 reads as the last scene
      {-1, 3, -1},                                               // the engine refuses it
      {7, 1, 0},   {1, 0, -1},                                   // no division by zero
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LevelMgr::SceneIndexOf(c.lv, c.count), c.index) << c.lv << " of " << c.count;
  }
}

class LevelMgrTest : public ::testing::Test {
 protected:
  LevelMgrTest() {
    engine::RegisterEngineTypes();
    RegisterFrameworkTypes();
    LevelMgr::ResetForTests();
    engine::PlayerPrefs::Install(nullptr);  // a fresh in-memory save: level 1
    rt->scenes().SetBuildList(
        {Fixture("start"), Fixture("one"), Fixture("two"), Fixture("missing")});
  }
  ~LevelMgrTest() override {
    rt.reset();
    LevelMgr::ResetForTests();
    engine::PlayerPrefs::Install(nullptr);
  }

  // Boots the start scene and lets its first load finish (level 1: scene "one").
  void Boot(std::vector<std::string> build = {}) {
    if (!build.empty()) rt->scenes().SetBuildList(std::move(build));
    rt->scenes().LoadSceneFileNow(Fixture("start"));
  }
  void Frame(int n = 1) { rt->StepFrames(n, 1.0 / 60.0); }
  // Lets the loader start and its first scene change run to its end.
  void Settle() {
    Frame();
    ASSERT_TRUE(StepUntil(Idle));
  }
  // Steps until `done` holds; false after `max` frames.
  bool StepUntil(const std::function<bool()>& done, int max = 400) {
    for (int i = 0; i < max; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  static bool Idle() {
    return !LevelMgr::IsLoad && !LevelMgr::IsLoading() && !LevelMgr::IsComplete;
  }
  std::string Active() const { return rt->scenes().GetActiveScene()->name(); }
  static float Alpha() { return LevelMgr::image.get()->color.a; }

  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(BURROW_TEST_FIXTURES);
};

TEST_F(LevelMgrTest, StartFadesInOneSecondLoadsTheSavedLevelAndFadesOutOneSecond) {
  engine::LogCapture log;
  Boot();
  ASSERT_TRUE(LevelMgr::image.alive());
  EXPECT_TRUE(log.Contains("Ui加载完成!"));
  EXPECT_EQ(LevelMgr::LoadTime, "");

  Frame();  // Start asks for level 1; the first fade step follows in the same frame
  EXPECT_TRUE(LevelMgr::IsLoad);
  EXPECT_EQ(LevelMgr::tmpLv, 1);
  Frame(29);
  EXPECT_NEAR(Alpha(), 0.5f, 1e-3f);
  Frame(30);  // one second of fade-in: the load is asked for
  EXPECT_TRUE(LevelMgr::IsLoading());
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);
  EXPECT_EQ(Active(), "start");
  EXPECT_EQ(LevelMgr::LoadTime, "");
  Frame();  // the engine completes it in the next frame
  EXPECT_EQ(Active(), "one");
  EXPECT_TRUE(LevelMgr::IsComplete);
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);
  EXPECT_EQ(LevelMgr::LoadTime.rfind("加载: ", 0), 0u) << LevelMgr::LoadTime;
  EXPECT_EQ(LevelMgr::LoadTime.substr(LevelMgr::LoadTime.size() - 3), " ms");
  Frame(30);
  EXPECT_NEAR(Alpha(), 0.5f, 1e-3f);
  Frame(30);
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
  EXPECT_TRUE(Idle());
  // The loader and its overlay outlived the start scene.
  EXPECT_NE(engine::GameObject::Find("SDKManager/Loading"), nullptr);
  EXPECT_NE(engine::GameObject::Find("In_one"), nullptr);
}

TEST_F(LevelMgrTest, LevelsReachTheirScenesThroughTheIndexRule) {
  Boot();
  Settle();
  // Four scenes: 2 -> two, 3 -> index 3 (read from 0, the last), 1 -> one, 0 -> the last.
  const struct {
    int lv;
    std::string scene;
  } cases[] = {{2, "two"}, {3, "missing"}, {1, "one"}, {0, "missing"}};
  for (const auto& c : cases) {
    const std::string before = Active();
    LevelMgr::LoadLv(c.lv);
    ASSERT_TRUE(StepUntil(Idle)) << c.lv;
    // "missing" has no file: the engine refuses it and the scene we had stays.
    EXPECT_EQ(Active(), c.scene == "missing" ? before : c.scene) << c.lv;
  }
}

TEST_F(LevelMgrTest, RefusedLoadFadesBackOutOverTheSceneThatStayed) {
  engine::LogCapture log;
  Boot();
  Settle();
  const std::string loadTime = LevelMgr::LoadTime;
  LevelMgr::LoadLv(3);  // index 3: a file that isn't there
  ASSERT_TRUE(StepUntil([] { return LevelMgr::IsComplete; }, 70));
  EXPECT_EQ(Active(), "one");
  EXPECT_EQ(LevelMgr::LoadTime, loadTime);
  Frame(60);
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
  EXPECT_TRUE(Idle());
}

TEST_F(LevelMgrTest, LoadDuringFadeInRestartsFromClearWithTheNewLevel) {
  Boot();
  Frame(40);
  ASSERT_TRUE(LevelMgr::IsLoad);
  LevelMgr::LoadLv(2);
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
  EXPECT_EQ(LevelMgr::tmpLv, 2);
  Frame(59);
  EXPECT_FALSE(LevelMgr::IsLoading());
  Frame();
  EXPECT_TRUE(LevelMgr::IsLoading());
  Frame();
  EXPECT_EQ(Active(), "two");
}

TEST_F(LevelMgrTest, LoadDuringFadeOutEndsItAndFadesInFromClear) {
  Boot();
  ASSERT_TRUE(StepUntil([] { return LevelMgr::IsComplete; }));
  Frame(20);
  ASSERT_TRUE(LevelMgr::IsComplete);
  LevelMgr::LoadLv(2);
  EXPECT_FALSE(LevelMgr::IsComplete);
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
  Frame();
  EXPECT_NEAR(Alpha(), 1.0f / 60.0f, 1e-4f);  // rising, not falling
  Frame(59);
  EXPECT_TRUE(LevelMgr::IsLoading());
  Frame();
  EXPECT_EQ(Active(), "two");
}

// Two loads never overlap: one asked for mid-load waits, the latest wins, and it starts as soon
// as the current load has completed. The overlay stays opaque from the end of the first fade-in
// until the last scene is in, then fades out once.
TEST_F(LevelMgrTest, LoadDuringALoadKeepsTheOverlayOpaqueAndTheLatestWins) {
  Boot();
  ASSERT_TRUE(StepUntil(LevelMgr::IsLoading));
  LevelMgr::LoadLv(3);
  LevelMgr::LoadLv(2);
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);  // still opaque over the load in progress
  EXPECT_TRUE(LevelMgr::IsLoading());

  // Frame by frame: the scene shown and the overlay's alpha, until the loader is idle.
  std::vector<std::string> scenes;
  std::vector<float> alphas;
  for (int i = 0; i < 200 && !Idle(); ++i) {
    Frame();
    scenes.push_back(Active());
    alphas.push_back(Alpha());
  }
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Active(), "two");
  const auto firstTwo = std::find(scenes.begin(), scenes.end(), "two") - scenes.begin();
  ASSERT_LT(firstTwo, static_cast<long>(scenes.size()));
  // The first load completed, the second followed in the next frame or two, never a fade.
  EXPECT_EQ(scenes.front(), "one");
  EXPECT_LE(firstTwo, 2);
  for (long i = 0; i <= firstTwo; ++i) {
    EXPECT_FLOAT_EQ(alphas[static_cast<std::size_t>(i)], 1.0f) << "frame " << i;
  }
  // Then one fade-out of one second, falling every frame.
  const long fadeFrames = static_cast<long>(alphas.size()) - 1 - firstTwo;
  EXPECT_EQ(fadeFrames, 60);
  for (std::size_t i = static_cast<std::size_t>(firstTwo) + 1; i < alphas.size(); ++i) {
    EXPECT_LT(alphas[i], alphas[i - 1]) << "frame " << i;
  }
  EXPECT_FLOAT_EQ(alphas.back(), 0.0f);
  EXPECT_FALSE(LevelMgr::LoadTime.empty());
}

TEST_F(LevelMgrTest, NextAndReloadUseThePersistedLevel) {
  Boot();
  Settle();
  LevelMgr::LoadNextLv();
  EXPECT_EQ(GameData::Lv(), 2);
  EXPECT_EQ(LevelMgr::tmpLv, 2);
  ASSERT_TRUE(StepUntil(Idle));
  EXPECT_EQ(Active(), "two");
  LevelMgr::ReLoadLv();
  EXPECT_EQ(LevelMgr::tmpLv, 2);
  LevelMgr::LoadNextLv(1);
  EXPECT_EQ(LevelMgr::tmpLv, 1);
  EXPECT_EQ(GameData::Lv(), 2);
}

TEST_F(LevelMgrTest, SetColorAlphaClampsAndKeepsTheColour) {
  Boot();
  const struct {
    float in;
    float out;
  } cases[] = {{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
  engine::Image* img = LevelMgr::image.get();
  for (const auto& c : cases) {
    LevelMgr::SetColorAlpha(c.in);
    EXPECT_FLOAT_EQ(img->color.a, c.out) << c.in;
    EXPECT_NEAR(img->color.r, 0.2f, 1e-3f);
    EXPECT_NEAR(img->color.g, 0.4f, 1e-3f);
    EXPECT_NEAR(img->color.b, 0.6f, 1e-3f);
  }
}

TEST_F(LevelMgrTest, WithoutOverlayTheLoaderStillLoads) {
  engine::LogCapture log;
  rt->scenes().SetBuildList({Fixture("one"), Fixture("two")});
  rt->scenes().LoadSceneFileNow(Fixture("one"));
  engine::GameObject::Create("Loader")->AddComponent<LevelMgr>();
  EXPECT_TRUE(log.Contains("no overlay image"));
  LevelMgr::SetColorAlpha(0.5f);  // nothing to set, nothing to crash on
  Settle();
  EXPECT_EQ(Active(), "two");
}

}  // namespace
