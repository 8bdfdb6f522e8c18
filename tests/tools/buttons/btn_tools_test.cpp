// BtnTools: gestures played frame by frame at 60 frames per second (pointer events delivered in
// the frame's pointer-events phase, as the event system does) and the events they fire, stamped
// with the frame they fire in.
//
// Sections: fixture, gesture table, window and object lifetime.
#include "tools/buttons/btn_tools.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/type_registry.h"
#include "engine/register_types.h"
#include "engine/ui/pointer_event_data.h"
#include "tools/register_types.h"

namespace {

using engine::GameObject;

enum class Ptr { Down, Up, Exit };

// ---------------------------------------------------------------------------------------------
// fixture
// ---------------------------------------------------------------------------------------------
class BtnToolsTest : public ::testing::Test {
 protected:
  BtnToolsTest() {
    engine::RegisterEngineTypes();
    RegisterToolTypes();
    Build();
  }
  // The button with listeners that stamp each event with its frame, and the hook that plays
  // `script`: frame n's pointer events arrive before its Update and routines, at its game time,
  // and only while the button's object is active (the event system skips inactive objects).
  void Build() {
    frame = 0;
    fired.clear();
    go = GameObject::Create("Btn");
    btn = go->AddComponent<BtnTools>();
    btn->onClick.AddListener([this] { fired.push_back("click@" + std::to_string(frame)); });
    btn->onDoubleClick.AddListener([this] { fired.push_back("double@" + std::to_string(frame)); });
    btn->onLongPress.AddListener([this] { fired.push_back("long@" + std::to_string(frame)); });
    rt->AddHook(engine::Runtime::Phase::PointerEvents, [this] {
      ++frame;
      auto it = script.find(frame);
      if (it == script.end() || !go->activeInHierarchy()) return;
      for (Ptr p : it->second) {
        if (p == Ptr::Down) btn->OnPointerDown(data);
        if (p == Ptr::Up) btn->OnPointerUp(data);
        if (p == Ptr::Exit) btn->OnPointerExit(data);
      }
    });
  }
  ~BtnToolsTest() override { rt.reset(); }

  void Frames(int n) { rt->StepFrames(n, 1.0 / 60.0); }

  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(BURROW_TEST_FIXTURES);
  GameObject* go = nullptr;
  BtnTools* btn = nullptr;
  engine::PointerEventData data;
  std::map<int, std::vector<Ptr>> script;  // frame -> pointer events in it
  std::vector<std::string> fired;
  int frame = 0;
};

// ---------------------------------------------------------------------------------------------
// gesture table
// ---------------------------------------------------------------------------------------------
// Frames are 1/60 s: 18 frames make the 0.3 s window, 36 frames are 0.6 s (not yet past it).
TEST_F(BtnToolsTest, GesturesFireTheirEventOnTheRightFrame) {
  struct Case {
    const char* what;
    std::map<int, std::vector<Ptr>> script;
    std::vector<std::string> fired;
    float longPressTime = 0.6f;
  };
  const std::vector<Case> cases = {
      {"tap, then nothing: a click 0.3 s after the release, once",
       {{1, {Ptr::Down}}, {7, {Ptr::Up}}},
       {"click@25"}},
      {"two taps 0.2 s apart: a double click at the second release only",
       {{1, {Ptr::Down}}, {7, {Ptr::Up}}, {13, {Ptr::Down}}, {19, {Ptr::Up}}},
       {"double@19"}},
      {"two taps 0.4 s apart: one click per window",
       {{1, {Ptr::Down}}, {7, {Ptr::Up}}, {25, {Ptr::Down}}, {31, {Ptr::Up}}},
       {"click@25", "click@49"}},
      {"a second release in the frame the window would close is still a double click",
       {{1, {Ptr::Down}}, {7, {Ptr::Up}}, {20, {Ptr::Down}}, {25, {Ptr::Up}}},
       {"double@25"}},
      {"held 0.7 s: a long press on the first frame past 0.6 s, the release fires nothing",
       {{1, {Ptr::Down}}, {43, {Ptr::Up}}},
       {"long@38"}},
      {"tap, then a second press held: the window ends in a click, the long press follows",
       {{1, {Ptr::Down}}, {7, {Ptr::Up}}, {13, {Ptr::Down}}, {80, {Ptr::Up}}},
       {"click@25", "long@50"}},
      {"press, leave the element, hold 1 s, release: no long press, the release is a click",
       {{1, {Ptr::Down}}, {5, {Ptr::Exit}}, {61, {Ptr::Up}}},
       {"click@79"}},
      {"a tap after a long press starts a fresh window",
       {{1, {Ptr::Down}}, {43, {Ptr::Up}}, {50, {Ptr::Down}}, {52, {Ptr::Up}}},
       {"long@38", "click@70"}},
      {"a long press inside a window closes it: no click for the first tap",
       {{1, {Ptr::Down}}, {3, {Ptr::Up}}, {5, {Ptr::Down}}, {20, {Ptr::Up}}},
       {"long@12"},
       0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt.reset();  // a fresh runtime, scene and button for every case
    rt = std::make_unique<engine::Runtime>(BURROW_TEST_FIXTURES);
    Build();
    btn->longPressTime = c.longPressTime;
    script = c.script;
    Frames(150);
    EXPECT_EQ(fired, c.fired);
    EXPECT_FALSE(btn->windowOpen());
  }
}

// ---------------------------------------------------------------------------------------------
// window and object lifetime
// ---------------------------------------------------------------------------------------------
TEST_F(BtnToolsTest, WindowStoppedWithTheObjectFiresNothingAndDoesNotPairWithTheNextTap) {
  script = {{1, {Ptr::Down}}, {3, {Ptr::Up}}, {14, {Ptr::Down}}, {16, {Ptr::Up}}};
  Frames(6);
  EXPECT_TRUE(btn->windowOpen());
  go->SetActive(false);  // the window dies with the object
  Frames(4);
  go->SetActive(true);
  Frames(60);
  // The second tap (0.2 s after the first) is a single click of its own, not a double click.
  EXPECT_EQ(fired, std::vector<std::string>{"click@34"});
}

TEST_F(BtnToolsTest, PressLostWithTheObjectNeverBecomesALongPress) {
  script = {{1, {Ptr::Down}}};
  Frames(10);
  go->SetActive(false);
  Frames(2);
  go->SetActive(true);
  Frames(60);
  EXPECT_TRUE(fired.empty());
}

TEST_F(BtnToolsTest, TimingsLoadFromTheSceneFields) {
  const auto* info = engine::TypeRegistry::Global().Find("BtnTools");
  ASSERT_NE(info, nullptr);
  engine::TypeRegistry::Global().SetField(*btn, "longPressTime", 1.0);
  engine::TypeRegistry::Global().SetField(*btn, "doubleClickInterval", 0.5);
  EXPECT_FLOAT_EQ(btn->longPressTime, 1.0f);
  EXPECT_FLOAT_EQ(btn->doubleClickInterval, 0.5f);
  script = {{1, {Ptr::Down}}, {3, {Ptr::Up}}};
  Frames(40);
  EXPECT_EQ(fired, std::vector<std::string>{"click@33"});  // 30 frames make 0.5 s
}

}  // namespace
