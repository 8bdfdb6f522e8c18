// Sections: due times of one-shot and interval timers, long frames, completion, handlers that
// fail, the countdown the HUD runs on an interval.
#include "engine/rx/observable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/engine_fixture.h"
#include "engine/rx/rx_scheduler.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Runs `fn` in its Update of the next frame, before that frame's timer step.
class InUpdate : public Behaviour {
 public:
  // Empty means that Update does nothing.
  std::function<void()> fn;

 protected:
  void Update() override {
    // Takes the function out before calling it, so it runs once, and a function that sets fn again
    // is kept for the next Update.
    if (fn) std::exchange(fn, nullptr)();
  }
};

// Records ticks and completions in one list, so their order is checked along with their frames.
class ObservableTest : public EngineTest {
 protected:
  // "tick<value>@<frame>" and "done@<frame>".
  Observable::OnNext Ticks() {
    return [this](std::int64_t v) {
      trace.push_back("tick" + std::to_string(v) + "@" + std::to_string(Time::frameCount()));
    };
  }
  Observable::OnCompleted Done() {
    return [this] { trace.push_back("done@" + std::to_string(Time::frameCount())); };
  }
  std::vector<std::string> trace;
};

TEST_F(ObservableTest, TicksComeInTheFirstFrameTheirTimeHasPassed) {
  struct Case {
    const char* name;
    // Only a description of a timer: nothing is scheduled until Subscribe. That is why the table
    // can be built before the runtime is replaced for each case.
    Observable timer;
    int frames;
    std::vector<std::string> expected;
  };
  // Frames are seconds times 60: 0.3 s is frame 18, and 0.25 s gives frames 15 and 30, with the
  // next beat at 45 beyond the 40 that are run.
  const Case cases[] = {
      {"due 0: next frame, not at once", Observable::Timer(0.0f), 5, {"tick0@1", "done@1"}},
      {"negative due time is 0", Observable::Timer(-1.0f), 5, {"tick0@1", "done@1"}},
      {"1 s", Observable::Timer(1.0f), 120, {"tick0@60", "done@60"}},
      {"0.3 s despite rounding", Observable::Timer(0.3f), 40, {"tick0@18", "done@18"}},
      {"interval 1 s", Observable::Interval(1.0f), 200, {"tick0@60", "tick1@120", "tick2@180"}},
      {"interval 0.25 s", Observable::Interval(0.25f), 40, {"tick0@15", "tick1@30"}},
      {"interval 0: every frame", Observable::Interval(0.0f), 3, {"tick0@1", "tick1@2", "tick2@3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt.reset();  // the old runtime must go before the new one becomes current
    // A new runtime starts the frame count afresh, so each case's expected frames count from its
    // own subscription.
    rt = std::make_unique<Runtime>();
    trace.clear();
    c.timer.Subscribe(Ticks(), Done());
    // Subscribe itself never calls the handler, even for a due time of 0.
    EXPECT_THAT(trace, IsEmpty());
    Frame(c.frames);
    EXPECT_THAT(trace, ElementsAreArray(c.expected));
  }
}

TEST_F(ObservableTest, SubscribingInUpdateNeverTicksInThatFrame) {
  Frame(10);
  auto* caller = GameObject::Create("caller")->AddComponent<InUpdate>();
  caller->fn = [this] {
    Observable::Timer(0.0f).Subscribe(Ticks());
    Observable::Interval(0.0f).Subscribe(Ticks());
  };
  Frame(2);  // frame 11 subscribes in Update, before the timer step
  EXPECT_THAT(trace, ElementsAre("tick0@12", "tick0@12"));
}

TEST_F(ObservableTest, SubscribingInATickWaitsForALaterFrame) {
  // The outer timer ticks in frame 1 and subscribes the inner one during that timer step. Already
  // due, the inner one still waits for frame 2, so a handler that keeps subscribing cannot hold a
  // step open forever.
  Observable::Timer(0.0f).Subscribe(
      [this](std::int64_t) { Observable::Timer(0.0f).Subscribe(Ticks()); });
  Frame(3);
  EXPECT_THAT(trace, ElementsAre("tick0@2"));
}

TEST_F(ObservableTest, ALongFrameGivesOneTickAndSkipsTheBeatsItCovered) {
  Observable::Interval(1.0f).Subscribe(Ticks());
  rt->Step(3.5);  // covers the beats at 1, 2 and 3 s
  // The value counts ticks given, not beats passed: three beats went by, yet this is tick 0 and
  // the next will be tick 1.
  EXPECT_THAT(trace, ElementsAre("tick0@1"));
  rt->Step(0.4);  // 3.9 s
  EXPECT_THAT(trace, ElementsAre("tick0@1"));
  // The next beat is at 4 s, on the original grid, and not at 4.5 s, one period after the late
  // tick.
  rt->Step(0.1);  // 4 s: back on the grid of the subscription
  rt->Step(1.0);  // 5 s
  EXPECT_THAT(trace, ElementsAre("tick0@1", "tick1@3", "tick2@4"));
}

TEST_F(ObservableTest, HandlerThatThrowsIsLoggedAndDisposedOthersGoOn) {
  LogCapture log;
  int failing = 0;
  Disposable bad = Observable::Interval(0.5f).Subscribe([&](std::int64_t) {
    ++failing;
    throw std::runtime_error("bad tick");
  });
  Observable::Interval(0.5f).Subscribe(Ticks());
  // Its tick succeeds and only its completion throws, so it still leaves an entry in the trace.
  Disposable late = Observable::Timer(0.5f).Subscribe(
      Ticks(), [] { throw std::runtime_error("bad completion"); });
  Frame(60);
  // The beat at frame 60 would have made it 2, so the first throw ended the subscription.
  EXPECT_EQ(failing, 1);
  EXPECT_TRUE(bad.isDisposed());
  EXPECT_TRUE(late.isDisposed());
  // The two entries at frame 30 are the healthy interval and the late timer; the one at 60 is the
  // interval alone.
  EXPECT_THAT(trace, ElementsAre("tick0@30", "tick0@30", "tick1@60"));
  EXPECT_EQ(log.Count("bad tick"), 1);
  EXPECT_EQ(log.Count("bad completion"), 1);
}

TEST_F(ObservableTest, EmptyHandlerThrowsAndNoEngineGivesADisposedHandle) {
  // An empty handler is refused at Subscribe, not found out at the first tick.
  EXPECT_THROW(Observable::Timer(1.0f).Subscribe(nullptr), std::invalid_argument);
  rt.reset();
  LogCapture log;
  Disposable d = Observable::Timer(1.0f).Subscribe([](std::int64_t) {});
  EXPECT_TRUE(d.isDisposed());
  EXPECT_EQ(log.Count("no engine runtime"), 1);
}

// The HUD's guard countdown: one record per countdown, which disposes its own subscription at 0.
struct Countdown {
  // Seconds left, counted down by the handler.
  int totalTime;
  std::vector<std::string> shown;
  int finished = 0;
  // The handler holds this record and the record holds the handle, a cycle that disposing breaks
  // by releasing the handler.
  Disposable handle;
};

std::string TimeFormat(int t) {
  // Hours are dropped: 3599 gives 59:59 and 3600 gives 00:00 again.
  t %= 3600;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d", t / 60, t % 60);
  return buf;
}

// The handler reads the handle from the record, which is filled in only after Subscribe and AddTo
// return. This works because no tick comes during Subscribe. The owner's death ends the countdown
// early, without counting it as finished.
std::shared_ptr<Countdown> StartCountdown(int total, GameObject* owner) {
  auto c = std::make_shared<Countdown>();
  c->totalTime = total;
  c->handle =
      Observable::Interval(1.0f)
          .Subscribe([c](std::int64_t) {
            // Counts down before writing, so a countdown from 60 first shows 00:59, one second in.
            --c->totalTime;
            c->shown.push_back(TimeFormat(c->totalTime) + "@" + std::to_string(Time::frameCount()));
            if (c->totalTime <= 0) {
              ++c->finished;
              c->totalTime = 0;
              c->handle.Dispose();
            }
          })
          .AddTo(owner);
  return c;
}

TEST_F(ObservableTest, SixtySecondCountdownFinishesOnceAtTheSixtiethTick) {
  GameObject* manager = GameObject::Create("TimeManager");
  std::shared_ptr<Countdown> guard = StartCountdown(60, manager);
  Frame(59);
  EXPECT_THAT(guard->shown, IsEmpty());  // nothing written before the first tick
  Frame();
  EXPECT_THAT(guard->shown, ElementsAre("00:59@60"));
  // Brings the total to 3600 frames. Entry 58 is the 59th tick, at 59 x 60 = 3540, and entry 59
  // the last, at 3600.
  Frame(60 * 59);
  ASSERT_EQ(guard->shown.size(), 60u);
  EXPECT_EQ(guard->shown[58], "00:01@3540");
  EXPECT_EQ(guard->shown[59], "00:00@3600");
  EXPECT_EQ(guard->finished, 1);
  EXPECT_TRUE(guard->handle.isDisposed());
  // Five more seconds, in which a countdown still running would add entries.
  Frame(300);
  EXPECT_EQ(guard->shown.size(), 60u);
  EXPECT_EQ(guard.use_count(), 1);  // the handler let go of its record
}

TEST_F(ObservableTest, CountdownsTickTheirOwnRecords) {
  GameObject* manager = GameObject::Create("TimeManager");
  std::shared_ptr<Countdown> one = StartCountdown(1, manager);
  Frame(30);
  // Starts at frame 30, so its beats fall at 90 and 150, on its own grid and not the first one's.
  // The first ends at frame 60 in between, without disturbing it.
  std::shared_ptr<Countdown> two = StartCountdown(2, manager);
  Frame(180);
  EXPECT_THAT(one->shown, ElementsAre("00:00@60"));
  EXPECT_THAT(two->shown, ElementsAre("00:01@90", "00:00@150"));
  EXPECT_EQ(one->finished, 1);
  EXPECT_EQ(two->finished, 1);
}

}  // namespace
}  // namespace engine::testing
