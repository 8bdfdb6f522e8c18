// Asset bundles: building, the file format, downloading, asynchronous loads, scenes, unloading.
#include "engine/net/asset_bundle.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/net/net_fixture.h"

namespace engine::testing {
namespace {

// The documented format, written out independently of the engine's writer.
std::uint32_t Crc(const std::vector<std::uint8_t>& b, std::size_t n) {
  // A bitwise CRC-32: the register starts as all ones, each byte is folded into the low end, and
  // each of eight shifts mixes in the reflected polynomial when a one bit falls out. The final
  // inversion belongs to the checksum. Only the first n bytes count, so a caller can leave out a
  // checksum stored at the end.
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= b[i];
    for (int k = 0; k < 8; ++k)
      c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return ~c;
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // Lowest byte first, whatever the byte order of the machine: the value 1 is written as 01 00 00
  // 00.
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// One entry as it is laid out in the file. In the cases below kind 1 is a template and 3 a text,
// while 9 serves as a kind the loader does not know.
struct RawEntry {
  std::uint8_t kind;
  std::string name;
  std::string data;
};
// A bundle with a correct checksum, whatever else is wrong with it.
std::vector<std::uint8_t> Raw(const std::vector<RawEntry>& entries, std::uint32_t version = 1,
                              std::int64_t count = -1, const std::string& tail = "") {
  // The layout is the eight-byte mark, version, entry count, the entries and then the checksum.
  // Each entry is a kind byte followed by its name and its data, both with a 32-bit length in
  // front.
  std::vector<std::uint8_t> out = {'B', 'R', 'W', 'B', 'U', 'N', 'D', 'L'};
  Put32(out, version);
  // A negative count means the true number of entries; a test passes another value to make the
  // header disagree with what follows.
  Put32(out,
        count < 0 ? static_cast<std::uint32_t>(entries.size()) : static_cast<std::uint32_t>(count));
  for (const RawEntry& e : entries) {
    out.push_back(e.kind);
    Put32(out, static_cast<std::uint32_t>(e.name.size()));
    out.insert(out.end(), e.name.begin(), e.name.end());
    Put32(out, static_cast<std::uint32_t>(e.data.size()));
    out.insert(out.end(), e.data.begin(), e.data.end());
  }
  // The tail sits before the checksum and is covered by it, so extra bytes are found by the entry
  // parser and not by a checksum mismatch.
  out.insert(out.end(), tail.begin(), tail.end());
  // The checksum is computed before Put32 appends to the same vector, so it covers everything
  // written so far and not itself.
  Put32(out, Crc(out, out.size()));
  return out;
}

using Reply = LoopbackServer::Reply;

class AssetBundleTest : public NetTest {
 protected:
  // The fixture folder: template "Tips", image "Ad", text "Notes", scene "bonus".
  std::vector<std::uint8_t> FolderBundle() {
    AssetBundleBuilder b;
    std::string error;
    // The ASSERT macros need a function that returns void, so the helpers use EXPECT and carry on;
    // callers check the result where it matters.
    EXPECT_TRUE(b.AddFolder(Fixture("net/bundle"), error)) << error;
    std::vector<std::uint8_t> bytes = b.Build(error);
    EXPECT_FALSE(bytes.empty()) << error;
    return bytes;
  }
  std::unique_ptr<AssetBundle> Open(const std::vector<std::uint8_t>& bytes) {
    std::string error;
    // The name "test" given here turns up in the error messages and asset paths that later tests
    // compare.
    auto bundle = AssetBundle::LoadFromMemory(bytes, error, "test");
    EXPECT_NE(bundle, nullptr) << error;
    return bundle;
  }
};

TEST_F(AssetBundleTest, RoundTripThroughTheServer) {
  const std::vector<std::uint8_t> bytes = FolderBundle();
  const std::size_t n = bytes.size();
  // Checks the engine's writer against the independent checksum above: the last four bytes hold
  // the CRC of all bytes before them, lowest byte first. The top byte is cast to unsigned because
  // a shift by 24 as a plain int could reach the sign bit.
  EXPECT_EQ(Crc(bytes, n - 4), bytes[n - 4] | bytes[n - 3] << 8u | bytes[n - 2] << 16u |
                                   static_cast<std::uint32_t>(bytes[n - 1]) << 24u);
  // The last part of the address becomes the bundle's name, checked as "ui" below.
  server.Route("/group2/test1/ui", Reply::Ok(AsString(bytes)));
  // The web poller runs before the bundle loads in the Input phase, so a load asked for in a
  // completion callback must still wait for the next frame.
  net();
  std::string error;
  ASSERT_NE(AssetBundle::LoadFromMemory(AssetBundleBuilder().Build(error), error), nullptr);

  // Declared outside the callback, which fills them by reference, so they are still there after
  // the request has completed.
  std::unique_ptr<AssetBundle> bundle;
  AssetBundleRequest<GameObject> tips;
  WebRequest req = WebRequest::GetAssetBundle(server.Url("/group2/test1/ui"));
  req.OnComplete([&](WebRequest& r) {
    // Takes ownership out of the request, so the bundle lives on in the test's own pointer.
    bundle = r.TakeAssetBundle();
    if (bundle) tips = bundle->LoadAssetAsync<GameObject>("Tips");
  });
  req.Send();
  // Pump returns right after the frame in which the request completes. No further frame has run,
  // so the load started in the callback must still be open.
  ASSERT_TRUE(Pump([&] { return req.isDone(); }));
  ASSERT_EQ(req.error(), "");
  ASSERT_NE(bundle, nullptr);
  EXPECT_FALSE(tips.isDone());  // not in the frame that asked
  EXPECT_EQ(tips.asset(), nullptr);
  EXPECT_EQ(bundle->name(), "ui");
  // Assets and scenes are listed apart, so "bonus" does not appear among the asset names.
  EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"Ad", "Notes", "Tips"}));
  EXPECT_EQ(bundle->GetAllScenePaths(), (std::vector<std::string>{"bonus"}));

  // Asking for a component type loads the template of that name and gives the component on it.
  // This request and the earlier one for the GameObject must share a single template.
  auto holder = bundle->LoadAssetAsync<Holder>("Tips");
  auto sprite = bundle->LoadAssetAsync<Sprite>("Ad");
  auto notes = bundle->LoadAssetAsync<TextAsset>("Notes");
  Frame();
  ASSERT_TRUE(tips.isDone() && holder.isDone() && sprite.isDone() && notes.isDone());
  ASSERT_EQ(tips.error(), "");
  ASSERT_NE(tips.asset(), nullptr);
  EXPECT_TRUE(tips.asset()->isTemplate());
  EXPECT_EQ(holder.asset(), tips.asset()->GetComponent<Holder>());  // one object per asset
  EXPECT_EQ(holder.asset()->count, 7);
  ASSERT_NE(sprite.asset(), nullptr);
  ASSERT_TRUE(sprite.asset()->texture.alive());
  EXPECT_EQ(sprite.asset()->texture->GetPixel(0, 0), (Color{1, 0, 0, 1}));
  // The sprite covers the whole image, which is 3 by 2 pixels.
  EXPECT_EQ(sprite.asset()->rect, Vec4(0, 0, 3, 2));
  EXPECT_EQ(notes.asset()->text(), "dig deeper");

  GameObject* copy = Instantiate(tips.asset());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Tips(Clone)");
  // A reference inside the template has to point at the copy's own Label after cloning, not at the
  // template's.
  EXPECT_EQ(copy->GetComponent<Holder>()->target.get(),
            copy->transform()->Find("Label")->gameObject());

  // Unload keeping what was taken: the assets live on, new loads fail, the scene goes.
  bundle->Unload(false);
  EXPECT_FALSE(bundle->isLoaded());
  ASSERT_NE(tips.asset(), nullptr);
  EXPECT_EQ(holder.asset()->text, "from the bundle");
  EXPECT_TRUE(sprite.asset()->texture.alive());
  // A load from an unloaded bundle can still be asked for. It returns a request that ends in the
  // next frame with an error, so callers handle it like any other failure.
  auto late = bundle->LoadAssetAsync<GameObject>("Tips");
  Frame();
  EXPECT_TRUE(late.isDone());
  EXPECT_EQ(late.asset(), nullptr);
  EXPECT_NE(late.error().find("was unloaded"), std::string::npos) << late.error();
  // No frame passes between the request and this check, so the unknown scene name must fail at
  // once.
  EXPECT_TRUE(rt->scenes().LoadSceneAsync("bonus")->failed());
  bundle.reset();
  EXPECT_NE(tips.asset(), nullptr);  // dropping the bundle changes nothing more

  AssetBundle::DestroyKeptAssets();
  // The requests give null once their assets are destroyed, instead of a pointer to a dead object.
  EXPECT_EQ(tips.asset(), nullptr);
  EXPECT_EQ(sprite.asset(), nullptr);
  EXPECT_NE(copy->GetComponent<Holder>(), nullptr);  // copies belong to their scene
}

// The address is taken by value because the coroutine outlives the call that starts it. The string
// behind out belongs to the caller and must live until the routine has ended.
Routine LoadTips(std::string url, std::string* out) {
  WebRequest req = WebRequest::GetAssetBundle(std::move(url));
  co_await req.Send().Wait();
  if (!req.succeeded()) {
    *out = "failed: " + req.error();
    co_return;
  }
  // Unlike TakeAssetBundle this gives a plain pointer, so req is kept in the coroutine's frame
  // while the bundle is used.
  AssetBundle* bundle = req.assetBundle();
  auto load = bundle->LoadAssetAsync<GameObject>("Tips");
  co_await load.Wait();
  // The copy is made before the bundle is unloaded; a load without a result ends as "none".
  GameObject* go = load.asset() ? Instantiate(load.asset()) : nullptr;
  bundle->Unload(false);
  *out = go ? go->name() : "none";
}

TEST_F(AssetBundleTest, RoutinesDownloadLoadAndUnload) {
  server.Route("/ui", Reply::Ok(AsString(FolderBundle())));
  // The space after \x04 matters: a hex escape takes every hex digit that follows it, and the next
  // letter, "a", is one.
  server.Route("/bad", Reply::Ok("PK\x03\x04 a zip is no bundle"));
  std::string good, bad;
  rt->routines().Start(1, LoadTips(server.Url("/ui"), &good));
  rt->routines().Start(1, LoadTips(server.Url("/bad"), &bad));
  // Every way out of LoadTips writes a non-empty string, so that serves as the sign that a routine
  // has finished.
  ASSERT_TRUE(Pump([&] { return !good.empty() && !bad.empty(); }));
  EXPECT_EQ(good, "Tips(Clone)");
  EXPECT_EQ(bad, "failed: asset bundle could not be opened: not an asset bundle");
  EXPECT_NE(GameObject::Find("Tips(Clone)"), nullptr);
}

TEST_F(AssetBundleTest, NamesMatchExactlyAndByKind) {
  auto bundle = Open(FolderBundle());
  ASSERT_NE(bundle, nullptr);
  EXPECT_TRUE(bundle->Contains("Tips"));
  EXPECT_FALSE(bundle->Contains("tips"));
  EXPECT_FALSE(bundle->Contains("bonus"));  // scenes are not assets
  auto lower = bundle->LoadAssetAsync<GameObject>("tips");
  // The type asked for picks the kind of entry, so "Notes" is searched among the images only and
  // the text of that name is not found.
  auto text_as_image = bundle->LoadAssetAsync<Texture2D>("Notes");
  auto scene_as_template = bundle->LoadAssetAsync<GameObject>("bonus");
  auto missing_component = bundle->LoadAssetAsync<Recorder>("Tips");
  Frame();
  EXPECT_EQ(lower.asset(), nullptr);
  EXPECT_EQ(lower.error(), "the bundle \"test\" holds no template named \"tips\"");
  EXPECT_EQ(text_as_image.error(), "the bundle \"test\" holds no image named \"Notes\"");
  EXPECT_EQ(scene_as_template.asset(), nullptr);
  // A missing component is not an error. The error stays empty while the asset is null, so a
  // caller has to test the asset and not just the error.
  EXPECT_EQ(missing_component.error(), "");  // the template loads; it has no such component
  EXPECT_EQ(missing_component.asset(), nullptr);

  // An image and a template may share a name.
  AssetBundleBuilder b;
  b.AddTemplate("Ad", R"({"object": {"name": "AdView"}})")
      .AddImage("Ad", ReadFixture("net/bundle/Ad.png"));
  std::string error;
  auto shared = Open(b.Build(error));
  ASSERT_NE(shared, nullptr) << error;
  auto view = shared->LoadAssetAsync<GameObject>("Ad");
  auto picture = shared->LoadAssetAsync<Texture2D>("Ad");
  Frame();
  EXPECT_EQ(view.asset()->name(), "AdView");
  EXPECT_EQ(picture.asset()->width(), 3);
}

TEST_F(AssetBundleTest, UnloadAllDestroysWhatWasLoaded) {
  auto bundle = Open(FolderBundle());
  ASSERT_NE(bundle, nullptr);
  auto tips = bundle->LoadAssetAsync<GameObject>("Tips");
  Frame();
  ASSERT_NE(tips.asset(), nullptr);
  // A handle made from the asset itself, so its end can be seen apart from what the request
  // reports.
  Ref<GameObject> handle(tips.asset());
  // Asked for but not yet served, since no frame runs before the unload.
  auto pending = bundle->LoadAssetAsync<TextAsset>("Notes");
  bundle->Unload(true);
  EXPECT_FALSE(handle.alive());
  EXPECT_EQ(tips.asset(), nullptr);
  Frame();
  // The open request is still brought to an end, so whoever waits on it is released with an error.
  EXPECT_TRUE(pending.isDone());
  EXPECT_EQ(pending.asset(), nullptr);
  EXPECT_NE(pending.error().find("was unloaded"), std::string::npos);
  bundle->Unload(false);  // a second unload does nothing
}

TEST_F(AssetBundleTest, ScenesOfAnOpenBundleLoadByName) {
  auto bundle = Open(FolderBundle());
  ASSERT_NE(bundle, nullptr);
  auto op = rt->scenes().LoadSceneAsync("bonus");
  // Like a scene from the build list, it needs the frame of the request and one more.
  Frame(2);
  ASSERT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed()) << op->error();
  EXPECT_EQ(rt->scenes().GetActiveScene()->name(), "bonus");
  EXPECT_NE(GameObject::Find("BonusRoot/Crate"), nullptr);

  // A second open bundle may not bring a scene of the same name.
  std::string error;
  const std::vector<std::uint8_t> bytes = FolderBundle();
  // The clash is found when the bundle is opened, before any scene is asked for, and the message
  // names the bundle that holds the scene.
  EXPECT_EQ(AssetBundle::LoadFromMemory(bytes, error, "again"), nullptr);
  EXPECT_EQ(error, "the scene \"bonus\" is already held by the open bundle \"test\"");

  bundle->Unload(false);
  EXPECT_NE(GameObject::Find("BonusRoot"), nullptr);  // a loaded scene stays
  LogCapture log;
  EXPECT_TRUE(rt->scenes().LoadSceneAsync("bonus")->failed());
  // Unloading the first bundle has freed the scene name, so the bytes refused above now open.
  auto reopened = AssetBundle::LoadFromMemory(bytes, error, "again");
  EXPECT_NE(reopened, nullptr) << error;
}

TEST_F(AssetBundleTest, MalformedBundlesAreRefused) {
  const std::vector<std::uint8_t> good = FolderBundle();
  // With the last byte gone, the final four bytes are no longer the stored checksum.
  std::vector<std::uint8_t> cut(good.begin(), good.end() - 1);
  std::vector<std::uint8_t> flipped = good;
  // Changes a single bit in the middle, which the checksum must notice.
  flipped[good.size() / 2] ^= 0x20;
  const RawEntry text{3, "Notes", "x"};
  // The cases built with Raw have a matching checksum, so the loader gets past that test and must
  // name the precise fault. Entries are numbered from 0: with two present and three claimed, it is
  // entry 2 that runs past the end.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::string error;
  } cases[] = {
      {"empty", {}, "not an asset bundle"},
      {"other file",
       {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       "not an asset bundle"},
      {"cut short", cut, "the bundle is damaged or cut short (checksum mismatch)"},
      {"damaged", flipped, "the bundle is damaged or cut short (checksum mismatch)"},
      {"newer format", Raw({text}, 2), "bundle format version 2 is not supported"},
      {"count too large", Raw({text}, 1, 1000), "the entry count runs past the end"},
      {"count one too many", Raw({text, {3, "Other", "y"}}, 1, 3), "entry 2: runs past the end"},
      {"unknown kind", Raw({{9, "Odd", "x"}}), "entry 0: unknown kind 9"},
      {"empty name", Raw({{3, "", "xxxxx"}}), "entry 0: an empty name"},
      {"duplicate", Raw({text, text}), "entry 1: a second text named \"Notes\""},
      {"trailing bytes", Raw({text}, 1, -1, "junk"), "bytes after the last entry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new string for each case, so a message left by an earlier one cannot match by chance.
    std::string error;
    EXPECT_EQ(AssetBundle::LoadFromMemory(c.bytes, error), nullptr);
    EXPECT_EQ(error, c.error);
  }
  // A well-formed bundle whose template content is broken fails that load, with the place.
  LogCapture log;
  // Opening the bundle does not look into the template, so an unknown component type only shows
  // when that asset is loaded. The message joins the bundle's name, the entry's name and the place
  // in the JSON.
  auto bundle = Open(Raw({{1, "Bad", R"({"object": {"components": [{"type": "Nope"}]}})"}}));
  ASSERT_NE(bundle, nullptr);
  auto bad = bundle->LoadAssetAsync<GameObject>("Bad");
  Frame();
  EXPECT_TRUE(bad.isDone());
  EXPECT_EQ(bad.asset(), nullptr);
  EXPECT_NE(bad.error().find("test/Bad.template.json: /object/components/0/type: unknown "
                             "component type \"Nope\""),
            std::string::npos)
      << bad.error();
  EXPECT_TRUE(log.Contains("test/Bad.template.json"));
}

TEST_F(AssetBundleTest, TheBuilderRefusesBrokenEntries) {
  const std::vector<std::uint8_t> png = ReadFixture("net/bundle/Ad.png");
  struct Case {
    const char* what;
    // Each case adds one broken entry to a builder that already holds a good image.
    std::function<void(AssetBundleBuilder&)> add;
    std::string error;
  } cases[] = {
      {"empty name", [](auto& b) { b.AddText("", "x"); }, "text entry 1: an empty name"},
      {"long name", [](auto& b) { b.AddText(std::string(1025, 'n'), "x"); },
       "text entry 1: a name longer than 1024 bytes"},
      {"duplicate", [](auto& b) { b.AddText("A", "x").AddText("A", "y"); },
       "text \"A\": a second entry of this kind and name"},
      {"template JSON", [](auto& b) { b.AddTemplate("T", "{ nope"); },
       "template \"T\": the JSON does not parse"},
      {"template shape", [](auto& b) { b.AddTemplate("T", R"({"objects": []})"); },
       "template \"T\": a template is { \"object\": { ... } }"},
      {"scene shape", [](auto& b) { b.AddScene("S", R"({"object": {}})"); },
       "scene \"S\": a scene is { \"objects\": [ ... ] }"},
      {"image",
       [](auto& b) {
         b.AddImage("I", {1, 2, 3});
       },
       "image \"I\": not a usable image: not an image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AssetBundleBuilder b;
    // This image is entry 0, which is why the messages for nameless or overlong names speak of
    // text entry 1.
    b.AddImage("Fine", png);
    c.add(b);
    std::string error;
    // The add calls return the builder for chaining and not a result, so their faults are reported
    // by Build, which then gives no bytes at all, not even for the good image.
    EXPECT_TRUE(b.Build(error).empty());
    // Searching backwards from position 0 can only match at the start, so this is a prefix test
    // and the message may go on with more detail.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
  AssetBundleBuilder b;
  std::string error;
  // Unlike the single add calls, AddFolder reports its failure itself.
  EXPECT_FALSE(b.AddFolder(Fixture("net/no-such-folder"), error));
  EXPECT_NE(error.find("can't be listed"), std::string::npos);
  // An empty bundle is still a bundle.
  auto empty = Open(AssetBundleBuilder().Build(error));
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->GetAllAssetNames().empty());
}

}  // namespace
}  // namespace engine::testing
