// Routines and named delayed calls hosted by a behaviour, in the frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/engine_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// Checks when coroutines and named delayed calls run while a behaviour hosts them, and what ends
// them. Host's routines and its LateUpdate append to one log, so the order of entries shows the
// order of phases within a frame. The fixture gives each test a new host; the tests then step the
// runtime by frames or seconds and compare the log, or the counts of live routines and calls.
// Tests that compare log positions clear it first, since each earlier frame left an entry.
class Host : public Behaviour {
 public:
  std::vector<std::string> log;
  Routine Blink(float seconds) {
    log.push_back("begin@" + std::to_string(Time::frameCount()));
    co_await WaitForSeconds{seconds};
    log.push_back("end@" + std::to_string(Time::frameCount()));
  }
  Routine Ticker() {
    for (;;) {
      log.push_back("tick");
      // A routine runs at once when started, so without this wait the loop would never hand
      // control back to StartCoroutine.
      co_await NextFrame{};
    }
  }
  Routine AtEndOfFrame() {
    co_await WaitForEndOfFrame{};
    log.push_back("eof");
  }

 protected:
  void LateUpdate() override { log.push_back("late"); }
};

class BehaviourRoutineTest : public EngineTest {
 protected:
  Host* host = GameObject::Create("host")->AddComponent<Host>();
};

TEST_F(BehaviourRoutineTest, RunsAtOnceAndResumesFirstFrameAfterTheWait) {
  Frame();  // frame 1
  host->log.clear();
  host->StartCoroutine(host->Blink(0.3f));
  EXPECT_THAT(host->log, ElementsAre("begin@1"));
  Frame(17);
  EXPECT_EQ(host->log.size(), 1u + 17u);  // LateUpdates only
  Frame();
  // LateUpdate appends after the routine has resumed, so "late" is the last entry and "end" the
  // one before it.
  EXPECT_EQ(host->log[host->log.size() - 2], "end@19");  // 18 frames of 1/60 s after frame 1
}

TEST_F(BehaviourRoutineTest, EndOfFrameWaitRunsAfterLateUpdate) {
  Frame();
  host->log.clear();
  struct Starter : Behaviour {
    Host* host = nullptr;
    void Update() override {
      if (host) host->StartCoroutine(host->AtEndOfFrame());
      host = nullptr;
    }
  };
  GameObject::Create("s")->AddComponent<Starter>()->host = host;
  Frame();  // Starter's Start and first Update, which starts the routine
  EXPECT_THAT(host->log, ElementsAre("late", "eof"));
}

TEST_F(BehaviourRoutineTest, DeactivationStopsForGoodButDisablingDoesNot) {
  host->StartCoroutine("tick", host->Ticker());
  Frame(2);
  host->SetEnabled(false);
  Frame();
  // One tick at the start, two from the enabled frames and one from the disabled frame make 4.
  EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "tick"), 4);
  host->gameObject()->SetActive(false);
  host->gameObject()->SetActive(true);
  Frame(3);
  EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "tick"), 4);
}

TEST_F(BehaviourRoutineTest, StopByHandleNameOrAllAndDestroyStopsEverything) {
  RoutineHandle a = host->StartCoroutine("a", host->Ticker());
  host->StartCoroutine("b", host->Ticker());
  host->StartCoroutine("b", host->Ticker());
  EXPECT_EQ(rt->routines().Count(), 3u);
  host->StopCoroutine(a);
  EXPECT_FALSE(a.alive());
  // Two routines share this name and one call stops both: the count goes from 2 to 0.
  host->StopCoroutine("b");
  EXPECT_EQ(rt->routines().Count(), 0u);
  host->StartCoroutine(host->Ticker());
  host->StopAllCoroutines();
  EXPECT_EQ(rt->routines().Count(), 0u);
  host->StartCoroutine(host->Ticker());
  host->Invoke(
      "later", [] {}, 1.0f);
  // The routine's body works through a pointer to the host, so it must not outlive it. The call is
  // due after 1 s and only one frame of 1/60 s follows, so its zero count comes from the
  // destruction, not from having run.
  Object::Destroy(host->gameObject());
  Frame();
  EXPECT_EQ(rt->routines().Count(), 0u);
  EXPECT_EQ(rt->invokes().Count(), 0u);
}

TEST_F(BehaviourRoutineTest, StartingOnAnInactiveObjectIsRefused) {
  LogCapture log;
  host->gameObject()->SetActive(false);
  RoutineHandle h = host->StartCoroutine(host->Ticker());
  EXPECT_FALSE(h.alive());
  EXPECT_TRUE(log.Contains("inactive"));
  // Ticker logs before its first wait, so an empty log shows that its body never began.
  EXPECT_TRUE(host->log.empty());
}

TEST_F(BehaviourRoutineTest, NamedDelayedCallsOnceRepeatingAndCancelled) {
  int once = 0, repeat = 0;
  host->Invoke(
      "once", [&] { ++once; }, 0.5f);
  host->InvokeRepeating(
      "rep", [&] { ++repeat; }, 0.1f, 0.2f);
  EXPECT_TRUE(host->IsInvoking("once"));
  rt->StepSeconds(0.55);
  EXPECT_EQ(once, 1);
  EXPECT_FALSE(host->IsInvoking("once"));
  EXPECT_EQ(repeat, 3);  // 0.1, 0.3, 0.5
  // The next repeat would fall at 0.7 s, inside the second step, so an unchanged count shows that
  // the cancel took hold.
  host->CancelInvoke("rep");
  rt->StepSeconds(1.0);
  EXPECT_EQ(repeat, 3);
  EXPECT_FALSE(host->IsInvoking());
}

}  // namespace
}  // namespace engine::testing
