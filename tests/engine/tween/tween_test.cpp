// Tween timing, loops, delays, the handle's controls, targets that die, callbacks that change
// tweens, and the generic factories.
//
// Sections: fixture, timing, loops and delay, controls, dead targets, callbacks, generic
// factories, the system's queries.
#include "engine/tween/tween.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/engine_fixture.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_system.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// --- fixture ---

// Runs `fn` in its Update of the next frame, once.
class RunInUpdate : public Behaviour {
 public:
  // Set between frames. It lets a test create a tween from inside a frame instead of before one.
  std::function<void()> fn;

 protected:
  void Update() override {
    // Empties fn before the call, so the function runs once, and a new one that it assigns to fn
    // during the call is kept for a later frame.
    if (fn) std::exchange(fn, nullptr)();
  }
};

class TweenTest : public EngineTest {
 protected:
  GameObject* box = GameObject::Create("Box");
  Transform* t = box->transform();
  std::vector<std::string> trace;

  float X() const { return t->localPosition().x; }
  // A linear 0 -> 10 move along local x.
  Tween MoveX(float duration, float to = 10.0f) {
    return DOLocalMoveX(t, to, duration).SetEase(Ease::Linear);
  }
  // Records "<tag>@<frame>:<x>" from a callback.
  std::function<void()> Note(const std::string& tag) {
    // Copies the tag, since the closure runs long after Note has returned. The fixture itself is
    // captured by pointer and outlives the test body.
    return [this, tag] {
      // Stores x in rounded hundredths, so traces can be compared as exact text: 3.333 at frame 1
      // becomes "update@1:333".
      trace.push_back(tag + "@" + std::to_string(rt->clock().frameCount()) + ":" +
                      std::to_string(static_cast<int>(std::lround(X() * 100))));
    };
  }
};

// --- timing ---

TEST_F(TweenTest, OneSecondMoveIsHalfEasedAtHalfTimeAndCompletesOnceAtOneSecond) {
  Tween tw = DOLocalMove(t, {10, 0, 0}, 1.0f).OnComplete(Note("done"));
  Frame(30);
  EXPECT_NEAR(X(), 7.5f, 1e-4f);  // the default ease-out quadratic: 0.75 of the way
  // Frame 59 is one step short of the end, so neither the final value nor the callback may have
  // arrived.
  Frame(29);
  EXPECT_TRUE(trace.empty());
  EXPECT_LT(X(), 10.0f);
  Frame();
  EXPECT_THAT(trace, ElementsAre("done@60:1000"));  // the final value is set before the call
  // By default a completed tween is removed, which leaves the handle inactive.
  EXPECT_FALSE(tw.IsActive());
  Frame(30);
  EXPECT_EQ(trace.size(), 1u);
}

TEST_F(TweenTest, UpdateRunsEveryStepAndBeforeTheCompletion) {
  MoveX(0.05f).OnUpdate(Note("update")).OnComplete(Note("done"));
  // 0.05 s is three frames, at 3.33, 6.67 and 10. The fourth frame shows that no update follows
  // the completion.
  Frame(4);
  EXPECT_THAT(trace, ElementsAre("update@1:333", "update@2:667", "update@3:1000", "done@3:1000"));
}

TEST_F(TweenTest, NothingHappensAtCreationAndFirstStepIsTheNextFrame) {
  struct Case {
    const char* name;
    bool madeInUpdate;
    float duration;
  };
  for (const Case& c :
       {Case{"between frames, duration 0", false, 0.0f},
        Case{"in an Update, duration 0", true, 0.0f}, Case{"in an Update, 0.5 s", true, 0.5f}}) {
    SCOPED_TRACE(c.name);
    t->SetLocalPosition({0, 0, 0});
    trace.clear();
    Frame();
    // A tween made between frames belongs to the frame already counted, while one made in an
    // Update belongs to the frame about to run. In both cases the first step comes one frame
    // later.
    const auto made = rt->clock().frameCount() + (c.madeInUpdate ? 1 : 0);
    auto start = [&] { MoveX(c.duration).OnUpdate(Note("update")).OnComplete(Note("done")); };
    if (c.madeInUpdate) {
      // The function runs in the next frame's Update, and start, which it copies, refers to locals
      // of this iteration that are still alive then.
      box->AddComponent<RunInUpdate>()->fn = start;
    } else {
      start();
      // Even with a duration of 0, creating the tween must not move the object.
      EXPECT_EQ(X(), 0.0f);
    }
    Frame(c.madeInUpdate ? 1 : 0);
    EXPECT_TRUE(trace.empty()) << "no step in the frame of creation";
    const int steps = static_cast<int>(std::lround(c.duration * 60.0f));
    // A duration of 0 still takes one step. In the first case the tween is made at frame count 1,
    // so the trace ends with "done@2:1000".
    Frame(std::max(1, steps));
    const std::string end = std::to_string(made + std::max(1, steps)) + ":1000";
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), "done@" + end);
    EXPECT_EQ(trace[trace.size() - 2], "update@" + end);
  }
}

TEST_F(TweenTest, ChainMadeInCompletionStartsFromTheFirstEndAndKeepsTime) {
  MoveX(0.5f).OnComplete([this] {
    Note("first")();
    // Made inside the completion at frame 30, this tween reads 10 as its start because the end
    // value has already been set. It steps first at frame 31 and ends at frame 60, so chaining
    // loses no frame.
    MoveX(0.5f, 20.0f).OnComplete(Note("second"));
  });
  Frame(45);
  EXPECT_NEAR(X(), 15.0f, 1e-3f);  // second tween half way from 10 to 20
  Frame(15);
  EXPECT_THAT(trace, ElementsAre("first@30:1000", "second@60:2000"));
}

TEST_F(TweenTest, OvershootOfTheLastStepIsClampedToTheEnd) {
  int completions = 0;
  DOLocalMove(t, {10, -4, 2}, 1.0f).SetEase(Ease::OutBack).OnComplete([&] { ++completions; });
  // The fourth step jumps from 0.9 s to 1.2 s, past the end. Time has to be clamped before the
  // curve is applied for the position to match the end exactly.
  rt->StepFrames(4, 0.3);  // 1.2 s
  EXPECT_EQ(t->localPosition(), Vec3(10, -4, 2));
  EXPECT_EQ(completions, 1);
}

// --- loops and delay ---

TEST_F(TweenTest, LoopsRestartOrGoBackAndForthAndCompleteAfterTheLast) {
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    Ease ease;
    std::vector<std::pair<int, float>> samples;  // frame -> x
    int doneFrame;                               // -1: never
  };
  // Samples are frames from the start of the case, with 30 frames to a loop. Frame 615 of the
  // endless yoyo is 20.5 loops in, half way forward, and frame 645 is 21.5 loops in, half way
  // back.
  const Case cases[] = {
      {"3 restarts", 3, LoopType::Restart, Ease::Linear, {{15, 5}, {45, 5}, {75, 5}}, 90},
      {"2 yoyo", 2, LoopType::Yoyo, Ease::Linear, {{15, 5}, {30, 10}, {45, 5}, {59, 0.333f}}, 60},
      {"3 yoyo ends at the end", 3, LoopType::Yoyo, Ease::Linear, {{75, 5}, {90, 10}}, 90},
      // backwards the curve plays in reverse: 0.15 s into the way back is OutQuad(0.7)
      {"yoyo eased", 2, LoopType::Yoyo, Ease::OutQuad, {{15, 7.5f}, {39, 9.1f}}, 60},
      {"endless yoyo", -1, LoopType::Yoyo, Ease::Linear, {{615, 5}, {645, 5}, {660, 0}}, -1},
      {"loop count 0 plays once", 0, LoopType::Yoyo, Ease::Linear, {{15, 5}}, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t->SetLocalPosition({0, 0, 0});
    int completions = 0;
    std::int64_t doneAt = -1;
    // The frame counter runs on across the cases, so completion is measured from here.
    const std::int64_t base = rt->clock().frameCount();
    Tween tw = DOLocalMoveX(t, 10, 0.5f).SetEase(c.ease).SetLoops(c.loops, c.type).OnComplete([&] {
      ++completions;
      doneAt = rt->clock().frameCount() - base;
    });
    std::int64_t at = 0;
    for (auto [frame, x] : c.samples) {
      // Sample frames count from the start of the case, so just the difference from the previous
      // sample is advanced.
      Frame(static_cast<int>(frame - at));
      at = frame;
      EXPECT_NEAR(X(), x, 1e-3f) << "frame " << frame;
    }
    // At least one frame runs even when the last sample was on the final frame, or when doneFrame
    // is -1 for an endless tween.
    Frame(std::max<int>(1, c.doneFrame - static_cast<int>(at)));
    Frame(30);
    EXPECT_EQ(doneAt, c.doneFrame);
    EXPECT_EQ(completions, c.doneFrame < 0 ? 0 : 1);
    EXPECT_EQ(tw.IsActive(), c.doneFrame < 0);
    // The endless tween would otherwise go on moving the object in the next case, and its callback
    // refers to locals of this iteration.
    tw.Kill();
  }
}

TEST_F(TweenTest, DelayHoldsTheStartAndTheStartIsReadWhenItEnds) {
  MoveX(1.0f).SetDelay(0.5f).OnComplete(Note("done"));
  Frame(10);
  t->SetLocalPosition({2, 0, 0});  // moved during the delay: the tween starts from here
  // Reaches frame 30, where the delay ends and x is still the 2 set by hand. Half of the remaining
  // way then gives 2 + 8 * 0.5 = 6.
  Frame(20);
  EXPECT_EQ(X(), 2.0f);
  Frame(30);
  EXPECT_NEAR(X(), 6.0f, 1e-3f);
  Frame(30);
  EXPECT_THAT(trace, ElementsAre("done@90:1000"));
}

// --- controls ---

TEST_F(TweenTest, PauseHoldsTheValueAndTimeAndPlayGoesOn) {
  Tween tw = MoveX(1.0f).SetDelay(0.25f).OnComplete(Note("done"));
  Frame(5);
  tw.Pause();  // during the delay
  Frame(30);
  tw.Play();
  // Five of the 15 delay frames passed before the pause, so ten are left. Frames spent paused must
  // not count towards the delay.
  Frame(10);  // the rest of the delay
  Frame(30);
  EXPECT_NEAR(X(), 5.0f, 1e-3f);
  tw.Pause();
  EXPECT_FALSE(tw.IsPlaying());
  EXPECT_TRUE(tw.IsActive());
  Frame(60);
  EXPECT_NEAR(X(), 5.0f, 1e-3f);
  tw.Play();
  EXPECT_TRUE(tw.IsPlaying());
  Frame(29);
  EXPECT_TRUE(trace.empty());
  Frame();
  // The completion falls on frame 165: 5 + 30 + 10 + 30 + 60 + 30, of which the 30 and the 60
  // spent paused add nothing to the tween's own time.
  EXPECT_THAT(trace, ElementsAre("done@165:1000"));
}

TEST_F(TweenTest, KillAndCompleteEndTheTweenWithOrWithoutTheEndState) {
  struct Case {
    const char* name;
    std::function<void(Tween&)> act;
    int x100;  // x after the act, times 100
    int completions;
  };
  // After 30 of 60 frames x is 5, stored as 500. A plain Kill leaves it there, while completing
  // moves it to 1000 and runs the callback once, however often it is asked for. Endless loops have
  // no end state to jump to, so Complete changes nothing.
  const Case cases[] = {
      {"Kill", [](Tween& tw) { tw.Kill(); }, 500, 0},
      {"Kill with completion", [](Tween& tw) { tw.Kill(true); }, 1000, 1},
      {"Complete", [](Tween& tw) { tw.Complete(); }, 1000, 1},
      {"Complete twice",
       [](Tween& tw) {
         tw.Complete();
         tw.Complete();
       },
       1000, 1},
      {"Complete of endless loops does nothing", [](Tween& tw) { tw.SetLoops(-1).Complete(); }, 500,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t->SetLocalPosition({0, 0, 0});
    int completions = 0;
    Tween tw = MoveX(1.0f).OnComplete([&] { ++completions; });
    Frame(30);
    c.act(tw);
    EXPECT_EQ(std::lround(X() * 100), c.x100);
    EXPECT_EQ(completions, c.completions);
    // More than the 30 frames that were left, so a tween that had survived the act would complete
    // here and raise the count.
    Frame(90);
    EXPECT_EQ(completions, c.completions) << "nothing more after the act";
    tw.Kill();
    EXPECT_FALSE(tw.IsActive());
  }
}

TEST_F(TweenTest, CompleteBeforeTheFirstStepReadsTheStartAndSetsTheEnd) {
  t->SetLocalPosition({3, 0, 0});
  Tween tw = DOLocalMoveX(t, 10, 1).SetLoops(2, LoopType::Yoyo).OnComplete(Note("done"));
  // No step has read the start yet, so Complete has to read x = 3 itself before it can work out
  // where the second yoyo loop ends.
  tw.Complete();
  EXPECT_THAT(trace, ElementsAre("done@0:300"));  // two yoyo loops end where they began
}

TEST_F(TweenTest, WithoutAutoKillACompletedTweenStaysAndRestarts) {
  // With auto kill off, completion leaves the tween in the system with its callback, ready for
  // Restart.
  Tween tw = MoveX(0.5f).SetAutoKill(false).OnComplete(Note("done"));
  Frame(40);
  EXPECT_TRUE(tw.IsActive());
  EXPECT_TRUE(tw.IsComplete());
  EXPECT_FALSE(tw.IsPlaying());
  tw.Play();  // a complete tween stays complete
  Frame(5);
  EXPECT_EQ(trace.size(), 1u);
  // Called at frame 45, so the second run of 30 frames completes at frame 75.
  tw.Restart();
  EXPECT_EQ(X(), 0.0f);  // back at the start at once
  EXPECT_TRUE(tw.IsPlaying());
  Frame(15);
  EXPECT_NEAR(X(), 5.0f, 1e-3f);
  Frame(15);
  EXPECT_THAT(trace, ElementsAre("done@30:1000", "done@75:1000"));
  // Without auto kill the tween stays active after its second completion until it is killed.
  tw.Kill();
}

// --- dead targets ---

TEST_F(TweenTest, TweenOfADestroyedTargetIsKilledWithoutAnotherCallback) {
  struct Case {
    const char* name;
    std::function<void(GameObject*)> destroy;
    int updatesAfter;  // updates that still run in the frame of a deferred destroy
  };
  const Case cases[] = {
      {"deferred destroy", [](GameObject* go) { Object::Destroy(go); }, 1},
      {"immediate destroy", [](GameObject* go) { Object::DestroyImmediate(go); }, 0},
      {"parent destroyed",
       [](GameObject* go) { Object::DestroyImmediate(go->transform()->parent()->gameObject()); },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* parent = GameObject::Create("Parent");
    // Turns empty when the parent dies, which the plain pointer can't show. The cleanup at the end
    // of the loop needs to know whether the case already destroyed the parent.
    const Ref<GameObject> parentRef = parent;
    GameObject* go = GameObject::Create("Moved", parent->transform());
    int updates = 0;
    int completions = 0;
    Tween tw =
        DOMove(go->transform(), {5, 5, 5}, 1.0f).OnUpdate([&] { ++updates; }).OnComplete([&] {
          ++completions;
        });
    // The same object also holds the life of a targetless tween.
    int values = 0;
    // This tween has no target of its own. SetLink makes it end together with the object.
    DOVirtualFloat(0, 1, 0.5f, [&](float) { ++values; }).SetLink(go);
    Frame(10);
    c.destroy(go);
    // Both tweens would have completed well within these 120 frames, so the unchanged counts show
    // that they were ended and not merely slow.
    Frame(120);
    EXPECT_EQ(updates, 10 + c.updatesAfter);
    EXPECT_EQ(values, 10 + c.updatesAfter);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(tw.IsActive());
    tw.Complete();  // harmless on a dead tween
    tw.Restart();
    EXPECT_EQ(completions, 0);
    if (parentRef) Object::DestroyImmediate(parent);
  }
  EXPECT_EQ(rt->Service<TweenSystem>().ActiveCount(), 0);
}

TEST_F(TweenTest, CompleteOfATweenWhoseTargetDiedRunsNothing) {
  int completions = 0;
  Tween tw = MoveX(1.0f).OnComplete([&] { ++completions; });
  Frame(5);
  Object::DestroyImmediate(box);
  // No frame has run since the destruction, so the handle must look at the target itself instead
  // of waiting for the system to remove the tween.
  EXPECT_FALSE(tw.IsActive());  // at once, not only after the next step
  // Asking for completion must neither write to the destroyed transform nor run the callback.
  tw.Kill(true);
  EXPECT_EQ(completions, 0);
}

// --- callbacks ---

TEST_F(TweenTest, CallbacksMayKillCompleteAndReplaceTweensTheirOwnIncluded) {
  GameObject* other = GameObject::Create("Other");
  Tween self;
  Tween victim;
  int updates = 0;
  // Kills itself in its third update: no completion.
  Tween killer = MoveX(1.0f).OnComplete(Note("killer done"));
  // Attached after the handle exists, because the closure calls Kill through it. The handle has to
  // outlive the tween's callbacks for the same reason.
  killer.OnUpdate([&] {
    if (++updates == 3) killer.Kill();
  });
  // Clears its own callback while it runs (the closure must outlive the call).
  std::string big(64, 'x');
  int clears = 0;
  // The string is copied into the closure, and its 64 characters are read after the closure has
  // been replaced by nullptr. If the tween destroyed the running function straight away, that read
  // would touch freed memory.
  self = DOVirtualFloat(0, 1, 0.1f, [](float) {}).OnUpdate([&, big] {
    ++clears;
    self.OnUpdate(nullptr);
    EXPECT_EQ(big.size(), 64u);
  });
  // Completes itself from its update; kills another that ends in the same frame.
  victim = DOLocalMoveX(other->transform(), 3, 0.5f).OnComplete([&] { trace.push_back("victim"); });
  Tween finisher = DOVirtualFloat(0, 1, 0.5f, [](float) {});
  finisher.OnUpdate([&] {
    // Completes at frame 20, ten frames before its own end. The completion runs inside this update
    // and kills the victim, which is then 20/30 of the way in time, at about 2.67 of 3.
    if (rt->clock().frameCount() == 20) finisher.Complete();
  });
  finisher.OnComplete([&] {
    trace.push_back("finisher");
    victim.Kill();
  });
  Frame(60);
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(clears, 1);
  EXPECT_FALSE(killer.IsActive());
  // The trace would also hold "killer done" or "victim" if a killed tween still reported its
  // completion.
  EXPECT_THAT(trace, ElementsAre("finisher"));
  EXPECT_FALSE(victim.IsActive());
  EXPECT_LT(other->transform()->localPosition().x, 3.0f);
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndTheFrameGoesOn) {
  LogCapture log;
  int laterCompletions = 0;
  // A failing update doesn't end the tween: it goes on to its last step, where the completion
  // callback still runs and fails once.
  Tween tw = MoveX(0.1f).OnUpdate([] { throw std::runtime_error("bad update"); }).OnComplete([] {
    throw std::runtime_error("bad completion");
  });
  // Added after the throwing tween, so its completion shows that the exception didn't cut short
  // the system's work in that frame.
  MoveX(0.1f).OnComplete([&] { ++laterCompletions; });
  Frame(10);
  EXPECT_TRUE(log.Contains("Tween OnUpdate failed: bad update"));
  EXPECT_EQ(log.Count("Tween OnComplete failed: bad completion"), 1);
  EXPECT_EQ(laterCompletions, 1);
  EXPECT_FALSE(tw.IsActive());
}

// --- generic factories ---

TEST_F(TweenTest, PropertyOfAnyObjectTweensThroughItsAccessors) {
  auto* h = box->AddComponent<Holder>();
  h->tint = {1, 0, 0, 1};
  // The first argument is the object whose life bounds the tween, while the accessors do the
  // reading and writing. They capture the pointer by value, so they don't depend on the local
  // variable h.
  To<float>(
      h, [h] { return h->speed; }, [h](float v) { h->speed = v; }, 3.5f, 1.0f)
      .SetEase(Ease::Linear);
  To<Color>(
      h, [h] { return h->tint; }, [h](Color c) { h->tint = c; }, Color{0, 0, 1, 0}, 1.0f)
      .SetEase(Ease::Linear);
  std::vector<float> values;
  DOVirtualFloat(2, 4, 1.0f, [&](float v) { values.push_back(v); }).SetEase(Ease::Linear);
  Frame(30);
  EXPECT_NEAR(h->speed, 2.5f, 1e-4f);
  // Colour channels are blended separately: red falls from 1 to 0 while blue rises from 0 to 1, so
  // both are 0.5 half way.
  EXPECT_NEAR(h->tint.r, 0.5f, 1e-4f);
  EXPECT_NEAR(h->tint.b, 0.5f, 1e-4f);
  EXPECT_NEAR(values.back(), 3.0f, 1e-4f);
  Frame(30);
  EXPECT_EQ(h->speed, 3.5f);
  EXPECT_EQ(h->tint, (Color{0, 0, 1, 0}));
  EXPECT_EQ(values.back(), 4.0f);
  // One call for each of the 60 steps, and none at creation.
  EXPECT_EQ(values.size(), 60u);
}

TEST_F(TweenTest, AlphaTweenKeepsColourChangesMadeMeanwhile) {
  auto* h = box->AddComponent<Holder>();
  h->tint = {1, 1, 1, 1};
  // Unlike To<Color>, which sets all channels, this must read the current colour at each step and
  // replace just its alpha. Otherwise the green set half way would be overwritten.
  ToAlpha(
      h, [h] { return h->tint; }, [h](Color c) { h->tint = c; }, 0.0f, 1.0f)
      .SetEase(Ease::Linear);
  Frame(30);
  h->tint.g = 0.25f;
  Frame(30);
  EXPECT_EQ(h->tint, (Color{1, 0.25f, 1, 0}));
}

TEST_F(TweenTest, PropertyTweenWithoutAccessorsIsRefused) {
  // The getter is empty. The error is raised at creation, where the caller can still be found, and
  // not in a later frame.
  EXPECT_THROW(To<float>(
                   nullptr, {}, [](float) {}, 1.0f, 1.0f),
               std::invalid_argument);
  EXPECT_THROW(DOVirtualFloat(0, 1, 1, {}), std::invalid_argument);
}

// --- the system's queries ---

TEST_F(TweenTest, TweensOfOneTargetAreKilledTogether) {
  GameObject* other = GameObject::Create("Other");
  auto& tweens = rt->Service<TweenSystem>();
  int completions = 0;
  MoveX(1.0f).OnComplete([&] { ++completions; });
  DOScale(t, 2.0f, 1.0f);
  DOLocalMoveX(other->transform(), 4, 1.0f);
  Frame(30);
  EXPECT_TRUE(tweens.IsTweening(t));
  // The count covers the move and the scale on t, but not the tween on the other transform.
  // Passing true completes them first, so the scale jumps to 2, and the one callback attached to
  // them runs.
  EXPECT_EQ(tweens.KillTweensOf(t, true), 2);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(t->localScale(), Vec3(2.0f));
  EXPECT_FALSE(tweens.IsTweening(t));
  EXPECT_TRUE(tweens.IsTweening(other->transform()));
  // The other tween was left alone half way and reaches its end at frame 60, after which the
  // system is empty.
  Frame(30);
  EXPECT_EQ(other->transform()->localPosition().x, 4.0f);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, EmptyHandleDoesNothing) {
  Tween none;
  // The setters return a handle even when there is no tween, so chains need no check. FAIL would
  // report the callback if Complete or Kill(true) ran it.
  none.SetEase(Ease::Linear).SetLoops(3).OnComplete([] { FAIL(); });
  none.Play();
  none.Restart();
  none.Complete();
  none.Kill(true);
  EXPECT_FALSE(none.IsActive());
  EXPECT_FALSE(none.IsPlaying());
  EXPECT_EQ(none.CompletedLoops(), 0);
}

}  // namespace
}  // namespace engine::testing
