// Sections: delivery in the next frame, which object and which components receive, unknown
// objects and messages, registrations that die with their component, sends from other threads.
#include "engine/android/host_messages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/engine_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Sends named messages to named objects and checks which handlers ran, in what order and in which
// frame. Send only queues; a later Frame() delivers to the handlers that components registered,
// either in AdReceiver's Awake or in the test itself. Handlers append to this one static list,
// which outlives each test's runtime, so the fixture empties it before every test.
std::vector<std::string>& Heard() {
  static std::vector<std::string> heard;
  return heard;
}

// Registers its handlers in Awake, as the ad manager does.
class AdReceiver : public Behaviour {
 public:
  // Handlers read the tag through `this` when they run, so a test may set it after AddComponent
  // has already registered them.
  std::string tag = "ad";

 protected:
  void Awake() override {
    HostMessages::Register(this, "onVideoComplete", [this](const std::string& text) {
      // The frame number goes into the entry, so a test sees when a message arrived and not just
      // that it did.
      Heard().push_back(tag + ":complete(" + text + ")@" + std::to_string(Time::frameCount()));
    });
    HostMessages::Register(this, "onRetrurnBtnStr", [this](const std::string& text) {
      Heard().push_back(tag + ":native(" + text + ")");
    });
  }
};

class HostMessagesTest : public EngineTest {
 protected:
  HostMessagesTest() { Heard().clear(); }
  // Looks the service up through rt on each call, so it can't be used once a test has reset the
  // runtime.
  HostMessages& messages() { return rt->Service<HostMessages>(); }
};

TEST_F(HostMessagesTest, DeliveredInTheNextFramesInputStepNotAtOnce) {
  GameObject::Create("ADManager")->AddComponent<AdReceiver>();
  messages().Send("ADManager", "onVideoComplete", "");
  EXPECT_THAT(Heard(), IsEmpty());
  Frame();
  EXPECT_THAT(Heard(), ElementsAre("ad:complete()@1"));
  // Sent inside a frame (here from a handler): the frame after.
  HostMessages::Register(
      GameObject::Find("ADManager")->GetComponent<AdReceiver>(), "onVideoShow",
      [this](const std::string&) { messages().Send("ADManager", "onVideoComplete", "again"); });
  // This arrives in frame 2, and its handler sends "again" during that delivery. The queue being
  // delivered must not pick it up, so it arrives in frame 3. Frame 4 then shows that nothing is
  // delivered twice.
  messages().Send("ADManager", "onVideoShow", "");
  Frame(3);
  EXPECT_THAT(Heard(), ElementsAre("ad:complete()@1", "ad:complete(again)@3"));
  EXPECT_EQ(messages().queuedCount(), 0u);
}

TEST_F(HostMessagesTest, SentByAnEarlierInputHookWaitsForTheNextFrame) {
  GameObject::Create("ADManager")->AddComponent<AdReceiver>();
  HostMessages& m = messages();
  // The hook runs in the Input phase, the same step that delivers messages. What it sends in frame
  // 2 must be heard in frame 3, not later in the same step.
  rt->AddHook(
      Runtime::Phase::Input,
      [&m] {
        if (Time::frameCount() == 2) m.Send("ADManager", "onVideoComplete", "polled");
      },
      10);
  Frame(3);
  EXPECT_THAT(Heard(), ElementsAre("ad:complete(polled)@3"));
}

TEST_F(HostMessagesTest, GoesToTheFirstActiveObjectOfThatNameAndEveryReceiverOnIt) {
  // Its handlers are registered while it is active and it is switched off afterwards, so what
  // keeps it silent is the search for an active object. Of the two active ones only the first gets
  // the message, and both its receivers run in the order they were added.
  GameObject* hidden = GameObject::Create("ADManager");
  hidden->AddComponent<AdReceiver>()->tag = "hidden";
  hidden->SetActive(false);
  GameObject* live = GameObject::Create("ADManager");
  live->AddComponent<AdReceiver>()->tag = "first";
  live->AddComponent<AdReceiver>()->tag = "second";
  GameObject::Create("ADManager")->AddComponent<AdReceiver>()->tag = "later";
  messages().Send("ADManager", "onRetrurnBtnStr", "{\"title\":\"x\"}");
  Frame();
  EXPECT_THAT(Heard(),
              ElementsAre("first:native({\"title\":\"x\"})", "second:native({\"title\":\"x\"})"));
}

TEST_F(HostMessagesTest, UnknownObjectOrMessageWritesOneLineAndNothingElse) {
  GameObject::Create("ADManager")->AddComponent<AdReceiver>();
  LogCapture log;
  messages().Send("Nobody", "onVideoComplete", "");
  messages().Send("ADManager", "onBannerClose", "");
  Frame();
  EXPECT_THAT(Heard(), IsEmpty());
  // Exactly two lines for the whole frame, one per undelivered message, in the order sent.
  ASSERT_EQ(log.entries().size(), 2u);
  EXPECT_EQ(log.entries()[0].message,
            "Host message \"onVideoComplete\" for \"Nobody\": no active object of that name");
  EXPECT_EQ(log.entries()[1].message,
            "Host message \"onBannerClose\" for \"ADManager\": no component there receives it");
}

TEST_F(HostMessagesTest, DestroyedOrUnregisteredReceiversNeverRun) {
  GameObject* go = GameObject::Create("ADManager");
  auto* doomed = go->AddComponent<AdReceiver>();
  doomed->tag = "doomed";
  auto* quitter = go->AddComponent<AdReceiver>();
  quitter->tag = "quitter";
  auto* stays = go->AddComponent<AdReceiver>();
  stays->tag = "stays";
  // The first receiver destroys the next one while the message is being delivered.
  HostMessages::Register(doomed, "onVideoClose", [quitter](const std::string&) {
    Heard().push_back("doomed:close");
    // quitter has a handler for this very message and would be next. Delivery must check that each
    // receiver is still alive just before calling it; going through a list fixed at the start
    // would run a handler of a destroyed component.
    Object::DestroyImmediate(quitter);
  });
  HostMessages::Register(quitter, "onVideoClose",
                         [](const std::string&) { Heard().push_back("quitter:close"); });
  HostMessages::Register(stays, "onVideoClose",
                         [](const std::string&) { Heard().push_back("stays:close"); });
  messages().Send("ADManager", "onVideoClose", "");
  Frame();
  Object::Destroy(doomed);
  Frame();
  // Takes away one message and leaves the rest: stays no longer hears onVideoComplete, which gives
  // the single log line below, but still hears onVideoClose for the second time.
  HostMessages::Unregister(stays, "onVideoComplete");
  LogCapture log;
  messages().Send("ADManager", "onVideoComplete", "");
  messages().Send("ADManager", "onVideoClose", "");
  Frame();
  EXPECT_EQ(log.Count("no component there receives it"), 1);
  EXPECT_THAT(Heard(), ElementsAre("doomed:close", "stays:close", "stays:close"));
}

TEST_F(HostMessagesTest, AThrowingHandlerIsLoggedAndTheNextMessageStillArrives) {
  GameObject* go = GameObject::Create("ADManager");
  go->AddComponent<AdReceiver>();
  HostMessages::Register(go->GetComponent<AdReceiver>(), "hostExitGame",
                         [](const std::string&) { throw std::runtime_error("exit failed"); });
  LogCapture log;
  messages().Send("ADManager", "hostExitGame", "");
  messages().Send("ADManager", "onVideoComplete", "");
  // Both messages are delivered in this one frame. The exception ends only its own handler, so the
  // second still arrives at @1.
  Frame();
  EXPECT_EQ(log.Count("exit failed"), 1);
  EXPECT_THAT(Heard(), ElementsAre("ad:complete()@1"));
  // A null component or an empty handler is refused at registration, where the caller is known,
  // and not when a message comes in.
  EXPECT_THROW(HostMessages::Register(nullptr, "x", [](const std::string&) {}),
               std::invalid_argument);
  EXPECT_THROW(HostMessages::Register(go->GetComponent<AdReceiver>(), "x", nullptr),
               std::invalid_argument);
}

TEST_F(HostMessagesTest, SendsFromOtherThreadsArriveInOrderAndLateSendsAreDropped) {
  GameObject::Create("ADManager")->AddComponent<AdReceiver>();
  // A handle that other threads can copy and keep. Each thread below captures its own copy by
  // value, so none of them goes through rt or the fixture.
  HostMessages::Sender ui = messages().sender();
  std::vector<std::thread> threads;
  threads.reserve(4);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([ui, t] {
      for (int i = 0; i < 50; ++i)
        ui.Send("ADManager", "onRetrurnBtnStr", std::to_string(t) + "." + std::to_string(i));
    });
  }
  // Joining before Frame() makes sure that all 4 × 50 sends are queued, so one frame must deliver
  // exactly 200.
  for (std::thread& th : threads)
    th.join();
  Frame();
  ASSERT_EQ(Heard().size(), 200u);
  // The threads may interleave in any way, so the order is checked per thread: entries starting
  // "ad:native(2." must count up from 2.0 to 2.49, whatever lies between them.
  for (int t = 0; t < 4; ++t) {  // each thread's messages keep their order
    int next = 0;
    for (const std::string& h : Heard()) {
      if (h.rfind("ad:native(" + std::to_string(t) + ".", 0) == 0) {
        EXPECT_EQ(h, "ad:native(" + std::to_string(t) + "." + std::to_string(next) + ")");
        ++next;
      }
    }
    // Catches a thread whose last messages are missing, which the comparison inside the loop can't
    // see.
    EXPECT_EQ(next, 50);
  }
  // The sender outlives the runtime here, so Send itself has to find out that the receiving side
  // has gone.
  rt.reset();
  std::thread late([ui] { ui.Send("ADManager", "onVideoComplete", ""); });
  late.join();  // the runtime is gone: nothing to deliver to, nothing touched
}

}  // namespace
}  // namespace engine::testing
