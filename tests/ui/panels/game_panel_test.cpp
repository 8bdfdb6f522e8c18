// GamePanel: the countdown (format, colour and pulse by time left, held at 0, idle while the
// level is not running), the pause button (click, stops the clock, wobbles) and its bus
// listeners.
#include "ui/panels/game_panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/transform.h"
#include "tests/ui/panels/level_fixture.h"

namespace {

constexpr engine::Color kRed{1, 0, 0, 1};

class GamePanelTest : public LevelFixture {
 protected:
  GamePanel* Running() {
    GameManager::Instance()->IsStart = true;
    GamePanel* panel = MakeGame();
    Frame();  // starts
    return panel;
  }
};

TEST_F(GamePanelTest, CountdownTextColourAndPulseFollowTheTimeLeft) {
  struct Case {
    float before;  // seconds left before a frame of 0.5 s
    const char* text;
    bool red;
  };
  const Case cases[] = {
      {11.0f, "00:10", false},                            // 10.5 left
      {3725.5f, "02:05", false},                          // whole hours are dropped
      {600.5f, "10:00", false},  {10.5f, "00:10", true},  // 10.0 left: red and pulsing from here on
      {3.75f, "00:03", true},
  };
  GamePanel* panel = Running();
  EXPECT_FLOAT_EQ(panel->GameTime, 600.0f - 1.0f / 60.0f);  // set at start, counted that frame
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    panel->GameTime = c.before;
    Step(0.5);
    EXPECT_EQ(panel->TimerTxt->text, c.text);
    EXPECT_EQ(panel->TimerTxt->color, c.red ? kRed : engine::Color::White());
    EXPECT_EQ(panel->TimerTextEffect->IsPlaying(), c.red);
  }
}

TEST_F(GamePanelTest, RunningOutHoldsAtZeroAndPausesThePulse) {
  GamePanel* panel = Running();
  panel->GameTime = 0.3f;
  Step(0.5);
  EXPECT_EQ(panel->GameTime, 0.0f);
  EXPECT_EQ(panel->TimerTxt->text, "00:00");
  EXPECT_EQ(panel->TimerTxt->color, kRed);
  EXPECT_FALSE(panel->TimerTextEffect->IsPlaying());
  Step(0.5, 4);
  EXPECT_EQ(panel->GameTime, 0.0f);
  EXPECT_FALSE(panel->TimerTextEffect->IsPlaying());
  EXPECT_TRUE(GameManager::Instance()->IsStart);  // reaching 0 does nothing else
}

TEST_F(GamePanelTest, TheClockIsIdleWhileTheLevelIsNotRunning) {
  GamePanel* panel = MakeGame();
  panel->TimerTxt->text = "--:--";
  Step(0.5, 4);
  EXPECT_EQ(panel->GameTime, 600.0f);
  EXPECT_EQ(panel->TimerTxt->text, "--:--");
}

TEST_F(GamePanelTest, PauseClicksAndStopsTheClockForGood) {
  GamePanel* panel = Running();
  panel->GameTime = 100.0f;
  Step(0.5);
  ASSERT_EQ(panel->GameTime, 99.5f);
  ASSERT_TRUE(Click(panel->PauseBtn.get()));
  EXPECT_EQ(Played("btn"), 1);
  EXPECT_FALSE(GameManager::Instance()->IsStart);
  Step(0.5, 4);
  EXPECT_EQ(panel->GameTime, 99.5f);
}

TEST_F(GamePanelTest, ThePauseButtonWobblesToFiveDegreesAndBackWithoutEnd) {
  GamePanel* panel = Running();
  const auto angleZ = [&] {
    const float z = engine::EulerFromRotation(panel->PauseBtn->transform()->localRotation()).z;
    return z > 180.0f ? z - 360.0f : z;
  };
  Step(0.25, 2);
  EXPECT_NEAR(angleZ(), 2.5f, 1e-3f);  // half way, in-out sine
  Step(0.25, 2);
  EXPECT_NEAR(angleZ(), 5.0f, 1e-3f);
  Step(0.5, 2);
  EXPECT_NEAR(angleZ(), 0.0f, 1e-3f);
  Step(0.5, 21);
  EXPECT_NEAR(angleZ(), 2.5f, 1e-3f);  // on its way up again after 12.5 s
}

TEST_F(GamePanelTest, TrashEventsAreHeardOnlyWhileEnabled) {
  GamePanel* panel = MakeGame();
  EXPECT_EQ(Messenger::ListenerCount("UpdateTrashCanCount"), 1);
  EXPECT_EQ(Messenger::ListenerCount("ShowTrashInfo"), 1);
  Messenger::Broadcast<std::int32_t, std::int32_t>("UpdateTrashCanCount", 1, 2);
  Messenger::Broadcast<std::int32_t, bool>("ShowTrashInfo", 1, true);
  panel->gameObject()->SetActive(false);
  EXPECT_FALSE(Messenger::HasEntry("UpdateTrashCanCount"));
  EXPECT_FALSE(Messenger::HasEntry("ShowTrashInfo"));
}

}  // namespace
