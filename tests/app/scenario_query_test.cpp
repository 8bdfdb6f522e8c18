// Reading and writing a running game by value path, on a small scene built in code: the roots,
// references followed to the right one of several objects of the same name, the plain
// properties, comparisons with literals, and the mistakes a path can hold.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/scenario/scene_query.h"
#include "app/scenario/values.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "framework/core/messenger.h"
#include "game/guard/farmer.h"
#include "game/register_types.h"

namespace {

using engine::GameObject;
using scenario::Describe;
using scenario::Evaluate;
using scenario::ParseValuePath;
using scenario::PathError;

// Builds a small scene in a fresh runtime for each fixture test, then reads and writes it through
// path text. ParseValuePath turns the text into a path, Evaluate resolves it against the live
// scene, and Describe prints the value for comparison; Assign takes the same kind of path and
// stores a literal. CheckPath judges a path without reading a value. The comparison table at the
// end of the chain needs no scene, so it is a plain TEST.
class ScenarioQueryTest : public ::testing::Test {
 protected:
  ScenarioQueryTest() {
    engine::PlayerPrefs::Install(nullptr);  // a fresh in-memory save
    Messenger::ClearAllForTests();
    RegisterGameTypes();
    rt->scenes().SetActiveScene(rt->scenes().CreateScene("query"));

    // A decoy of the guard's roll first in scene order, active, with the same name.
    GameObject::Create("卷纸");
    GameObject* hud = GameObject::Create("Hud");
    hud->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
    // A is made before B, so Slider#1 is A's and Slider#2 is B's. Both have a child called Fill,
    // so only a followed fillRect can tell which slider it belongs to.
    for (const char* name : {"A", "B"}) {
      GameObject* go = GameObject::Create(name, hud->transform());
      engine::RectTransform::Ensure(go);
      GameObject* fill = GameObject::Create("Fill", go->transform());
      auto* slider = go->AddComponent<engine::Slider>();
      slider->fillRect = engine::RectTransform::Ensure(fill);
    }
    // The third child of Hud, after A and B. Child numbers start at 1, so /Hud.child3 is this
    // label and child4 reads as none.
    GameObject* label = GameObject::Create("Label", hud->transform());
    label->AddComponent<engine::Text>()->text = "1/5";
    label->AddComponent<engine::Button>()->SetInteractable(false);

    GameObject* guard = GameObject::Create("farmer");
    guard->transform()->SetPosition({1.0f, 2.0f, 3.0f});
    GameObject* paper = GameObject::Create("卷纸", guard->transform());
    // The guard's roll is inactive while the decoy is active, so Farmer.paper.active reads false
    // only if the reference is followed; a search by name would give the decoy and true. It also
    // keeps `count @卷纸` at 1.
    paper->SetActive(false);
    guard->AddComponent<Farmer>()->paper = paper;
  }
  ~ScenarioQueryTest() override {
    // The runtime goes first, then the prefs are replaced, so a value such as roll = 7 doesn't
    // reach the next test in the same process.
    rt.reset();
    engine::PlayerPrefs::Install(nullptr);
  }

  // Gives the printed form, so expected texts carry their own quotes and a missing value is the
  // word none. A mistake in the path leaves here as an exception.
  static std::string Read(const char* path) { return Describe(Evaluate(ParseValuePath(path, 1))); }

  // A member initialiser, so the runtime exists before the constructor body creates the scene and
  // its objects.
  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>();
};

TEST_F(ScenarioQueryTest, PathsReadTheGame) {
  engine::PlayerPrefs::SetInt("roll", 7);
  // What is absent reads as none: an unset reference, an index past the last match, a child that
  // isn't there. So does a known property the object lacks, such as value on Label, whereas the
  // made-up @Label.nofield is a mistake and throws.
  const std::pair<const char*, const char*> cases[] = {
      {"scene", "\"query\""},
      {"prefs.roll", "7"},
      {"prefs.nothing", "none"},
      {"count @卷纸", "1"},  // active objects only
      {"count @Fill", "2"},
      // A reference reaches the object it points at, not the first of that name.
      {"Farmer.paper.active", "false"},
      {"Farmer.paper.parent.name", "\"farmer\""},
      {"Slider#2.fillRect.parent.name", "\"B\""},
      {"Slider#3", "none"},
      {"Farmer.ani", "none"},
      {"Farmer.ani.active", "none"},  // none all the way down
      {"@Fill#2.parent", "the object \"B\""},
      {"@卷纸.parent", "none"},
      {"/farmer/卷纸.active", "false"},  // a path sees inactive objects
      {"/farmer/Nope", "none"},
      {"/Hud.childCount", "3"},
      {"/Hud.child3.text", "\"1/5\""},
      {"/Hud.child4", "none"},
      {"/Hud.alpha", "0.5"},
      {"@Label.Text.text", "\"1/5\""},
      {"@Label.interactable", "false"},
      {"@Label.value", "none"},
      {"Slider.value", "0"},
      {"Farmer.x", "1"},
      {"/farmer.z", "3"},
      {"Text", "the Text of \"Label\""},
  };
  for (const auto& [path, expected] : cases)
    EXPECT_EQ(Read(path), expected) << path;
}

TEST_F(ScenarioQueryTest, WritesFieldsAndTheActiveFlag) {
  scenario::Literal half;
  half.kind = scenario::Literal::Kind::Number;
  half.number = 0.5;
  scenario::Assign(ParseValuePath("Slider#2.value", 1), half);
  EXPECT_EQ(Read("Slider#2.value"), "0.5");
  EXPECT_EQ(Read("Slider#1.value"), "0");
  scenario::Literal off;
  // Only the kind is set; boolean keeps its default, which the read below shows to be false.
  off.kind = scenario::Literal::Kind::Bool;
  scenario::Assign(ParseValuePath("/Hud/A.active", 1), off);
  EXPECT_EQ(Read("/Hud/A.active"), "false");

  const std::pair<const char*, const char*> refused[] = {
      {"Slider.wholeNumbers", "expected true or false"},  // a number into a bool field
      {"Slider.nofield", "not a field of Slider"},
      {"Slider", "set writes a field"},
      {"Farmer.ani.speed", "not a field"},
  };
  // The literal is still the number 0.5. The last row writes through Farmer.ani, which is unset
  // here: a read along such a path may give none, but a write must be refused.
  for (const auto& [path, says] : refused) {
    try {
      scenario::Assign(ParseValuePath(path, 1), half);
      ADD_FAILURE() << path;
    } catch (const PathError& e) {
      EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << path << ": " << e.what();
    }
  }
}

TEST_F(ScenarioQueryTest, UnknownNamesAreMistakes) {
  for (const char* path : {"Nope.x", "Farmer.nofield", "@Label.nofield", "Farmer.paper.nofield",
                           "Farmer.Paths.nope", "scene.x"}) {
    EXPECT_THROW(Evaluate(ParseValuePath(path, 1)), PathError) << path;
  }
  // Before the game runs: the root type and its first segment.
  for (const char* path : {"Nope", "Farmer.nofield"}) {
    EXPECT_THROW(scenario::CheckPath(ParseValuePath(path, 1)), PathError) << path;
  }
  // These must pass because the answer depends on the running game: what a reference points at,
  // which components sit beside Farmer, or whether an object named X exists.
  for (const char* path : {"Farmer.paper.anything", "Farmer.Slider", "Farmer.active", "@X.y"}) {
    EXPECT_NO_THROW(scenario::CheckPath(ParseValuePath(path, 1))) << path;
  }
}

TEST(ScenarioValueTest, ComparesWithLiterals) {
  using scenario::Op;
  using scenario::Value;
  // Dereferences the result unchecked, so use only words that ParseLiteral accepts. With quoted
  // set, "1" becomes a text and no longer equals the number 1.
  auto lit = [](const char* word, bool quoted = false) {
    return *scenario::ParseLiteral(word, quoted);
  };
  struct Case {
    Value actual;
    Op op;
    scenario::Literal literal;
    bool holds;
  };
  // Eq takes 0.1f widened to double as equal to 0.1, yet refuses 0.1004. Near accepts that
  // difference of 0.0004 and refuses 0.002. Values of different kinds are unequal, so Ne holds for
  // none against 0, while Lt between them is false.
  const Case cases[] = {
      {Value::Number(static_cast<double>(0.1f)), Op::Eq, lit("0.1"), true},  // single precision
      {Value::Number(0.1004), Op::Eq, lit("0.1"), false},
      {Value::Number(0.1004), Op::Near, lit("0.1"), true},
      {Value::Number(0.102), Op::Near, lit("0.1"), false},
      {Value::Number(3), Op::Lt, lit("4"), true},
      {Value::Number(4), Op::Le, lit("4"), true},
      {Value::Number(4), Op::Gt, lit("4"), false},
      {Value::Number(4), Op::Ne, lit("4"), false},
      {Value::Text("b"), Op::Ge, lit("a", true), true},
      {Value::Text("1/5"), Op::Eq, lit("1/5", true), true},
      {Value::Number(1), Op::Eq, lit("1", true), false},  // a number is not a text
      {Value::Text("1"), Op::Lt, lit("2"), false},
      {Value::Bool(true), Op::Eq, lit("true"), true},
      {Value::Bool(false), Op::Eq, lit("none"), false},
      {Value::None(), Op::Eq, lit("none"), true},
      {Value::None(), Op::Ne, lit("0"), true},
      {Value::None(), Op::Lt, lit("0"), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scenario::Compare(c.actual, c.op, c.literal), c.holds)
        << Describe(c.actual) << " " << scenario::OpText(c.op) << " " << Describe(c.literal);
  }
  EXPECT_EQ(Describe(Value::Number(576)), "576");
  EXPECT_EQ(Describe(Value::Number(-0.25)), "-0.25");
  EXPECT_EQ(Describe(Value::Text("say \"hi\"")), "\"say \\\"hi\\\"\"");
}

TEST_F(ScenarioQueryTest, ObjectsCompareByNameAndGoneObjectsReadAsNone) {
  // The value is taken while the farmer lives and used again after it is destroyed. It must notice
  // that the object has gone, so it can't rely on a name or pointer remembered from the first
  // read.
  const scenario::Value guard = Evaluate(ParseValuePath("Farmer", 1));
  EXPECT_TRUE(scenario::Compare(guard, scenario::Op::Eq, *scenario::ParseLiteral("farmer", true)));
  EXPECT_FALSE(scenario::Compare(guard, scenario::Op::Eq, *scenario::ParseLiteral("none", false)));
  engine::Object::DestroyImmediate(GameObject::Find("farmer"));
  EXPECT_EQ(Describe(guard), "none");
  EXPECT_TRUE(scenario::Compare(guard, scenario::Op::Eq, *scenario::ParseLiteral("none", false)));
}

}  // namespace
