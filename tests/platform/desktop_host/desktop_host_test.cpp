// Sections: answers (activity queries from the settings, other queries default), log lines and
// contract warnings, sending messages only when told, the static-call observer.
#include "platform/desktop_host/desktop_host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/android/host_messages.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "platform/host/host_contract.h"

namespace {

using engine::AndroidJavaClass;
using engine::AndroidJavaObject;
using engine::LogLevel;

// Records each message it hears as name(text), so one vector shows which messages arrived, with
// what text and in what order.
class Receiver : public engine::Behaviour {
 public:
  std::vector<std::string> heard;

 protected:
  void Awake() override {
    // Each callback captures m by value. It points at a string literal, so it stays valid after
    // the loop has ended. The names must match the ones sent letter for letter, odd spelling
    // included.
    for (const char* m : {"onVideoComplete", "onRetrurnBtnStr"}) {
      engine::HostMessages::Register(this, m, [this, m](const std::string& text) {
        heard.push_back(std::string(m) + "(" + text + ")");
      });
    }
  }
};

class DesktopHostTest : public ::testing::Test {
 protected:
  // The installed Java host is global and would otherwise still answer in the next test. This body
  // runs before the members are destroyed, so the host is gone while the runtime and the log
  // capture still exist.
  ~DesktopHostTest() override { engine::SetJavaHost(nullptr); }

  // Log lines of the host, without the "DesktopHost: " prefix.
  std::vector<std::string> Lines(LogLevel level = LogLevel::Info) const {
    std::vector<std::string> out;
    for (const engine::LogEntry& e : log.entries()) {
      const std::string prefix = "DesktopHost: ";
      // The level must match exactly: a warning does not show up among the Info lines, which lets
      // a test count calls and warnings separately.
      if (e.level == level && e.message.starts_with(prefix)) {
        out.push_back(e.message.substr(prefix.size()));
      }
    }
    return out;
  }
  void Frame() { rt->Step(1.0 / 60.0); }

  // Declared before log, so the runtime is built first and destroyed last of the two.
  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(BURROW_TEST_FIXTURES);
  engine::LogCapture log;
};

TEST_F(DesktopHostTest, ActivityQueriesAnswerFromTheSettingsDefaultingToZero) {
  auto host = InstallDesktopHost();
  EXPECT_EQ(HostPlayerClass::getGGtype(), 0);
  EXPECT_EQ(HostPlayerClass::getLanguageType(), 0);

  // The values are changed after both queries have already answered 0, so the answers must follow
  // the current settings and not a first reading kept somewhere.
  host->SetGGtype(3);
  host->SetLanguageType(2);
  EXPECT_EQ(HostPlayerClass::getGGtype(), 3);
  EXPECT_EQ(HostPlayerClass::getLanguageType(), 2);

  // Installing again replaces the current host: the answers become 1 and 1, no longer the 3 and 2
  // set on the first one.
  auto configured = InstallDesktopHost({.ggtype = 1, .languageType = 1});
  EXPECT_EQ(HostPlayerClass::getGGtype(), 1);
  EXPECT_EQ(HostPlayerClass::getLanguageType(), 1);
}

TEST_F(DesktopHostTest, OtherQueriesAnswerDefaults) {
  // Both settings are 2, so a 0 below cannot be a setting leaking into an unrelated answer.
  InstallDesktopHost({.ggtype = 2, .languageType = 2});
  AndroidJavaObject activity = HostPlayerClass::currentActivity();
  ASSERT_FALSE(activity.isNull());
  AndroidJavaObject battery =
      activity.Call<AndroidJavaObject>("getSystemService", "batterymanager");
  // An unknown query answers the empty value of the type asked for: a null object here, then 0,
  // false and empty text.
  EXPECT_TRUE(battery.isNull());
  EXPECT_EQ(activity.Call<std::int32_t>("getIntProperty", 2), 0);
  EXPECT_FALSE(activity.Call<bool>("isFinishing"));
  EXPECT_EQ(activity.Call<std::string>("getPackageName"), "");
  // The settings answer only the activity, not any object asked the same question.
  AndroidJavaObject other("android.content.IntentFilter", "x");
  // The object itself is real, so the 0 on the next line is the host's answer and not the result
  // of calling on a null object.
  ASSERT_FALSE(other.isNull());
  EXPECT_EQ(other.Call<std::int32_t>("getGGtype"), 0);
  EXPECT_EQ(AndroidJavaClass("android.widget.Toast").GetStatic<std::int32_t>("LENGTH_LONG"), 0);
  // The requested type matters: read as an object this field gives the activity, read as an
  // integer it gives 0.
  EXPECT_EQ(
      AndroidJavaClass("com.burrow.HostPlayerClass").GetStatic<std::int32_t>("currentActivity"), 0);
}

TEST_F(DesktopHostTest, TheActivitysFilesFolderAndTheInterfaceThreadsRunnable) {
  InstallDesktopHost();
  EXPECT_EQ(HostPlayerClass::filesDir(), "");  // no folder set: no file
  InstallDesktopHost({.filesDir = "/data/user/0/com.burrow/files"});
  EXPECT_EQ(HostPlayerClass::filesDir(), "/data/user/0/com.burrow/files");
  // The desktop has one thread: the runnable runs within the call.
  int ran = 0;
  HostPlayerClass::currentActivity().Call("runOnUiThread",
                                          engine::AndroidJavaRunnable([&ran] { ++ran; }));
  EXPECT_EQ(ran, 1);
}

TEST_F(DesktopHostTest, EveryCallIsOneLogLineWithItsAnswer) {
  InstallDesktopHost({.ggtype = 2});
  // Drops the line logged by the installation, so that the list below holds the calls alone.
  log.Clear();
  HostMainActivity().showNative(1, 2, 3);
  HostMainActivity().initSDK("app", 0, false);
  // One query makes two log lines, because the activity is fetched from its class before it is
  // asked.
  EXPECT_EQ(HostPlayerClass::getGGtype(), 2);
  AndroidJavaObject filter("android.content.IntentFilter", "android.intent.action.BATTERY_CHANGED");

  // ElementsAre checks count and order as well as text. An arrow follows only where a value came
  // back; the two void calls and the constructor have none. Text arguments are quoted, numbers and
  // booleans are not.
  EXPECT_THAT(Lines(),
              ::testing::ElementsAre(
                  "com.burrow.HostMainActivity.showNative(1, 2, 3)",
                  "com.burrow.HostMainActivity.initSDK(\"app\", 0, false)",
                  "com.burrow.HostPlayerClass.currentActivity -> "
                  "<com.burrow.HostPlayerClass$Activity>",
                  "<com.burrow.HostPlayerClass$Activity>.getGGtype() -> 2",
                  "new android.content.IntentFilter(\"android.intent.action.BATTERY_CHANGED\")"));
  EXPECT_TRUE(Lines(LogLevel::Warning).empty());
}

TEST_F(DesktopHostTest, CallsOutsideTheContractAreServedWithAWarning) {
  // The contract is checked against the class named here, so the calls below must use the same
  // name to be judged at all.
  InstallDesktopHost({.mainActivityClass = "com.publisher.Main"});
  const HostMainActivity main("com.publisher.Main");
  AndroidJavaClass cls("com.publisher.Main");
  cls.CallStatic("showInsertSize", 3);  // misspelt: the host says "showInsertSzie"
  cls.CallStatic("showInsertId", 3);    // wants text
  // The expected types are written one letter per argument: "is" is an integer followed by text.
  // Text followed by an integer has the right count but the wrong order, and is reported.
  cls.CallStatic("slts", "tip", 12);    // arguments swapped
  main.slts(12, "tip");                 // right
  AndroidJavaClass("android.widget.Toast").CallStatic("makeText", 1);  // not the main class

  EXPECT_THAT(Lines(LogLevel::Warning),
              ::testing::ElementsAre(
                  "com.publisher.Main.showInsertSize(3) is not a host operation",
                  "com.publisher.Main.showInsertId(3) has the wrong arguments for showInsertId "
                  "(expected \"s\")",
                  "com.publisher.Main.slts(\"tip\", 12) has the wrong arguments for slts "
                  "(expected \"is\")"));
  // Three flagged calls, the correct slts and the Toast call make five, plus the installation
  // line. The flagged calls are logged like the others, and their warnings are not counted because
  // Lines defaults to Info.
  EXPECT_EQ(Lines().size(), 6u);  // installed + five calls
}

TEST_F(DesktopHostTest, SendsNothingUnlessToldThenDeliversInTheNextFrame) {
  auto host = InstallDesktopHost({.ggtype = 1});
  // The object's name is the address: SendToGame below finds the receiver as "ADManager".
  auto* receiver = engine::GameObject::Create("ADManager")->AddComponent<Receiver>();
  HostMainActivity().showVideo();
  HostMainActivity().showNativeImage_self();
  // A sent message arrives one frame later, so two frames and an empty queue show that the two ad
  // calls triggered nothing by themselves.
  Frame();
  Frame();
  EXPECT_TRUE(receiver->heard.empty());
  EXPECT_EQ(rt->Service<engine::HostMessages>().queuedCount(), 0u);

  host->SendToGame("ADManager", "onVideoComplete", "");
  host->SendToGame("ADManager", "onRetrurnBtnStr", "title,Duck;img,a.png");
  // Sending only queues. The receiver hears both messages in the following frame, in the order
  // they were sent.
  EXPECT_TRUE(receiver->heard.empty());
  Frame();
  EXPECT_THAT(receiver->heard,
              ::testing::ElementsAre("onVideoComplete()", "onRetrurnBtnStr(title,Duck;img,a.png)"));
  EXPECT_TRUE(log.Contains("DesktopHost: send ADManager.onVideoComplete(\"\")"));

  // Receiver has no callback for this name, so the warning in the log is what gets checked, not a
  // delivery.
  host->SendToGame("ADManager", "onVideoDone", "");  // still sent, but flagged
  EXPECT_TRUE(log.Contains("\"onVideoDone\" is not a message the host sends"));
}

TEST_F(DesktopHostTest, ObserverHearsEveryStaticCall) {
  auto host = InstallDesktopHost();
  std::vector<std::string> seen;
  // The observer keeps a reference to seen, which must therefore outlive every static call made
  // through this host. The number after the slash is the argument count: 0 for showVideo, 1 for
  // onEvent.
  host->SetStaticCallObserver([&](const std::string& cls, const std::string& method,
                                  const std::vector<engine::JavaArg>& a) {
    seen.push_back(cls + "." + method + "/" + std::to_string(a.size()));
  });
  HostMainActivity().showVideo();
  HostMainActivity().onEvent("dig");
  EXPECT_THAT(seen, ::testing::ElementsAre("com.burrow.HostMainActivity.showVideo/0",
                                           "com.burrow.HostMainActivity.onEvent/1"));
}

}  // namespace
