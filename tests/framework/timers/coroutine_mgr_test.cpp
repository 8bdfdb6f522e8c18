// The spare routine host: no-ops without a host, the first host kept, routines stopping with
// their host's object, and a fresh host after that object is gone.
#include "framework/timers/coroutine_mgr.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace {

using engine::GameObject;

// Sends requests to CoroutineMgr on a new runtime, steps it in frames of 1/60 s and counts how
// many actions ran. Init puts a CoroutineUnit on the given object and mCorouineUnit refers to it;
// the reference stops being alive when that object is destroyed. Routines therefore start only
// between an Init and the end of its host, and they advance only when Frame is called.
class CoroutineMgrTest : public ::testing::Test {
 protected:
  void Frame(int n = 1) { rt->StepFrames(n, 1.0 / 60.0); }

  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(BURROW_TEST_FIXTURES);
  CoroutineMgr* mgr = CoroutineMgr::Instance();
  int runs = 0;
  std::function<void()> count = [this] { ++runs; };
};

TEST_F(CoroutineMgrTest, WithoutHostEveryRequestIsIgnored) {
  // Building the routine works without a host; starting it is what fails, and the caller sees that
  // as a handle that isn't alive.
  EXPECT_FALSE(mgr->StartCoroutine(mgr->WaitForSecondsAction(0.0f, count)).alive());
  mgr->DelayForSecondsAction(0.0f, count);
  mgr->DelayForEndOfFrameAction(count);
  mgr->StopCoroutine({});
  mgr->StopAllCoroutine();
  Frame(3);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(rt->routines().Count(), 0u);
  // Building routines never drags the timer service into the scene.
  EXPECT_EQ(GameObject::Find("TimeManager"), nullptr);
}

TEST_F(CoroutineMgrTest, SecondInitKeepsTheFirstHost) {
  GameObject* first = GameObject::Create("First");
  GameObject* second = GameObject::Create("Second");
  mgr->Init(first);
  CoroutineUnit* host = mgr->mCorouineUnit.get();
  ASSERT_NE(host, nullptr);
  mgr->Init(second);
  EXPECT_EQ(mgr->mCorouineUnit.get(), host);
  // Init has to notice the living host before it adds a component, or the second object would
  // carry an idle unit.
  EXPECT_EQ(second->GetComponent<CoroutineUnit>(), nullptr);
}

TEST_F(CoroutineMgrTest, RoutinesRunOnTheHostAndStop) {
  GameObject* go = GameObject::Create("Host");
  mgr->Init(go);
  EXPECT_FALSE(mgr->StartCoroutine(engine::Routine{}).alive());  // empty routine

  mgr->DelayForSecondsAction(0.5f, count);
  mgr->DelayForEndOfFrameAction(count);
  Frame();
  EXPECT_EQ(runs, 1);  // the end-of-frame one
  // 0.5 s is 30 frames; one has already been stepped, so 29 more reach the due frame.
  Frame(29);
  EXPECT_EQ(runs, 2);

  engine::RoutineHandle h = mgr->StartCoroutine(CoroutineMgr::Timer(0.1f, count));
  EXPECT_TRUE(h.alive());
  mgr->StopCoroutine(h);
  EXPECT_FALSE(h.alive());
  mgr->DelayForSecondsAction(0.1f, count);
  mgr->DelayForSecondsAction(0.2f, count);
  mgr->StopAllCoroutine();
  // 20 frames are about 0.33 s, past the 0.1 s and 0.2 s delays, so an unchanged count means they
  // were stopped and not merely early.
  Frame(20);
  EXPECT_EQ(runs, 2);
}

TEST_F(CoroutineMgrTest, HostObjectDestroyedStopsItsRoutinesAndNextInitAddsANewHost) {
  GameObject* go = GameObject::Create("Host");
  mgr->Init(go);
  mgr->DelayForSecondsAction(0.1f, count);
  engine::Object::DestroyImmediate(go);
  EXPECT_FALSE(mgr->mCorouineUnit.alive());
  // The delay would have been due after 6 frames; 10 leave no doubt that it went with its host.
  Frame(10);
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(mgr->StartCoroutine(CoroutineMgr::Timer(0.0f, count)).alive());

  GameObject* next = GameObject::Create("Next");
  mgr->Init(next);
  // The dead reference doesn't block Init the way a living host does, so the new object gets the
  // unit.
  EXPECT_EQ(mgr->mCorouineUnit.get(), next->GetComponent<CoroutineUnit>());
  mgr->DelayForSecondsAction(0.0f, count);
  Frame();
  EXPECT_EQ(runs, 1);
}

}  // namespace
