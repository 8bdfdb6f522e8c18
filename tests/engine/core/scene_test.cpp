// Build list, asynchronous single-mode loads, the loaded notification.
#include <gmock/gmock.h>

#include <gtest/gtest.h>
#include <fstream>

#include "engine/core/log.h"
#include "engine/engine_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// Each test starts with a two-entry build list, so index 0 is "one" and index 1 is "two". The list
// only names files; a test has to ask for a load before any scene of its own is open.
class SceneTest : public EngineTest {
 protected:
  // The EngineTest constructor has already run here, so rt exists and can take the list.
  SceneTest() {
    rt->scenes().SetBuildList({Fixture("scenes/one.scene.json"), Fixture("scenes/two.scene.json")});
  }
  SceneManager& sm() { return rt->scenes(); }
};

TEST_F(SceneTest, BuildListNamesScenesAfterTheirFiles) {
  EXPECT_EQ(sm().sceneCountInBuildSettings(), 2);
  EXPECT_EQ(sm().SceneNameAt(0), "one");
  EXPECT_EQ(sm().BuildIndexOf("two"), 1);
  // A name outside the list gives -1 rather than an error.
  EXPECT_EQ(sm().BuildIndexOf("three"), -1);
}

TEST_F(SceneTest, AsyncLoadCompletesOnALaterFrameAndReplacesTheScene) {
  std::vector<std::string> loaded;
  sm().AddSceneLoaded([&](Scene* s, LoadSceneMode) { loaded.push_back(s->name()); });
  GameObject::Create("old")->AddComponent<Recorder>();
  // Adding the Recorder already logged its first steps. Clearing here makes the expected list
  // below begin with old.Start.
  Events().clear();

  auto op = sm().LoadSceneAsync(0);
  EXPECT_FALSE(op->isDone());
  EXPECT_TRUE(loaded.empty());
  // The old object gets its Start, Update and LateUpdate in this frame, and the load does not
  // finish yet.
  Frame();  // the frame of the request
  EXPECT_FALSE(op->isDone());
  // The old object still gets Update and LateUpdate in this second frame; the swap follows them,
  // as the event list shows.
  Frame();
  ASSERT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed());
  EXPECT_THAT(loaded, ElementsAre("one"));
  EXPECT_EQ(sm().GetActiveScene()->name(), "one");
  EXPECT_EQ(sm().GetActiveScene()->buildIndex(), 0);
  // Old scene torn down first, then the new one wakes; Start comes next frame.
  EXPECT_THAT(Events(), ElementsAre("old.Start", "old.Update", "old.LateUpdate", "old.Update",
                                    "old.LateUpdate", "old.OnDisable", "old.OnDestroy", "A.Awake",
                                    "A.OnEnable", "B.Awake"));
  EXPECT_EQ(GameObject::Find("old"), nullptr);
  GameObject* b = GameObject::Find("B");
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(ApproxEqual(b->transform()->position(), {1, 2, 3}));
  EXPECT_TRUE(ApproxEqual(b->transform()->forward(), {0, 0, -1}));
  // B's Recorder is loaded disabled, which is why the events hold B.Awake but no B.OnEnable.
  EXPECT_FALSE(b->GetComponent<Recorder>()->enabled());

  sm().LoadSceneAsync("two");
  Frame(2);
  EXPECT_THAT(loaded, ElementsAre("one", "two"));
  EXPECT_EQ(GameObject::Find("A"), nullptr);
  EXPECT_NE(GameObject::Find("C"), nullptr);
}

// A load asked for by a loaded handler waits for the next frame like any other: the scene it
// replaces wakes and is shown for that frame, never built and torn down inside one step.
TEST_F(SceneTest, LoadAskedForWhileLoadingCompletesNextFrame) {
  std::vector<std::string> loaded;
  sm().AddSceneLoaded([&](Scene* s, LoadSceneMode) {
    loaded.push_back(s->name());
    // The name check ends the chain: when "two" arrives the handler asks for nothing more, so no
    // load is left pending after the third frame.
    if (s->name() == "one") sm().LoadSceneAsync("two");
  });
  sm().LoadSceneAsync(0);
  Frame(2);
  EXPECT_THAT(loaded, ElementsAre("one"));
  // Frame one passes with "one" still waiting, frame two loads it and runs the handler, and the
  // handler's own request is now the pending one.
  EXPECT_TRUE(sm().hasPendingLoads());
  Frame();
  EXPECT_THAT(loaded, ElementsAre("one", "two"));
  EXPECT_FALSE(sm().hasPendingLoads());
}

TEST_F(SceneTest, EveryObjectExistsBeforeTheFirstAwake) {
  // F stands before C in the file. If objects were woken as they were built, F would look for C
  // too early and found would stay false.
  struct Finder : Behaviour {
    void Awake() override { found = GameObject::Find("C") != nullptr; }
    bool found = false;
  };
  // The scene text refers to the type by this string, so it has to be registered before the file
  // is loaded.
  TypeRegistry::Global().Register<Finder>("Finder");
  const std::string file = ::testing::TempDir() + "/finder.scene.json";
  {
    // The inner block closes the stream, so the whole text is on disk before the load reads it.
    std::ofstream out(file);
    out << R"({"objects": [ {"name": "F", "components": [{"type": "Finder"}]}, {"name": "C"} ]})";
  }
  sm().LoadSceneFileNow(file);
  EXPECT_TRUE(GameObject::Find("F")->GetComponent<Finder>()->found);
}

TEST_F(SceneTest, BrokenSceneLeavesTheCurrentOneAndReportsWhy) {
  // Scene "one" goes in first so that there is an object A whose survival can be checked at the
  // end.
  sm().LoadSceneAsync(0);
  Frame(2);
  const std::string file = ::testing::TempDir() + "/broken.scene.json";
  {
    std::ofstream out(file);
    out << R"({"objects": [ {"name": "X", "components": [{"type": "NoSuchType"}]} ]})";
  }
  LogCapture log;
  auto op = sm().LoadSceneFileAsync(file);
  Frame(2);
  // A failed load also counts as done, so code waiting on isDone() does not wait for ever.
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
  EXPECT_NE(op->error().find("NoSuchType"), std::string::npos);
  EXPECT_TRUE(log.Contains("broken.scene.json"));
  EXPECT_NE(GameObject::Find("A"), nullptr);  // the old scene is still there
}

TEST_F(SceneTest, SceneHeldInMemoryLoadsByName) {
  sm().AddSceneText("bundled", R"({"objects": [ {"name": "FromBundle"} ]})");
  auto op = sm().LoadSceneAsync("bundled");
  Frame(2);
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed()) << op->error();
  EXPECT_EQ(sm().GetActiveScene()->name(), "bundled");
  EXPECT_NE(GameObject::Find("FromBundle"), nullptr);
  // The misspelt key makes the text invalid. The error calls it bad.scene.json although no such
  // file exists, and the path leads to the key inside the first object.
  sm().AddSceneText("bad", R"({"objects": [ {"nme": "x"} ]})");
  auto bad = sm().LoadSceneAsync("bad");
  Frame(2);
  EXPECT_TRUE(bad->failed());
  EXPECT_NE(bad->error().find("bad.scene.json: /objects/0/nme: unknown key"), std::string::npos)
      << bad->error();
}

TEST_F(SceneTest, BadBuildIndexFailsAtOnce) {
  LogCapture log;
  // Only indices 0 and 1 exist. No frame is stepped, so the failure and its single log entry must
  // come from the call itself.
  auto op = sm().LoadSceneAsync(7);
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
  EXPECT_EQ(log.entries().size(), 1u);
}

}  // namespace
}  // namespace engine::testing
