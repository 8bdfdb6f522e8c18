// UIVirtualButton: the pressed-state and click outputs, and the hold that raises the dig site's
// platform one step per 0.02 s rounded up to whole frames and puts it back down on release.
// Pointer events are delivered in the frame's pointer-events phase, as the event system does.
#include "game/dig/ui_virtual_button.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/runtime.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/pointer_event_data.h"
#include "framework/core/messenger.h"
#include "framework/core/pool_manager.h"
#include "game/dig/hollow_game.h"
#include "game/player/h_player.h"
#include "game/register_types.h"
#include "game_data/config.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// A list of these is replayed in order within one frame, so {Up, Click} delivers the release
// before the click.
enum class Ptr { Down, Up, Click };

class UIVirtualButtonTest : public ::testing::Test {
 protected:
  // rt is set by its member initialiser, so the runtime already exists when this body creates
  // objects. The static stores are cleared first, so that nothing left by an earlier test reaches
  // the new objects.
  UIVirtualButtonTest() {
    engine::PlayerPrefs::Install(nullptr);
    Messenger::ClearAllForTests();
    PoolManager::ClearAllForTests();
    RegisterGameTypes();

    game = GameObject::Create("HollowGame")->AddComponent<HollowGame>();
    game->SetEnabled(false);  // no dig site: only the platform is used
    plane = GameObject::Create("Plane");
    plane->transform()->SetPosition(HollowGame::kPlaneRestPosition);
    // Must match the starting x, or the first end-of-frame hook would count the placement itself
    // as steps.
    lastX = HollowGame::kPlaneRestPosition.x;
    game->Plane = plane;
    player = GameObject::Create("Player")->AddComponent<H_Player>();
    player->SetEnabled(false);
    player->transform()->SetPosition(Vec3(0.0f, -5.0f, 0.0f));  // well below the platform's top
    game->player = player;

    button = GameObject::Create("FlyBtn")->AddComponent<UIVirtualButton>();
    button->buttonStateOutputEvent.AddListener([this](bool held) { states.push_back(held); });
    button->buttonClickOutputEvent.AddListener([this] { ++clicks; });
    rt->AddHook(engine::Runtime::Phase::PointerEvents, [this] {
      // Counts before the lookup, so key 1 in script means the first frame stepped and key 61 the
      // one after 60 frames.
      ++frame;
      auto it = script.find(frame);
      if (it == script.end()) return;
      for (Ptr p : it->second) {
        if (p == Ptr::Down) button->OnPointerDown(data);
        if (p == Ptr::Up) button->OnPointerUp(data);
        if (p == Ptr::Click) button->OnPointerClick(data);
      }
    });
    // Each step moves the unrotated platform along world +x by one frame's flight.
    rt->AddHook(engine::Runtime::Phase::EndOfFrame, [this] {
      const float x = plane->transform()->position().x;
      // Turns the frame's travel back into a count of steps. Rounding absorbs float error, and two
      // steps in one frame would count as 2. A return to rest counts negative: after 30 steps it
      // adds about -30, so tests zero steps before counting again.
      steps += static_cast<int>(std::lround((x - lastX) / (Config::flySpeed / 60.0f)));
      lastX = x;
    });
  }
  ~UIVirtualButtonTest() override {
    // The runtime goes first, while the members its hooks use through this are still alive; the
    // clears then wipe whatever its teardown left in the static stores.
    rt.reset();
    Messenger::ClearAllForTests();
    PoolManager::ClearAllForTests();
    engine::PlayerPrefs::Install(nullptr);
  }

  void Frame(int n = 1) { rt->StepFrames(n, 1.0 / 60.0); }

  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(BURROW_CONTENT_DIR);
  HollowGame* game = nullptr;
  GameObject* plane = nullptr;
  H_Player* player = nullptr;
  UIVirtualButton* button = nullptr;
  engine::PointerEventData data;
  std::map<int, std::vector<Ptr>> script;
  std::vector<bool> states;
  int clicks = 0;
  int frame = 0;
  int steps = 0;
  float lastX = 0.0f;
};

TEST_F(UIVirtualButtonTest, HeldOneSecondStepsEveryOtherFrameThenResetsOnRelease) {
  // Held for frames 1 to 60: with two frames per step the steps fall on frames 1, 3, 5 up to 59,
  // which makes 30.
  script = {{1, {Ptr::Down}}, {61, {Ptr::Up, Ptr::Click}}};
  Frame();
  EXPECT_EQ(steps, 1) << "the first step comes with the press";
  EXPECT_EQ(states, std::vector<bool>{true});
  Frame(59);
  EXPECT_EQ(steps, 30) << "0.02 s rounds up to two frames at 60 per second";
  EXPECT_FLOAT_EQ(plane->transform()->position().y, -5.0f) << "it rides at the player's height";

  Frame();
  EXPECT_TRUE(engine::ApproxEqual(plane->transform()->position(), HollowGame::kPlaneRestPosition));
  EXPECT_EQ(states, (std::vector<bool>{true, false}));
  EXPECT_EQ(clicks, 1);
  lastX = plane->transform()->position().x;
  steps = 0;
  Frame(60);
  EXPECT_EQ(steps, 0) << "the chain stops with the release";
  EXPECT_TRUE(engine::ApproxEqual(plane->transform()->position(), HollowGame::kPlaneRestPosition));
}

TEST_F(UIVirtualButtonTest, PressAgainAfterReleaseStartsOneChainOnly) {
  // The second press falls on the first frame of the second batch, so steps come on frames 21, 23
  // up to 39, which makes 10. A first chain still alive would push the count higher.
  script = {{1, {Ptr::Down}}, {11, {Ptr::Up}}, {21, {Ptr::Down}}};
  Frame(20);
  lastX = plane->transform()->position().x;
  steps = 0;
  Frame(20);
  EXPECT_EQ(steps, 10);
  EXPECT_EQ(states, (std::vector<bool>{true, false, true}));
}

TEST_F(UIVirtualButtonTest, OutputsCanBeDrivenFromOtherElements) {
  button->OutputButtonStateValue(true);
  button->OutputButtonClickEvent();
  EXPECT_EQ(states, std::vector<bool>{true});
  EXPECT_EQ(clicks, 1);
  Frame(10);
  EXPECT_EQ(steps, 0) << "only a press raises the platform";
}

TEST_F(UIVirtualButtonTest, HoldingRWorksLikeAHeldPress) {
  // The key goes down between frames, so the next frame is the first to see it, which matches a
  // press scripted for frame 1.
  rt->input().KeyEvent(engine::KeyCode::R, true);
  Frame();
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(states, std::vector<bool>{true});
  Frame(59);
  EXPECT_EQ(steps, 30);
  rt->input().KeyEvent(engine::KeyCode::R, false);
  Frame();
  EXPECT_TRUE(engine::ApproxEqual(plane->transform()->position(), HollowGame::kPlaneRestPosition));
  EXPECT_EQ(states, (std::vector<bool>{true, false}));
  EXPECT_EQ(clicks, 0) << "a key hold is not a click";
  steps = 0;
  lastX = plane->transform()->position().x;
  Frame(20);
  EXPECT_EQ(steps, 0);
}

// A pointer and the key on the button at once still make one hold, released by the pointer.
TEST_F(UIVirtualButtonTest, RDuringAPointerHoldAddsNothing) {
  // R goes down after frame 4 and up after frame 10, both inside the pointer's hold. The 20 frames
  // still give steps on 1, 3 up to 19, and neither key change adds a state.
  script = {{1, {Ptr::Down}}, {41, {Ptr::Up}}};
  Frame(4);
  rt->input().KeyEvent(engine::KeyCode::R, true);
  Frame(6);
  rt->input().KeyEvent(engine::KeyCode::R, false);
  Frame(10);
  EXPECT_EQ(steps, 10);
  EXPECT_EQ(states, std::vector<bool>{true});
  // Frames 21 to 41; the last of them carries the scripted release.
  Frame(21);
  EXPECT_EQ(states, (std::vector<bool>{true, false}));
}

}  // namespace
