// Sections: fake frame loop, starting and waits, nesting and handles, stopping, failures.
#include "engine/core/routine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ---------------------------------------------------------------------------------------------
// Fake frame loop: 60 frames a second, game time accumulated the way the clock does it.

struct Game {
  // Declared first and so destroyed last: when it frees pending routines, the trace below is
  // already gone, so no destructor inside a routine may write to it.
  RoutineScheduler routines;
  std::int64_t frame = 0;
  double time = 0.0;
  // Set back to "update" after each frame, so a routine started between frames is marked as in the
  // update phase.
  std::string phase = "update";
  std::vector<std::string> trace;

  void Mark(const std::string& what) { trace.push_back(what + "@" + std::to_string(frame)); }
  void MarkPhase(const std::string& what) {
    trace.push_back(what + "@" + std::to_string(frame) + "." + phase);
  }

  // One frame: clock advance -> update (runs `update`) -> routine phase -> end of frame.
  void Frame(const std::function<void()>& update = {}) {
    ++frame;
    time += 1.0 / 60.0;
    // The clock is set before the update and both ticks, so waits begun or checked in this frame
    // all see its new time.
    routines.SetClock(time, frame);
    phase = "update";
    if (update) {
      update();
    }
    phase = "tick";
    routines.Tick();
    phase = "end";
    routines.TickEndOfFrame();
    phase = "update";
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Frame();
    }
  }
};

// The tag is taken by value because a coroutine copies its parameters into its frame. A reference
// to the caller's temporary string would dangle after the first wait.
Routine Seconds(Game* g, std::string tag, float seconds) {
  g->Mark(tag + " begin");
  co_await WaitForSeconds{seconds};
  g->Mark(tag + " end");
}

// There is a wait after the last mark too, so the routine ends one frame later than its trace
// suggests: three steps started at frame 0 mark frames 0, 1 and 2 and end in frame 3.
Routine Steps(Game* g, std::string tag, int steps) {
  for (int i = 0; i < steps; ++i) {
    g->Mark(tag);
    co_await NextFrame{};
  }
}

// The token copy lives in the coroutine frame, so the shared count tells a test how many such
// frames still exist. The first mark comes after a wait, so starting leaves no trace.
Routine Forever(Game* g, std::string tag, [[maybe_unused]] std::shared_ptr<int> token) {
  for (;;) {
    co_await NextFrame{};
    g->Mark(tag);
  }
}

// The co_return is what makes this a coroutine, although it never waits.
Routine Immediate(Game* g, std::string tag) {
  g->Mark(tag);
  co_return;
}

// ---------------------------------------------------------------------------------------------
// Starting and waits

TEST(RoutineTest, UnstartedRoutineNeverRunsAndFreesItsFrame) {
  Game g;
  auto token = std::make_shared<int>(0);
  {
    // Creating the routine runs none of its body, but the frame already holds a copy of the token:
    // one here and one there make 2.
    Routine r = Forever(&g, "r", token);
    EXPECT_EQ(token.use_count(), 2);
    Routine moved = std::move(r);
    EXPECT_FALSE(r);  // NOLINT(bugprone-use-after-move): moved-from reads as empty
    EXPECT_TRUE(moved);
  }
  EXPECT_EQ(token.use_count(), 1);

  // An empty routine is accepted, but adds nothing to the scheduler and gives a handle that is not
  // alive.
  RoutineHandle empty = g.routines.Start(1, Routine{});
  EXPECT_FALSE(empty.alive());
  EXPECT_FALSE(g.routines.IsRunning(empty));
  EXPECT_EQ(g.routines.Count(), 0u);
  g.Frames(2);
  EXPECT_THAT(g.trace, IsEmpty());
}

TEST(RoutineTest, StartRunsAtOnceUpToTheFirstWait) {
  Game g;
  RoutineHandle waiting = g.routines.Start(7, Seconds(&g, "w", 1.0f));
  EXPECT_THAT(g.trace, ElementsAre("w begin@0"));
  EXPECT_TRUE(waiting.alive());
  EXPECT_TRUE(g.routines.IsRunning(waiting));
  EXPECT_EQ(g.routines.Count(7), 1u);

  // Ends inside Start without waiting, so the handle comes back done and the count still shows
  // only the waiting routine.
  RoutineHandle finished = g.routines.Start(7, Immediate(&g, "i"));
  EXPECT_THAT(g.trace, ElementsAre("w begin@0", "i@0"));
  EXPECT_TRUE(finished.done());
  EXPECT_EQ(g.routines.Count(7), 1u);
}

TEST(RoutineTest, WaitForSecondsResumesInTheFirstFrameTheDelayHasPassed) {
  struct Case {
    std::int64_t start_frame;
    float seconds;
    std::int64_t resume_frame;
  };
  // The resume frame is the start frame plus the delay in whole steps, rounded up and at least 1:
  // 0.31 s is 18.6 steps, so 19, and a 0.3 s wait begun in frame 10 ends in 28.
  const Case cases[] = {
      {0, 0.3f, 18},  // 18 steps of 1/60 s are 0.3 s despite rounding; not 17
      {0, 0.0f, 1},   // never in the frame of the call
      {0, -1.0f, 1},  // a negative delay is no delay
      {0, 1.0f / 60.0f, 1}, {0, 0.31f, 19},
      {10, 0.3f, 28},  // measured from the start of the wait, not of the game
      {10, 0.0f, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start_frame << ", wait " << c.seconds);
    Game g;
    // Started in the update of start_frame, before that frame's routine phase.
    auto start = [&] { g.routines.Start(1, Seconds(&g, "s", c.seconds)); };
    if (c.start_frame == 0) {
      start();
    } else {
      // For start frame 10, nine plain frames run and the tenth calls start in its update. That
      // frame's own Tick follows at once and must not resume even a zero wait.
      g.Frames(static_cast<int>(c.start_frame) - 1);
      g.Frame(start);
    }
    // The bound turns a wait that never ends into a failed comparison instead of a hang.
    while (g.routines.Count() > 0 && g.frame < 200) {
      g.Frame();
    }
    EXPECT_THAT(g.trace, ElementsAre("s begin@" + std::to_string(c.start_frame),
                                     "s end@" + std::to_string(c.resume_frame)));
  }
}

// The order within a frame is the order of starting, even across owners. b has its last mark in
// frame 1 and ends in frame 2, a ends in frame 3, so four frames empty the scheduler.
TEST(RoutineTest, NextFrameResumesOncePerFrameInStartOrder) {
  Game g;
  g.routines.Start(1, Steps(&g, "a", 3));
  g.routines.Start(2, Steps(&g, "b", 2));
  g.Frames(4);
  EXPECT_THAT(g.trace, ElementsAre("a@0", "b@0", "a@1", "b@1", "a@2"));
  EXPECT_EQ(g.routines.Count(), 0u);
}

// Two waits need two end-of-frame phases, so the third mark comes a frame after the second.
Routine EndOfFrameTwice(Game* g, std::string tag) {
  g->MarkPhase(tag);
  co_await WaitForEndOfFrame{};
  g->MarkPhase(tag);
  co_await WaitForEndOfFrame{};
  g->MarkPhase(tag);
}

Routine NextFrameThenEndOfFrame(Game* g) {
  co_await NextFrame{};
  g->MarkPhase("n");
  co_await WaitForEndOfFrame{};
  g->MarkPhase("n");
  // Started in the end-of-frame phase: its end-of-frame wait is the next frame's.
  g->routines.Start(3, EndOfFrameTwice(g, "late"));
}

// In frame 1, n was started first and so resumes before e. It starts "late" in the middle of that
// phase, which marks at once but is not resumed in the same pass, so its second mark falls in
// frame 2 and its third in frame 3.
TEST(RoutineTest, EndOfFrameResumesAfterTheRoutinePhaseOfTheSameFrame) {
  Game g;
  g.routines.Start(1, NextFrameThenEndOfFrame(&g));
  g.Frame([&] { g.routines.Start(2, EndOfFrameTwice(&g, "e")); });
  g.Frames(3);
  EXPECT_THAT(g.trace, ElementsAre("e@1.update", "n@1.tick", "n@1.end", "late@1.end", "e@1.end",
                                   "e@2.end", "late@2.end", "late@3.end"));
}

TEST(RoutineTest, WaitUntilIsAskedOncePerRoutinePhase) {
  Game g;
  int asked = 0;
  g.Frame([&] {
    // The pointers are parameters rather than captures because the lambda object is a temporary
    // that dies with this statement. Captures would go with it, while parameters are copied into
    // the coroutine frame.
    g.routines.Start(1, [](Game* game, int* n) -> Routine {
      co_await WaitUntil{[n] { return ++*n >= 3; }};
      game->Mark("met");
      co_await WaitUntil{};  // empty: met at the next check
      game->Mark("empty");
    }(&g, &asked));
  });
  g.Frames(4);
  EXPECT_EQ(asked, 3);  // frames 1, 2, 3; not in the end-of-frame phase, not after
  EXPECT_THAT(g.trace, ElementsAre("met@3", "empty@4"));
}

// The condition of the child is true from the start, yet it resumes only in frame 2: a Tick does
// not check routines that were added while it was running.
Routine Spawner(Game* g) {
  co_await NextFrame{};
  g->Mark("spawner");
  g->routines.Start(1, [](Game* game) -> Routine {
    game->Mark("child begin");
    co_await WaitUntil{[] { return true; }};
    game->Mark("child resumed");
  }(g));
}

TEST(RoutineTest, RoutineStartedDuringTickWaitsForALaterTick) {
  Game g;
  g.routines.Start(1, Spawner(&g));
  g.Frames(2);
  EXPECT_THAT(g.trace, ElementsAre("spawner@1", "child begin@1", "child resumed@2"));
}

// ---------------------------------------------------------------------------------------------
// Nesting and handles

Routine Inner(Game* g, [[maybe_unused]] std::shared_ptr<int> token) {
  g->Mark("inner begin");
  co_await WaitForSeconds{0.1f};
  g->Mark("inner end");
}

// The last wait keeps this routine alive for a frame after its final mark, which is why the outer
// one ends at frame 7 and not 6.
Routine Middle(Game* g, std::shared_ptr<int> token) {
  g->Mark("middle begin");
  co_await Immediate(g, "quick");  // ends without waiting: no frame lost
  co_await Inner(g, token);
  g->Mark("middle end");
  co_await NextFrame{};
}

Routine Outer(Game* g, std::shared_ptr<int> token) {
  g->Mark("outer begin");
  co_await Middle(g, token);
  g->Mark("outer end");
}

// The innermost wait of 0.1 s is six steps. When it ends in frame 6, the parent goes on within the
// same Tick. The token count back at 1 shows that the nested frames were freed as well.
TEST(RoutineTest, NestedRoutinesStartAtOnceAndResumeTheirParentWhenDone) {
  Game g;
  auto token = std::make_shared<int>(0);
  RoutineHandle h = g.routines.Start(1, Outer(&g, token));
  EXPECT_THAT(g.trace, ElementsAre("outer begin@0", "middle begin@0", "quick@0", "inner begin@0"));
  EXPECT_EQ(g.routines.Count(), 1u);  // one routine, however deep
  g.Frames(7);
  EXPECT_THAT(g.trace, ElementsAre("outer begin@0", "middle begin@0", "quick@0", "inner begin@0",
                                   "inner end@6", "middle end@6", "outer end@7"));
  EXPECT_TRUE(h.done());
  EXPECT_EQ(token.use_count(), 1);
}

// The handle is held by value, so the routine keeps its own copy while it waits.
Routine Await(Game* g, RoutineHandle target) {
  g->Mark("waiting");
  co_await target;
  g->Mark("resumed");
}

// The target was started first, so it ends earlier in the Tick of frame 6 and its waiter can
// resume in that same Tick. A handle that is done or empty causes no wait, so both marks are made
// inside Start.
TEST(RoutineTest, AwaitingAHandleResumesOnceThatRoutineHasEnded) {
  Game g;
  RoutineHandle target = g.routines.Start(1, Seconds(&g, "t", 0.1f));
  g.routines.Start(1, Await(&g, target));
  g.Frames(7);
  EXPECT_THAT(g.trace, ElementsAre("t begin@0", "waiting@0", "t end@6", "resumed@6"));

  g.trace.clear();
  g.routines.Start(1, Await(&g, target));           // already ended: goes straight on
  g.routines.Start(1, Await(&g, RoutineHandle{}));  // nothing to wait for
  EXPECT_THAT(g.trace, ElementsAre("waiting@7", "resumed@7", "waiting@7", "resumed@7"));
}

TEST(RoutineTest, AwaitingAHandleResumesOnlyInTheRoutinePhase) {
  Game g;
  auto token = std::make_shared<int>(0);
  // This routine has no end of its own, so the waiter resuming shows that being stopped counts as
  // ending. Stop itself resumes nobody: the mark is made in frame 1, not 0.
  RoutineHandle stopped = g.routines.Start(1, Forever(&g, "f", token));
  g.routines.Start(1, Await(&g, stopped));
  g.routines.Stop(stopped);
  g.Frame();
  EXPECT_THAT(g.trace, ElementsAre("waiting@0", "resumed@1"));

  g.trace.clear();
  RoutineHandle ends_late = g.routines.Start(1, []() -> Routine {
    co_await WaitForEndOfFrame{};  // ends in the end-of-frame phase of frame 2
  }());
  // The target ends after the Tick of frame 2 has passed, so the waiter has to wait for the Tick
  // of frame 3.
  g.routines.Start(1, Await(&g, ends_late));
  g.Frames(2);
  EXPECT_THAT(g.trace, ElementsAre("waiting@1", "resumed@3"));
}

// ---------------------------------------------------------------------------------------------
// Stopping

TEST(RoutineTest, StopByHandleNameAndOwnerEndsOnlyThoseRoutines) {
  Game g;
  // Counts live coroutine frames: four routines and this variable give 5. Stopping the two named
  // "a" under owner 1 leaves 3, while the routine of the same name under owner 2 stays.
  auto token = std::make_shared<int>(0);
  RoutineHandle a1 = g.routines.Start(1, Forever(&g, "1a", token), "a");
  g.routines.Start(1, Forever(&g, "1a'", token), "a");
  g.routines.Start(1, Forever(&g, "1b", token), "b");
  RoutineHandle a2 = g.routines.Start(2, Forever(&g, "2a", token), "a");
  EXPECT_EQ(token.use_count(), 5);

  g.routines.StopByName(1, "a");
  EXPECT_FALSE(a1.alive());
  EXPECT_FALSE(g.routines.IsRunning(a1));
  EXPECT_EQ(token.use_count(), 3);  // frames of stopped routines are freed at once
  EXPECT_EQ(g.routines.Count(1), 1u);
  EXPECT_EQ(g.routines.Count(2), 1u);
  g.Frame();
  EXPECT_THAT(g.trace, ElementsAre("1b@1", "2a@1"));

  g.routines.StopAll(1);
  EXPECT_EQ(g.routines.Count(1), 0u);
  EXPECT_EQ(g.routines.Count(), 1u);

  // A handle belongs to the scheduler that started it; another one ignores it and reports it as
  // not running.
  RoutineScheduler other;
  other.Stop(a2);  // not its routine
  g.routines.Stop(RoutineHandle{});
  EXPECT_TRUE(a2.alive());
  EXPECT_FALSE(other.IsRunning(a2));
  g.routines.Stop(a2);
  EXPECT_FALSE(a2.alive());
  EXPECT_EQ(token.use_count(), 1);
  g.Frame();
  EXPECT_THAT(g.trace, ElementsAre("1b@1", "2a@1"));
}

using StopFn = std::function<void(RoutineScheduler&, const RoutineHandle&)>;

// Takes a pointer to the handle because the handle does not exist yet when the coroutine is
// created.
Routine StopsItself(Game* g, const RoutineHandle* self, StopFn stop,
                    [[maybe_unused]] std::shared_ptr<int> token) {
  // Needed before *self is read: Start runs the body up to its first wait before it returns, so
  // the caller's handle is assigned only after that.
  co_await NextFrame{};
  stop(g->routines, *self);
  g->Mark("after stop");  // the body runs on to its next wait
  co_await NextFrame{};
  g->Mark("never");
}

// The body is still executing when it stops itself, so its frame cannot be freed on the spot. The
// handle is dead and the token released once the frame is over, and the second wait is never
// resumed.
TEST(RoutineTest, RoutineCanStopItselfFromItsOwnBody) {
  const std::pair<const char*, StopFn> ways[] = {
      {"handle", [](RoutineScheduler& s, const RoutineHandle& h) { s.Stop(h); }},
      {"name", [](RoutineScheduler& s, const RoutineHandle&) { s.StopByName(4, "self"); }},
      {"owner", [](RoutineScheduler& s, const RoutineHandle&) { s.StopAll(4); }},
  };
  for (const auto& [way, stop] : ways) {
    SCOPED_TRACE(way);
    Game g;
    auto token = std::make_shared<int>(0);
    RoutineHandle self;
    self = g.routines.Start(4, StopsItself(&g, &self, stop, token), "self");
    // Stopping by owner also covers this routine. Since it has just one mark, made at frame 0, the
    // expected trace is the same for all three ways.
    g.routines.Start(4, Steps(&g, "sibling", 1), "sibling");  // ends by itself at frame 1
    g.Frame();
    EXPECT_FALSE(self.alive());
    EXPECT_EQ(token.use_count(), 1);  // freed once the routine phase is over
    g.Frames(2);
    EXPECT_THAT(g.trace, ElementsAre("sibling@0", "after stop@1"));
  }
}

// Started before its victim, it runs earlier in the same Tick, so the victim is stopped when its
// turn in that Tick is still to come.
Routine StopsAnother(Game* g, const RoutineHandle* victim) {
  co_await NextFrame{};
  g->Mark("stopper");
  g->routines.Stop(*victim);
}

Routine AwaitsForever(Game* g, std::shared_ptr<int> token) {
  co_await Forever(g, "child", std::move(token));  // only the child's frame holds the token
  g->Mark("parent never");
}

// The token was moved on into the child, so the count of 2 is this variable and the child's frame.
// Its fall to 1 shows that stopping the parent frees the nested routine too.
TEST(RoutineTest, StoppingARoutineFromAnotherStopsItAndItsNestedChild) {
  Game g;
  auto token = std::make_shared<int>(0);
  RoutineHandle victim;
  g.routines.Start(1, StopsAnother(&g, &victim));
  victim = g.routines.Start(2, AwaitsForever(&g, token));  // would resume later in frame 1
  EXPECT_EQ(token.use_count(), 2);
  g.Frames(3);
  EXPECT_THAT(g.trace, ElementsAre("stopper@1"));
  EXPECT_FALSE(victim.alive());
  EXPECT_EQ(token.use_count(), 1);
}

// The condition returns true after stopping its own routine. Being stopped wins over the met
// condition, so the body must not go on to its mark.
TEST(RoutineTest, AConditionThatStopsItsRoutineDoesNotResumeIt) {
  Game g;
  g.routines.Start(5, [](Game* game) -> Routine {
    co_await WaitUntil{[game] {
      game->routines.StopAll(5);
      return true;
    }};
    game->Mark("never");
  }(&g));
  g.Frames(2);
  EXPECT_THAT(g.trace, IsEmpty());
  EXPECT_EQ(g.routines.Count(), 0u);
}

// A local whose destructor stops another routine: freeing one frame must not upset the sweep.
struct StopOnDestroy {
  RoutineScheduler* scheduler;
  // A pointer, since the other routine is started, and its handle assigned, only after the guard
  // has been built.
  RoutineHandle* other;
  ~StopOnDestroy() { scheduler->Stop(*other); }
};

// The guard lives in the coroutine frame across every wait. The loop never exits, so its
// destructor runs only when the frame is destroyed.
Routine HoldsGuard(RoutineScheduler* s, RoutineHandle* other) {
  StopOnDestroy guard{s, other};
  for (;;) {
    co_await NextFrame{};
  }
}

// Stopping the first routine frees its frame, whose guard calls Stop again from inside that first
// call. Both routines must be gone when the outer call returns.
TEST(RoutineTest, FreeingAFrameMayStopOtherRoutines) {
  Game g;
  auto token = std::make_shared<int>(0);
  RoutineHandle second;
  RoutineHandle first = g.routines.Start(1, HoldsGuard(&g.routines, &second));
  second = g.routines.Start(1, Forever(&g, "f", token));
  g.routines.Stop(first);
  EXPECT_FALSE(second.alive());
  EXPECT_EQ(g.routines.Count(), 0u);
  EXPECT_EQ(token.use_count(), 1);
}

TEST(RoutineTest, DestroyingTheSchedulerFreesPendingRoutines) {
  auto token = std::make_shared<int>(0);
  // Declared outside the scope so that it outlives the scheduler: a handle must still answer, as
  // not alive, after its scheduler is destroyed.
  RoutineHandle h;
  {
    Game g;
    h = g.routines.Start(1, AwaitsForever(&g, token));
    g.Frame();
  }
  EXPECT_FALSE(h.alive());
  EXPECT_EQ(token.use_count(), 1);
}

// ---------------------------------------------------------------------------------------------
// Failures

Routine Throws(Game* g, bool at_once) {
  // With at_once set the throw happens before any wait, and so inside Start, which must contain it
  // and return a dead handle.
  if (!at_once) {
    co_await NextFrame{};
  }
  g->Mark("throwing");
  throw std::runtime_error("out of shovels");
}

// An int carries no message, so this ends up logged as an unknown exception.
Routine ThrowsNonStd() {
  co_await NextFrame{};
  throw 42;
}

// A child's exception comes out of the co_await in its parent, where it can be caught like any
// other. The next wait stands after the handler because co_await is not allowed inside one.
Routine CatchesChild(Game* g) {
  try {
    co_await Throws(g, false);
  } catch (const std::exception& e) {
    g->Mark(std::string("caught ") + e.what());
  }
  co_await NextFrame{};
  g->Mark("parent goes on");
}

Routine OuterOfThrowing(Game* g) {
  co_await Throws(g, false);
}

Routine AwaitsItself(const RoutineHandle* self) {
  // Lets the caller assign the handle first. Read during Start it would still be empty, and
  // waiting on an empty handle goes straight on instead of failing.
  co_await NextFrame{};
  co_await *self;
}

// Six failures are logged: one during Start and five in frame 1. The catcher handles its child's
// exception and so logs nothing. The steady routine, started last, still marks frames 0, 1 and 2,
// which shows that the failures before it in the same Tick do not cut the pass short.
TEST(RoutineTest, AThrowEndsOnlyThatRoutineAndIsLogged) {
  LogCapture log;
  Game g;
  RoutineHandle at_once = g.routines.Start(1, Throws(&g, true), "at once");
  EXPECT_FALSE(at_once.alive());
  EXPECT_TRUE(log.Contains("Routine 'at once' failed: out of shovels"));

  g.routines.Start(1, Throws(&g, false), "later");
  g.routines.Start(1, OuterOfThrowing(&g), "outer");  // a nested throw names the started one
  g.routines.Start(1, ThrowsNonStd(), "odd");
  g.routines.Start(1, CatchesChild(&g), "catcher");
  g.routines.Start(
      1,
      []() -> Routine {
        co_await WaitUntil{[]() -> bool { throw std::runtime_error("bad condition"); }};
      }(),
      "condition");
  RoutineHandle self;
  self = g.routines.Start(1, AwaitsItself(&self), "self");
  g.routines.Start(1, Steps(&g, "steady", 3), "steady");
  g.Frames(3);

  EXPECT_TRUE(log.Contains("Routine 'later' failed: out of shovels"));
  EXPECT_TRUE(log.Contains("Routine 'outer' failed: out of shovels"));
  EXPECT_TRUE(log.Contains("Routine 'odd' failed: unknown exception"));
  EXPECT_TRUE(log.Contains("Routine 'condition' failed: bad condition"));
  EXPECT_TRUE(log.Contains("Routine 'self' failed: a routine cannot wait for its own end"));
  EXPECT_FALSE(log.Contains("catcher"));
  EXPECT_EQ(log.Count("failed"), 6);
  EXPECT_THAT(g.trace,
              ElementsAre("throwing@0", "steady@0", "throwing@1", "throwing@1", "throwing@1",
                          "caught out of shovels@1", "steady@1", "parent goes on@2", "steady@2"));
  EXPECT_EQ(g.routines.Count(), 0u);
}

}  // namespace
}  // namespace engine
