// Frame pacing for the window's target frame rate, in counter ticks (1000 a second here, so a
// frame of 60 Hz is 16 ticks).
#include <gtest/gtest.h>

#include <cstdint>

#include "app/window/game_window.h"

namespace {

TEST(FramePacerTest, FramesStartOnePeriodApartAndAStallStartsANewPlan) {
  struct Step {
    std::uint64_t finishedAt;
    int target;
    std::uint64_t wait;
  };
  FramePacer pacer(1000);
  const Step steps[] = {
      {100, 60, 0},   // the first paced frame starts at once: the plan starts at 100
      {105, 60, 11},  // next start 116
      {120, 60, 12},  // 132: a frame that ran 4 ticks long still keeps the beat
      {150, 60, 0},   // 148 passed: start at once, on the plan
      {300, 60, 0},   // a stall: a new plan from 300, no burst of short frames
      {301, 60, 15},  // 316
      {320, -1, 0},   // the platform default: vsync alone
      {330, 30, 0},   // a new plan at 30 Hz (33 ticks)
      {340, 30, 23},
  };
  for (const Step& s : steps)
    EXPECT_EQ(pacer.TicksToWait(s.finishedAt, s.target), s.wait) << "at " << s.finishedAt;
}

}  // namespace
