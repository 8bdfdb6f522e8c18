// Sections: fake frame loop, due times, repeating, cancelling, calls made from callbacks, failures.
#include "engine/core/invoke.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Fake frame loop: 60 frames a second, game time accumulated the way the clock does it.
struct Game {
  InvokeScheduler invokes;
  std::int64_t frame = 0;
  double time = 0.0;
  std::vector<std::string> trace;

  std::function<void()> Marker(const std::string& tag) {
    return [this, tag] { trace.push_back(tag + "@" + std::to_string(frame)); };
  }
  // One frame at game time `t`: clock advance -> update (runs `update`) -> routine phase.
  void FrameAt(double t, const std::function<void()>& update = {}) {
    ++frame;
    time = t;
    invokes.SetClock(time, frame);
    if (update) {
      update();
    }
    invokes.Tick();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      FrameAt(time + 1.0 / 60.0);
    }
  }
};

std::vector<std::string> At(const std::string& tag, const std::vector<int>& frames) {
  std::vector<std::string> out;
  out.reserve(frames.size());
  for (int f : frames) {
    out.push_back(tag + "@" + std::to_string(f));
  }
  return out;
}

TEST(InvokeTest, CallsFireInTheFirstFrameTheirDelayHasPassed) {
  struct Case {
    int start_frame;
    float delay;
    float period;
    int frames;
    std::vector<int> fired;
  };
  const Case cases[] = {
      {0, 0.3f, 0.0f, 40, {18}},  // 18 steps of 1/60 s are 0.3 s despite rounding
      {0, 0.0f, 0.0f, 5, {1}},    // never in the frame of the call
      {0, -2.0f, 0.0f, 5, {1}},   // a negative delay is no delay
      {10, 0.3f, 0.0f, 40, {28}},
      {10, 0.0f, 0.0f, 5, {11}},  // not in the Tick right after the call either
      {0, 0.5f, 0.25f, 80, {30, 45, 60, 75}},
      {0, 0.5f, -1.0f, 80, {30}},             // no period: once
      {0, 0.0f, 0.001f, 4, {1, 2, 3, 4}},     // at most once a frame
      {0, 0.0f, 1.0f / 60.0f, 3, {1, 2, 3}},  // a period of one frame fires every frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "start " << c.start_frame << ", delay " << c.delay << ", period " << c.period);
    Game g;
    // Called in the update of start_frame, before that frame's Tick.
    auto call = [&] { g.invokes.InvokeRepeating(1, "call", g.Marker("call"), c.delay, c.period); };
    if (c.start_frame == 0) {
      call();
    } else {
      g.Frames(c.start_frame - 1);
      g.FrameAt(g.time + 1.0 / 60.0, call);
    }
    g.Frames(c.frames);
    EXPECT_THAT(g.trace, ElementsAreArray(At("call", c.fired)));
    EXPECT_EQ(g.invokes.IsInvoking(1, "call"), c.period > 0.0f);
  }
}

TEST(InvokeTest, ALongFrameFiresOnceAndSkipsTheMissedBeats) {
  Game g;
  g.invokes.InvokeRepeating(1, "beat", g.Marker("beat"), 0.1f, 0.1f);
  g.FrameAt(0.1);   // first beat
  g.FrameAt(0.55);  // beats 0.2 .. 0.5 all passed: one firing
  g.FrameAt(0.58);  // next beat is 0.6
  g.FrameAt(0.6);
  EXPECT_THAT(g.trace, ElementsAre("beat@1", "beat@2", "beat@4"));
}

TEST(InvokeTest, CancelByNameOrOwnerLeavesTheOthers) {
  Game g;
  g.invokes.Invoke(1, "a", g.Marker("1a"), 0.1f);
  g.invokes.Invoke(1, "a", g.Marker("1a'"), 0.2f);
  g.invokes.InvokeRepeating(1, "b", g.Marker("1b"), 0.1f, 1.0f);
  g.invokes.Invoke(2, "a", g.Marker("2a"), 0.1f);
  g.invokes.Invoke(1, "empty", {}, 0.1f);  // schedules nothing
  EXPECT_FALSE(g.invokes.IsInvoking(1, "empty"));
  EXPECT_EQ(g.invokes.Count(), 4u);

  g.invokes.Cancel(1, "a");
  EXPECT_FALSE(g.invokes.IsInvoking(1, "a"));
  EXPECT_TRUE(g.invokes.IsInvoking(1, "b"));
  EXPECT_TRUE(g.invokes.IsInvoking(2, "a"));
  g.Frames(6);
  EXPECT_THAT(g.trace, ElementsAre("1b@6", "2a@6"));

  g.invokes.CancelAll(1);
  EXPECT_FALSE(g.invokes.IsInvoking(1));
  EXPECT_FALSE(g.invokes.IsInvoking(2));  // its one call has fired
  EXPECT_EQ(g.invokes.Count(), 0u);
  g.Frames(120);
  EXPECT_THAT(g.trace, ElementsAre("1b@6", "2a@6"));
}

TEST(InvokeTest, CallbacksMayInvokeAndCancelDuringTick) {
  Game g;
  std::vector<std::string> seen;
  int beats = 0;
  // Repeats every frame and cancels itself on its third beat.
  g.invokes.InvokeRepeating(
      1, "self",
      [&] {
        seen.push_back("self invoking " + std::to_string(g.invokes.IsInvoking(1, "self")));
        if (++beats == 3) {
          g.invokes.Cancel(1, "self");
        }
      },
      0.0f, 0.01f);
  // A one-shot that re-arms itself with no delay: the new call fires next frame, not now.
  int rearms = 0;
  std::function<void()> rearm = [&] {
    seen.push_back("rearm " + std::to_string(g.frame) + " invoking " +
                   std::to_string(g.invokes.IsInvoking(1, "rearm")));
    if (++rearms < 3) {
      g.invokes.Invoke(1, "rearm", rearm, 0.0f);
    }
  };
  g.invokes.Invoke(1, "rearm", rearm, 0.0f);
  // Cancels a call that is due later in the same Tick.
  g.invokes.Invoke(
      1, "canceller", [&] { g.invokes.Cancel(2, "victim"); }, 0.0f);
  g.invokes.Invoke(2, "victim", g.Marker("victim"), 0.0f);

  g.Frames(5);
  EXPECT_THAT(seen, ElementsAre("self invoking 1", "rearm 1 invoking 0", "self invoking 1",
                                "rearm 2 invoking 0", "self invoking 1", "rearm 3 invoking 0"));
  EXPECT_THAT(g.trace, IsEmpty());
  EXPECT_FALSE(g.invokes.IsInvoking(1));
}

TEST(InvokeTest, AThrowingCallbackIsLoggedAndTheRestGoOn) {
  LogCapture log;
  Game g;
  g.invokes.InvokeRepeating(
      1, "flaky", [] { throw std::runtime_error("no signal"); }, 0.0f, 1.0f / 60.0f);
  g.invokes.Invoke(
      1, "odd", [] { throw 7; }, 0.0f);
  g.invokes.Invoke(1, "fine", g.Marker("fine"), 0.0f);
  g.Frames(2);
  EXPECT_EQ(log.Count("Invoke 'flaky' failed: no signal"), 2);  // still repeating
  EXPECT_TRUE(log.Contains("Invoke 'odd' failed: unknown exception"));
  EXPECT_THAT(g.trace, ElementsAre("fine@1"));
  EXPECT_TRUE(g.invokes.IsInvoking(1, "flaky"));
}

}  // namespace
}  // namespace engine
