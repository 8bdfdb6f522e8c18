// Sections: disposing (before the tick, inside its own handler), binding to an object's lifetime
// (deferred and immediate destroys, components), handles that outlive the engine.
#include "engine/rx/disposable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/engine_fixture.h"
#include "engine/rx/observable.h"
#include "engine/rx/rx_scheduler.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks when a subscription ends, and that its handlers are let go of then and not at the due
// time. Handlers write to the fixture's trace, often with the frame number, while the use count of
// a captured shared_ptr tells whether the handler itself still exists. Time passes only through
// Frame, at 60 frames a second, so a one-second timer is due at frame 60. Most tests end the
// subscription before a beat and then run past it to show that nothing comes.
class DisposableTest : public EngineTest {
 protected:
  Observable::OnNext Note(const std::string& tag) {
    return [this, tag](std::int64_t) {
      trace.push_back(tag + "@" + std::to_string(Time::frameCount()));
    };
  }
  std::vector<std::string> trace;
};

TEST_F(DisposableTest, DisposedBeforeItsTimeNeverTicksNorCompletes) {
  // Held here and by the handler's copy, so a use count of 1 means the handler is gone.
  auto keep = std::make_shared<int>(0);
  Disposable d = Observable::Timer(1.0f).Subscribe([keep](std::int64_t) { ++*keep; },
                                                   [this] { trace.push_back("done"); });
  Disposable copy = d;  // NOLINT(performance-unnecessary-copy-initialization): a second handle
  Frame(30);
  // Disposed through one handle and checked through the other: copies share one subscription.
  copy.Dispose();
  EXPECT_TRUE(d.isDisposed());
  EXPECT_EQ(keep.use_count(), 1);  // handlers released at once, not at the due time
  Frame(60);
  EXPECT_EQ(*keep, 0);
  EXPECT_THAT(trace, IsEmpty());
  d.Dispose();  // twice is harmless
  // A handle that never had a subscription counts as disposed, and disposing it does nothing.
  EXPECT_TRUE(Disposable().isDisposed());
  Disposable().Dispose();
}

TEST_F(DisposableTest, DisposingInsideItsOwnHandlerStopsTheNextTicks) {
  // The handler needs the handle that Subscribe returns only later, so both share this box, filled
  // in by the assignment.
  auto interval = std::make_shared<Disposable>();
  *interval = Observable::Interval(1.0f).Subscribe([this, interval](std::int64_t tick) {
    trace.push_back("tick" + std::to_string(tick) + "@" + std::to_string(Time::frameCount()));
    // Tick 1 comes at frame 120, so the beats at 180, 240 and 300 would show if this did not work.
    if (tick == 1) interval->Dispose();
  });
  auto once = std::make_shared<Disposable>();
  *once = Observable::Timer(0.5f).Subscribe([once](std::int64_t) { once->Dispose(); },
                                            [this] { trace.push_back("done"); });
  Frame(300);
  EXPECT_THAT(trace, ElementsAre("tick0@60", "tick1@120"));  // no completion after a dispose
  EXPECT_EQ(rt->Service<RxScheduler>().pendingCount(), 0u);
}

TEST_F(DisposableTest, BoundObjectDestroyedFirstNeverTicks) {
  struct Case {
    const char* name;
    bool bindComponent;
    bool immediate;
  };
  const Case cases[] = {{"object, deferred destroy", false, false},
                        {"object, immediate destroy", false, true},
                        {"component, deferred destroy", true, false},
                        {"component, immediate destroy", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    trace.clear();
    GameObject* owner = GameObject::Create("TimeManager");
    Component* part = owner->AddComponent<Recorder>();
    auto keep = std::make_shared<int>(0);
    Disposable d = Observable::Timer(1.0f).Subscribe([this, keep](std::int64_t) {
      ++*keep;
      trace.push_back("tick");
    });
    if (c.bindComponent) {
      d.AddTo(part);
    } else {
      d.AddTo(owner);
    }
    Frame(30);
    // In the component cases only the component dies and its object lives on, so the binding must
    // follow the component itself.
    Object* doomed = c.bindComponent ? static_cast<Object*>(part) : owner;
    if (c.immediate) {
      Object::DestroyImmediate(doomed);
    } else {
      Object::Destroy(doomed);
    }
    Frame(2);  // a deferred destroy lands after this frame's timer step
    EXPECT_TRUE(d.isDisposed());
    EXPECT_EQ(keep.use_count(), 1);  // released at the next timer step, not at the due time
    Frame(60);
    EXPECT_THAT(trace, IsEmpty());
    // The object survived its component, so it is removed before the next case.
    if (c.bindComponent) Object::DestroyImmediate(owner);
  }
}

TEST_F(DisposableTest, ImmediateDestroyEarlierInTheSameTimerStepCounts) {
  GameObject* owner = GameObject::Create("TimeManager");
  // Subscribed first, so at frame 60 it runs before the bound timer that is due in the same step.
  // That one must see its owner gone and stay silent, while the free one still ticks.
  Observable::Timer(1.0f).Subscribe([owner](std::int64_t) { Object::DestroyImmediate(owner); });
  Observable::Timer(1.0f).Subscribe(Note("bound")).AddTo(owner);
  Observable::Timer(1.0f).Subscribe(Note("free"));
  Frame(61);
  EXPECT_THAT(trace, ElementsAre("free@60"));
}

TEST_F(DisposableTest, BindingToNoneDisposesAtOnceAndAnyBoundDeathEndsIt) {
  LogCapture log;
  // The cast picks the overload for objects, as AddTo takes a component too.
  Disposable toNone =
      Observable::Interval(1.0f).Subscribe(Note("none")).AddTo(static_cast<GameObject*>(nullptr));
  EXPECT_TRUE(toNone.isDisposed());
  EXPECT_EQ(log.Count("subscription disposed"), 1);
  GameObject* hud = GameObject::Create("hud");
  GameObject* manager = GameObject::Create("TimeManager");
  Disposable both = Observable::Interval(1.0f).Subscribe(Note("both")).AddTo(hud).AddTo(manager);
  Frame(60);
  // Comes after the tick of frame 60. The other owner, hud, stays alive, yet the beats at 120 and
  // 180 must not come.
  Object::Destroy(manager);
  Frame(120);
  EXPECT_TRUE(both.isDisposed());
  EXPECT_THAT(trace, ElementsAre("both@60"));
}

TEST_F(DisposableTest, HandlesOutliveTheEngine) {
  auto keep = std::make_shared<int>(0);
  auto self = std::make_shared<Disposable>();
  // A handler that holds its own handle: the cycle is broken when the runtime goes.
  *self = Observable::Interval(1.0f).Subscribe([keep, self](std::int64_t) { ++*keep; });
  Disposable copy = *self;
  rt.reset();
  // Handles must stay usable with no runtime left: the state they read cannot belong to it alone.
  EXPECT_TRUE(copy.isDisposed());
  EXPECT_EQ(keep.use_count(), 1);
  copy.Dispose();
}

}  // namespace
}  // namespace engine::testing
