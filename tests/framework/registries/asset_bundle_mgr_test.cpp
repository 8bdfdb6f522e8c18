// The bundle service against a loopback server: the address rule, a template handed over as a
// fresh copy, other assets as they are, a name the bundle lacks, failed downloads (no
// callback), scene bundles that stay open, routines dying with the service object.
#include "framework/registries/asset_bundle_mgr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/net/text_asset.h"
#include "engine/register_types.h"
#include "framework/register_types.h"
#include "support/loopback_server.h"

namespace {

using engine::GameObject;
using engine::LogCapture;
using testing_support::LoopbackServer;

// Runs the bundle service's downloads end to end: a bundle built in memory is served by a loopback
// server, fetched by the service's routines and handed to a callback. The fixture routes the
// bundle, then points the service at the server. Loads finish over several frames, so tests start
// one, step frames with Pump until a callback or log line appears, and often step a few more to
// catch a late or repeated call.
constexpr const char* kBase = "/group2/test1/";

// Builds one bundle holding a template, a text and a scene, so all the tests can share one route.
std::string CellsBundle() {
  std::string error;
  std::vector<std::uint8_t> bytes =
      engine::AssetBundleBuilder()
          .AddTemplate("Cell",
                       R"({ "object": { "name": "Cell", "children": [ { "name": "Bed" } ] } })")
          .AddText("Note", "dig quietly")
          .AddScene("bundled_yard", R"({ "objects": [ { "name": "YardGate" } ] })")
          .Build(error);
  EXPECT_TRUE(error.empty()) << error;
  // Built from iterators so that zero bytes in the binary data do not cut the string short.
  return {bytes.begin(), bytes.end()};
}

class AssetBundleMgrTest : public ::testing::Test {
 protected:
  AssetBundleMgrTest() {
    engine::RegisterEngineTypes();
    RegisterFrameworkTypes();
    server.Route(std::string(kBase) + "cells", LoopbackServer::Reply::Ok(CellsBundle()));
    mgr = AssetBundleMgr::Instance();
    // The service sets its address when it comes to life, so the server's address has to be
    // written afterwards.
    mgr->url = server.Url(kBase);
  }
  // Ends the runtime while the server still exists; left to member order, the server would go
  // first.
  ~AssetBundleMgrTest() override { rt.reset(); }

  // Steps frames until `done` holds; between frames waits on the transfers' sockets (50 ms at
  // most), so the bound of 600 frames is also a bound of about 30 s.
  bool Pump(const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      // Steps before testing, so at least one frame runs even if the condition already holds.
      rt->Step(1.0 / 60.0);
      if (done()) return true;
      rt->Service<engine::WebRequestSystem>().WaitForActivity(50);
    }
    return false;
  }

  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(BURROW_TEST_FIXTURES);
  LoopbackServer server;
  AssetBundleMgr* mgr = nullptr;
};

TEST_F(AssetBundleMgrTest, TemplateArrivesAsAFreshCopyInTheScene) {
  int calls = 0;
  // A tracked reference, so the test can tell whether the copy outlives the closing of the bundle.
  engine::Ref<GameObject> got;
  mgr->LoadAssetsBundle<GameObject>("cells", "Cell", [&](GameObject* go) {
    ++calls;
    got = go;
  });
  ASSERT_TRUE(Pump([&] { return calls > 0; }));
  ASSERT_TRUE(got.alive());
  EXPECT_FALSE(got->isTemplate());
  EXPECT_EQ(got->name(), "Cell(Clone)");
  EXPECT_NE(got->transform()->Find("Bed"), nullptr);
  EXPECT_EQ(server.requests(), 1);
  // The bundle closed at the end; the copy does not depend on it.
  rt->StepFrames(3);
  EXPECT_TRUE(got.alive());
  EXPECT_EQ(calls, 1);
}

TEST_F(AssetBundleMgrTest, ComponentTypeGetsThatComponentOfTheCopy) {
  engine::Ref<engine::Transform> got;
  // A separate flag, because the callback may also deliver none and a null result would not show
  // that it ran.
  bool called = false;
  mgr->LoadAssetsBundle<engine::Transform>("cells", "Cell", [&](engine::Transform* t) {
    called = true;
    got = t;
  });
  ASSERT_TRUE(Pump([&] { return called; }));
  ASSERT_TRUE(got.alive());
  EXPECT_FALSE(got->gameObject()->isTemplate());
}

TEST_F(AssetBundleMgrTest, NonTemplateAssetIsHandedOverAsItIs) {
  std::string text;
  bool called = false;
  mgr->LoadAssetsBundle<engine::TextAsset>("cells", "Note", [&](engine::TextAsset* t) {
    called = true;
    // An asset that is not found arrives as null; the text then stays empty and the comparison
    // below fails without a crash.
    if (t != nullptr) text = t->text();
  });
  ASSERT_TRUE(Pump([&] { return called; }));
  EXPECT_EQ(text, "dig quietly");
}

TEST_F(AssetBundleMgrTest, NameTheBundleLacksReachesTheCallbackAsNone) {
  int calls = 0;
  // A non-null marker that is never dereferenced: finding null afterwards proves the callback
  // wrote it.
  GameObject* got = reinterpret_cast<GameObject*>(1);
  mgr->LoadAssetsBundle<GameObject>("cells", "Yard", [&](GameObject* go) {
    ++calls;
    got = go;
  });
  ASSERT_TRUE(Pump([&] { return calls > 0; }));
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(GameObject::Find("Yard(Clone)"), nullptr);
}

TEST_F(AssetBundleMgrTest, FailedDownloadLogsAndNeverCallsBack) {
  // This download succeeds, but its content is no bundle, which has to count as a failure too.
  server.Route(std::string(kBase) + "junk", LoopbackServer::Reply::Ok("not a bundle"));
  LogCapture log;
  int calls = 0;
  mgr->LoadAssetsBundle<GameObject>("missing", "Cell", [&](GameObject*) { ++calls; });
  mgr->LoadAssetsBundle<GameObject>("junk", "Cell", [&](GameObject*) { ++calls; });
  mgr->LoadSceneBundle("missing", 2, [&] { ++calls; });
  ASSERT_TRUE(Pump([&] { return log.Count("下载失败") == 3; }));
  // Gives a wrongly made callback a few more frames to show up.
  rt->StepFrames(5);
  EXPECT_EQ(calls, 0);
  // The two requests for "missing" give the 404 lines; the third failure is "junk".
  EXPECT_EQ(log.Count("下载失败HTTP 404"), 2);
  EXPECT_EQ(log.Count("下载失败"), 3);
}

TEST_F(AssetBundleMgrTest, SceneBundleStaysOpenAndThenCallsBack) {
  int calls = 0;
  mgr->LoadSceneBundle("cells", 2, [&] { ++calls; });
  ASSERT_TRUE(Pump([&] { return calls > 0; }));
  EXPECT_EQ(calls, 1);
  rt->StepFrames(3);
  // The scene is asked for by name only, some frames after the callback, so it can be found only
  // while the bundle is open.
  rt->scenes().LoadSceneAsync("bundled_yard");
  rt->StepFrames(2);
  EXPECT_NE(GameObject::Find("YardGate"), nullptr);
}

TEST_F(AssetBundleMgrTest, RoutinesStopWithTheServiceObject) {
  int calls = 0;
  mgr->LoadAssetsBundle<GameObject>("cells", "Cell", [&](GameObject*) { ++calls; });
  mgr->LoadSceneBundle("cells", 0, [&] { ++calls; });
  // Both loads are still under way. Destruction takes effect at the end of the next frame, and mgr
  // must not be used after that.
  engine::Object::Destroy(mgr->gameObject());
  rt->Step(1.0 / 60.0);
  // The server still answers; nobody is left to take the bundles.
  ASSERT_TRUE(Pump([&] { return rt->Service<engine::WebRequestSystem>().activeCount() == 0; }));
  rt->StepFrames(3);
  EXPECT_EQ(calls, 0);
}

TEST_F(AssetBundleMgrTest, BaseAddressSetting) {
  struct Case {
    const char* env;  // none: unset
    std::string url;
  };
  for (const Case& c :
       {Case{nullptr, AssetBundleMgr::kDefaultUrl}, Case{"", AssetBundleMgr::kDefaultUrl},
        Case{"http://assets.example/group2/test1/", "http://assets.example/group2/test1/"},
        Case{"http://assets.example/group2/test1", "http://assets.example/group2/test1/"}}) {
    SCOPED_TRACE(c.env ? c.env : "(unset)");
    if (c.env != nullptr) {
      // Must be set before AddComponent below, since the new service reads it as it comes to life.
      setenv(AssetBundleMgr::kUrlVariable, c.env, 1);
    } else {
      unsetenv(AssetBundleMgr::kUrlVariable);
    }
    GameObject* go = GameObject::Create("Other");
    // The old instance has to go first, or the new one would count as a duplicate and remove its
    // own object. From the second case on, this is the previous "Other".
    engine::Object::DestroyImmediate(mgr->gameObject());
    mgr = go->AddComponent<AssetBundleMgr>();
    // Unset and empty both give the default, and an address without a final slash gains one, so a
    // bundle name can be appended directly.
    EXPECT_EQ(mgr->url, c.url);
  }
  // The environment belongs to the whole process, so a value left here would reach later tests.
  unsetenv(AssetBundleMgr::kUrlVariable);
}

}  // namespace
