// The timer service: due frames of routine and reactive delays, end-of-frame actions, the
// countdown's texts and its single completion, and everything dropped with the service's object.
#include "framework/timers/time_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"

namespace {

using engine::GameObject;

class Host : public engine::Behaviour {};

class TimeManagerTest : public ::testing::Test {
 protected:
  void Frame(int n = 1) { rt->StepFrames(n, 1.0 / 60.0); }
  // Seconds in quarter-second frames, so long countdowns stay quick.
  void Seconds(int s) { rt->StepFrames(s * 4, 0.25); }
  static engine::Text* MakeText(const char* name, const char* shown = "--:--") {
    engine::Text* t = GameObject::Create(name)->AddComponent<engine::Text>();
    t->text = shown;
    return t;
  }

  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(BURROW_TEST_FIXTURES);
  TimeManager* tm = TimeManager::Instance();
  int runs = 0;
  std::function<void()> count = [this] { ++runs; };
};

TEST_F(TimeManagerTest, InstanceMakesOneServiceObjectNamedAfterIt) {
  EXPECT_EQ(tm->gameObject()->name(), "TimeManager");
  EXPECT_EQ(TimeManager::Instance(), tm);
}

// Both delay forms: never in the frame of the call, zero means next frame, 0.3 s is 18 frames.
TEST_F(TimeManagerTest, DelaysRunInTheFirstFrameTheirTimeHasPassed) {
  const struct {
    const char* form;
    float delay;
    int frames;
  } cases[] = {{"DelayCallBack", 0.0f, 1},
               {"DelayCallBack", 0.3f, 18},
               {"DelayAction", 0.0f, 1},
               {"DelayAction", 0.3f, 18},
               {"DelayAction", 0.5f, 30}};
  for (const auto& c : cases) {
    runs = 0;
    Frame();  // calls made mid-run, not at time zero
    if (std::string(c.form) == "DelayCallBack") {
      tm->DelayCallBack(c.delay, count);
    } else {
      tm->DelayAction(c.delay, count);
    }
    EXPECT_EQ(runs, 0) << c.form << " ran at once";
    Frame(c.frames - 1);
    EXPECT_EQ(runs, 0) << c.form << " " << c.delay << " early";
    Frame();
    EXPECT_EQ(runs, 1) << c.form << " " << c.delay;
    Frame(60);
    EXPECT_EQ(runs, 1) << c.form << " ran twice";
  }
}

TEST_F(TimeManagerTest, EmptyActionsOnlyWait) {
  tm->DelayCallBack(0.1f, {});
  tm->DelayForEndOfFrameAction({});
  engine::Routine r = tm->WaitForSecondsAction(0.1f, {});
  tm->StartCoroutine(std::move(r));
  tm->DelayAction(0.1f, {});
  EXPECT_EQ(rt->routines().Count(), 3u);
  Frame(10);
  EXPECT_EQ(rt->routines().Count(), 0u);
}

TEST_F(TimeManagerTest, RoutinesAreNotStartedUntilSomeoneStartsThem) {
  {
    engine::Routine dropped = tm->WaitForSecondsAction(0.0f, count);
    engine::Routine alsoDropped = TimeManager::Timer(0.0f, count);
  }
  Frame(5);
  EXPECT_EQ(runs, 0);
  // Started on another host, it runs there like DelayCallBack.
  auto* other = GameObject::Create("Host")->AddComponent<Host>();
  other->StartCoroutine(TimeManager::Timer(0.5f, count));
  Frame(29);
  EXPECT_EQ(runs, 0);
  Frame();
  EXPECT_EQ(runs, 1);
}

TEST_F(TimeManagerTest, EndOfFrameActionRunsAfterTheFrameItWasAskedIn) {
  std::vector<std::string> seen;
  // Asked in the middle of a frame (by a routine step), it runs at the end of that same frame.
  tm->DelayCallBack(0.0f, [&] {
    seen.push_back("asked@" + std::to_string(engine::Time::frameCount()));
    tm->DelayForEndOfFrameAction(
        [&] { seen.push_back("ran@" + std::to_string(engine::Time::frameCount())); });
  });
  Frame();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].substr(6), seen[1].substr(4));
}

TEST_F(TimeManagerTest, DestroyingTheServiceDropsEveryPendingDelayAndCountdown) {
  engine::Text* txt = MakeText("Clock");
  tm->DelayCallBack(0.5f, count);
  tm->DelayForEndOfFrameAction(count);
  tm->DelayAction(0.5f, count);
  tm->Timer(txt, 2, count);
  engine::Object::DestroyImmediate(tm->gameObject());
  Seconds(5);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(txt->text, "--:--");
  // The next use makes a fresh service that works.
  TimeManager::Instance()->DelayAction(0.0f, count);
  Frame();
  EXPECT_EQ(runs, 1);
}

TEST_F(TimeManagerTest, DeferredDestroyStillDropsWhatIsNotDueYet) {
  tm->DelayAction(0.1f, count);
  tm->DelayCallBack(0.1f, count);
  engine::Object::Destroy(tm->gameObject());
  Frame(20);
  EXPECT_EQ(runs, 0);
}

TEST_F(TimeManagerTest, SixtySecondCountdownTicksEverySecondAndCompletesOnceAtZero) {
  engine::Text* txt = MakeText("Clock");
  int done = 0;
  std::string textAtDone;
  tm->Timer(txt, 60, [&] {
    ++done;
    textAtDone = txt->text;
  });
  EXPECT_EQ(txt->text, "--:--");  // nothing written before the first tick
  rt->StepFrames(3, 0.25);
  EXPECT_EQ(txt->text, "--:--");
  rt->StepFrames(1, 0.25);
  EXPECT_EQ(txt->text, "00:59");
  Seconds(58);
  EXPECT_EQ(txt->text, "00:01");
  EXPECT_EQ(done, 0);
  Seconds(1);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(textAtDone, "00:00");
  txt->text = "after";
  Seconds(5);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(txt->text, "after");  // no tick follows the completion
}

// First tick text and completion for short and over-an-hour totals.
TEST_F(TimeManagerTest, CountdownFirstTickShowsTheRemainderModuloOneHour) {
  const struct {
    int total;
    const char* first;
    bool doneAtFirst;
  } cases[] = {{1, "00:00", true},
               {3601, "00:00", false},
               {3600, "59:59", false},
               {0, "00:-01", true},
               {-5, "00:-06", true}};
  for (const auto& c : cases) {
    engine::Text* txt = MakeText("Clock");
    int done = 0;
    tm->Timer(txt, c.total, [&done] { ++done; });
    Seconds(1);
    EXPECT_EQ(txt->text, c.first) << c.total;
    EXPECT_EQ(done, c.doneAtFirst ? 1 : 0) << c.total;
    Seconds(2);
    EXPECT_EQ(done, c.doneAtFirst ? 1 : 0) << c.total << " ticked on";
    engine::Object::DestroyImmediate(txt->gameObject());
  }
}

TEST_F(TimeManagerTest, TwoCountdownsEachTickTheirOwnWidgetAndCompleteOnce) {
  engine::Text* a = MakeText("A");
  engine::Text* b = MakeText("B");
  int doneA = 0;
  int doneB = 0;
  tm->Timer(a, 3, [&] { ++doneA; });
  Frame(30);  // half a second later
  tm->Timer(b, 2, [&] { ++doneB; });
  Frame(30);
  EXPECT_EQ(a->text, "00:02");
  EXPECT_EQ(b->text, "--:--");
  Frame(30);
  EXPECT_EQ(b->text, "00:01");
  Frame(30);
  EXPECT_EQ(a->text, "00:01");
  Frame(30);
  EXPECT_EQ(b->text, "00:00");
  EXPECT_EQ(doneB, 1);
  EXPECT_EQ(doneA, 0);
  Frame(30);
  EXPECT_EQ(a->text, "00:00");
  EXPECT_EQ(doneA, 1);
  Seconds(3);
  EXPECT_EQ(doneA, 1);
  EXPECT_EQ(doneB, 1);
}

TEST_F(TimeManagerTest, CountdownGoesOnWhenItsWidgetIsDestroyed) {
  engine::Text* txt = MakeText("Clock");
  tm->Timer(txt, 2, count);
  engine::Object::DestroyImmediate(txt->gameObject());
  Seconds(2);
  EXPECT_EQ(runs, 1);
}

}  // namespace
