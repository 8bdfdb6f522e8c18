// Scene, template and asset files: every field kind, references, and one clear message for
// every kind of broken file.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/scene_loader.h"
#include "engine/core/content_error.h"
#include "engine/core/resources.h"
#include "engine/engine_fixture.h"

namespace engine::testing {
namespace {

class TestSettings : public ScriptableObject {
 public:
  float volume = 1.0f;
  std::vector<std::string> names;
};

class LoaderTest : public EngineTest {
 protected:
  LoaderTest() {
    // The lambda ties each key of the asset file to a member. The string "TestSettings" is the
    // name under which the registry knows the type, and registration has to come before the first
    // load of such an asset.
    TypeRegistry::Global().Register<TestSettings>("TestSettings", [](auto& f) {
      f("volume", &TestSettings::volume);
      f("names", &TestSettings::names);
    });
  }
  // Puts a file in the temporary directory and returns its full path. Reusing a name replaces the
  // old content, and the stream is closed before the return, so the caller can load the file at
  // once.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string file = ::testing::TempDir() + "/" + name;
    std::ofstream(file) << text;
    return file;
  }
};

TEST_F(LoaderTest, SceneFieldsOfEveryKindLoad) {
  rt->scenes().LoadSceneFileNow(Fixture("scenes/fields.scene.json"));
  GameObject* root = GameObject::Find("Root");
  ASSERT_NE(root, nullptr);
  auto* h = root->GetComponent<Holder>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->count, 7);
  EXPECT_FLOAT_EQ(h->speed, 2.25f);
  EXPECT_TRUE(h->flag);
  // Text outside ASCII has to survive parsing byte for byte.
  EXPECT_EQ(h->text, "当前背包已满!");
  EXPECT_TRUE(ApproxEqual(h->offset, {1, -2, 3.5f}));
  EXPECT_FLOAT_EQ(h->tint.r, 1.0f);
  EXPECT_NEAR(h->tint.a, 128.0f / 255.0f, 1e-6);
  EXPECT_EQ(h->mood, Mood::Angry);
  // The numbers are deliberately unsorted, which shows that a list keeps the order of the file.
  EXPECT_EQ(h->numbers, (std::vector<int>{3, 1, 2}));
  ASSERT_EQ(h->loot.size(), 2u);
  EXPECT_EQ(h->loot[1].name, "鸭子");
  EXPECT_EQ(h->loot[1].price, 100);
  // The reference is compared as a pointer with an object found by its path from the root, so it
  // must resolve to the object in the scene and not to a copy.
  EXPECT_EQ(h->target.get(), GameObject::Find("Root/Inner/Deep"));
  ASSERT_TRUE(h->recorder.alive());
  EXPECT_EQ(h->recorder->tag, "other");
  ASSERT_TRUE(h->prefab.alive());
  // A prefab field refers to the template itself, which is not an object placed in the scene.
  EXPECT_TRUE(h->prefab->isTemplate());
  ASSERT_EQ(h->places.size(), 2u);
  EXPECT_EQ(h->places[1]->gameObject()->name(), "Other");
  // A copy of a template placed in the scene, with its own name and placement.
  GameObject* placed = GameObject::Find("Placed");
  ASSERT_NE(placed, nullptr);
  EXPECT_TRUE(ApproxEqual(placed->transform()->position(), {0, -1, 0}));
  // References inside a template are redirected when it is copied: the target is the "Dust" under
  // the placed copy, as the parent check on the next line confirms, and not the one inside the
  // template.
  EXPECT_EQ(placed->GetComponent<Holder>()->target->name(), "Dust");
  EXPECT_EQ(placed->GetComponent<Holder>()->target->transform()->parent(), placed->transform());
}

TEST_F(LoaderTest, FieldsCanBeReadAndWrittenByName) {
  rt->scenes().LoadSceneFileNow(Fixture("scenes/fields.scene.json"));
  auto* h = GameObject::Find("Root")->GetComponent<Holder>();
  const TypeRegistry& reg = TypeRegistry::Global();
  // Fields come back as JSON values: an enum as its name, a list as an array, and a reference as
  // an object whose "object" entry holds the bare name "Deep" without its path.
  EXPECT_EQ(reg.GetField(*h, "count"), 7);
  EXPECT_EQ(reg.GetField(*h, "mood"), "Angry");
  EXPECT_EQ(reg.GetField(*h, "loot")[0]["name"], "打火机");
  EXPECT_EQ(reg.GetField(*h, "target")["object"], "Deep");
  reg.SetField(*h, "count", 12);
  EXPECT_EQ(h->count, 12);
  // Asking for a field that does not exist is reported as an invalid argument, while a value of
  // the wrong kind, as in the last check, is a ContentError like those from broken files.
  EXPECT_THROW(reg.GetField(*h, "nope"), std::invalid_argument);
  // A reference field gives the very object it points at (names alone can't tell two apart).
  EXPECT_EQ(reg.GetReference(*h, "target"), GameObject::Find("Root/Inner/Deep"));
  EXPECT_EQ(reg.GetReference(*h, "recorder"), h->recorder.get());
  // The field exists but holds a plain number, so there is no object to return.
  EXPECT_THROW(reg.GetReference(*h, "count"), std::invalid_argument);
  EXPECT_THROW(reg.SetField(*h, "count", "text"), ContentError);
}

TEST_F(LoaderTest, TemplatesAreCachedAndMayReferToThemselves) {
  GameObject* loop = Resources::Load<GameObject>("Loop");
  ASSERT_NE(loop, nullptr);
  // The template's own field points at the very object that Load returned. A loader that began a
  // new copy for each reference would never finish with this file.
  EXPECT_EQ(loop->GetComponent<Holder>()->prefab.get(), loop);
  EXPECT_EQ(Resources::Load<GameObject>("Loop"), loop);
  // Asking for a component type gives the component on the cached template, so both calls lead to
  // the same object.
  EXPECT_EQ(Resources::Load<Holder>("Block"),
            Resources::Load<GameObject>("Block")->GetComponent<Holder>());
  EXPECT_EQ(Resources::Load<GameObject>("Missing"), nullptr);
  std::vector<std::string> names;
  // LoadAll takes a folder, and the check below expects the results in the order Panel, Tips.
  for (GameObject* go : Resources::LoadAll<GameObject>("Ui"))
    names.push_back(go->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Panel", "Tips"}));
  // A Ref notices when its object goes away but does not keep it loaded, so unloading still
  // destroys the template. The raw pointer `loop` dangles from then on and must not be used again.
  Ref<GameObject> handle(loop);
  Resources::UnloadUnusedAssets();
  EXPECT_FALSE(handle.alive());
  EXPECT_NE(Resources::Load<GameObject>("Loop"), nullptr);  // loads again
}

TEST_F(LoaderTest, ConfigurationAssetsLoadByPath) {
  auto* s = Resources::Load<TestSettings>("Settings");
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->volume, 0.5f);
  EXPECT_EQ(s->names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(s->resourcePath(), "Settings");
  // A second load returns the same instance, so a change made through one pointer is seen by every
  // holder.
  EXPECT_EQ(Resources::Load<TestSettings>("Settings"), s);
}

TEST_F(LoaderTest, BrokenFilesFailWithOneMessageNamingFileAndPlace) {
  struct Case {
    const char* text;
    const char* expected;  // part of the message after the file name
  };
  // Each text breaks one rule, and the expected part gives the JSON path down to the offending key
  // or list index. Cases near the end check numbers too large for a double, which are reported by
  // line and column instead.
  const Case cases[] = {
      {R"({"objects": [ {"name": "A", )", "parse error"},
      {R"({"things": []})", "a scene file is"},
      {R"({"objects": [ {"name": "A", "colour": 1} ]})", "/objects/0/colour: unknown key"},
      {R"({"objects": [ {"name": "A", "components": [{"type": "Nope"}]} ]})",
       "/objects/0/components/0/type: unknown component type \"Nope\""},
      {R"({"objects": [ {"name": "A", "components": [{"type": "Holder", "fields": {"cnt": 1}}]} ]})",
       "/objects/0/components/0/fields/cnt: unknown field \"cnt\" of Holder"},
      {R"({"objects": [ {"name": "A", "components": [{"type": "Holder", "fields": {"count": 1.5}}]} ]})",
       "/objects/0/components/0/fields/count: expected a whole number"},
      {R"({"objects": [ {"name": "A", "components": [{"type": "Holder", "fields": {"target": {"object": "A/Gone"}}}]} ]})",
       "fields/target/object: reference \"A/Gone\" resolves to nothing"},
      {R"({"objects": [ {"name": "A", "components": [{"type": "Holder", "fields": {"recorder": {"object": "A"}}}]} ]})",
       "fields/recorder: \"A\" has no Recorder component"},
      {R"({"objects": [ {"name": "A", "components": [{"type": "Holder", "fields": {"prefab": {"template": "Nowhere"}}}]} ]})",
       "fields/prefab/template: template \"Nowhere\" not found"},
      {R"({"objects": [ {"name": "A", "components": [{"type": "Holder", "fields": {"mood": "Sleepy"}}]} ]})",
       "fields/mood: expected one of Calm, Angry"},
      {R"({"objects": [ {"name": "A", "components": [{"type": "Holder", "fields": {"loot": [{"name": "x", "cost": 1}]}}]} ]})",
       "fields/loot/0/cost: unknown field \"cost\""},
      {R"({"objects": [ {"template": "Nowhere"} ]})",
       "/objects/0/template: template \"Nowhere\" not found"},
      // A number no double holds is a parser error like any other, not an abort.
      {"{\"objects\": [\n {\"name\": \"A\", \"layer\": 1e999} ]}",
       "a number out of range at line 2, column"},
      {R"({"objects": [ -1e400 ]})", "a number out of range at line 1, column"},
  };
  // The counter gives each case a file of its own, case0.scene.json, case1.scene.json and so on,
  // so the file name in a message identifies the case.
  int i = 0;
  for (const Case& c : cases) {
    const std::string file = Write("case" + std::to_string(i++) + ".scene.json", c.text);
    try {
      // Loading has to throw. Reaching the next line means that the broken text was accepted, and
      // the failure is recorded without stopping the remaining cases.
      LoadSceneObjects(file);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const ContentError& e) {
      const std::string what = e.what();
      // With a start position of 0, rfind can match only at the beginning, so this is a prefix
      // test: the message must open with the file name and a colon.
      EXPECT_EQ(what.rfind(file + ": ", 0), 0u) << what;
      EXPECT_NE(what.find(c.expected), std::string::npos) << what;
    }
  }
}

TEST_F(LoaderTest, ParseErrorsNeverQuoteTheFile) {
  // The bare word after the key is not valid JSON, so the parser stops right on it. That is the
  // point where a parser's own message would tend to quote the text it had just read.
  const std::string file = Write("secret.scene.json", R"({"objects": [], "KeyPassWord": hunter2})");
  try {
    LoadSceneObjects(file);
    ADD_FAILURE();
  } catch (const ContentError& e) {
    // The message must still say where the error is, by line and column, while none of the word
    // itself may appear in it.
    EXPECT_NE(std::string(e.what()).find("line 1, column"), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).find("hunter"), std::string::npos) << e.what();
  }
}

TEST_F(LoaderTest, BrokenTemplateIsReportedThroughTheSceneThatUsesIt) {
  const std::string dir = ::testing::TempDir() + "/broken_res";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/Bad.template.json") << R"({"object": {"name": "Bad", "extra": 1}})";
  // Moving the resource root makes the template name "Bad" resolve to the file written above
  // instead of the shared fixtures.
  rt->resources().SetRoot(dir);
  const std::string file = Write("uses_bad.scene.json", R"({"objects": [ {"template": "Bad"} ]})");
  try {
    LoadSceneObjects(file);
    ADD_FAILURE();
  } catch (const ContentError& e) {
    // The error names the template file and the place inside it, not the scene that merely refers
    // to it.
    EXPECT_NE(std::string(e.what()).find("Bad.template.json: /object/extra: unknown key"),
              std::string::npos)
        << e.what();
  }
  // The same broken template asked for through Resources gives null instead of throwing.
  EXPECT_EQ(Resources::Load<GameObject>("Bad"), nullptr);  // logged, reads as none
}

}  // namespace
}  // namespace engine::testing
