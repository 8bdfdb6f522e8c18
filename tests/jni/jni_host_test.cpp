// The game's platform layer against the Java test host, across a real JNI boundary: a Java VM
// runs in this process (one per process, so this suite is a binary of its own and every test
// runs in a process of its own), with the built host jar on its class path.
//
// Sections: fixture, the host's operations, answers, text, exceptions and refusals, objects,
// messages from Java threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/game_session.h"
#include "engine/android/host_messages.h"
#include "engine/android/java_bridge.h"
#include "engine/android/jni_host.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "framework/tips/tip_manager.h"
#include "platform/device/power.h"
#include "platform/host/host_contract.h"
#include "platform/jvm_host/jvm_host.h"

namespace {

using engine::AndroidJavaClass;
using engine::AndroidJavaObject;

// The Java helper the tests steer and question the VM with: it makes a chosen operation fail,
// counts threads by name, echoes text, tracks an object's collection and sends messages.
constexpr const char* kProbe = "com.burrow.desktop.Probe";

// --- fixture ---

class Listener : public engine::Behaviour {};

// One recorded Java call without its thread: "class.method|signature|args".
std::string WithoutThread(const std::string& line) {
  // Cuts at the last bar, because the arguments may hold bars of their own.
  // "C.showBanner|()V||main" becomes "C.showBanner|()V|", so a call without arguments keeps its
  // closing bar and the expected lines must have it too.
  return line.substr(0, line.rfind('|'));
}
// The counterpart of WithoutThread: what follows the last bar, "main" for a call the game thread
// made.
std::string ThreadOf(const std::string& line) {
  return line.substr(line.rfind('|') + 1);
}

// Starts a whole game session on the Java host for each test, with its save in memory. The
// constructor ends by emptying the call record, so a test sees only the calls it causes itself.
class JniHostTest : public ::testing::Test {
 protected:
  JniHostTest() {
    GameSessionSettings s;
    s.contentDir = BURROW_CONTENT_DIR;
    s.inMemorySave = true;
    s.jvmHost = true;
    s.android = true;
    // Both answers, 2 here and 1 for the language, differ from 0, which is what an int call gives
    // after a Java exception, so a failed call cannot pass for a real answer.
    s.host.ggtype = 2;
    s.ads.ggtype = 2;
    s.host.languageType = 1;
    session = std::make_unique<GameSession>(s);
    // Routes what Java sends into this session's HostMessages, so the session has to exist first.
    engine::SetMessageSender(session->runtime().Service<engine::HostMessages>().sender());
    AndroidJavaClass(kProbe).CallStatic("failOn", "");
    TakeJavaCalls();  // what the installation asked
  }
  // The body runs before the members are destroyed, so Java can no longer send into the session's
  // messages by the time the session goes.
  ~JniHostTest() override { engine::SetMessageSender({}); }

  // Drains first, because part of the host's work runs on its own threads and would otherwise be
  // missing from the list. Taking the record also empties it, so a second call returns only what
  // happened since the first.
  std::vector<std::string> Calls() {
    DrainJavaHost();
    std::vector<std::string> lines = TakeJavaCalls();
    return lines;
  }
  std::vector<std::string> CallsWithoutThreads() {
    std::vector<std::string> out;
    for (const std::string& l : Calls())
      out.push_back(WithoutThread(l));
    return out;
  }
  // Steps the session by n frames of a sixtieth of a second. Queued host messages reach their
  // handlers in such a step.
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i)
      session->Step(1.0 / 60.0);
  }

  std::unique_ptr<GameSession> session;
};

// --- the host's operations ---

TEST_F(JniHostTest, EveryStaticOperationReachesJavaWithItsSignatureAndArguments) {
  // The lambdas capture nothing, so they convert to plain function pointers and a row stays simple
  // data.
  struct Case {
    void (*call)(const HostMainActivity&);
    std::string line;  // what Java records, after "com.burrow.HostMainActivity."
  };
  // The middle part of a line is the JNI signature: (Ljava/lang/String;IZ)V takes a String, an int
  // and a boolean and returns nothing. The record puts text arguments in quotes and leaves numbers
  // bare, so the type that crossed shows as well as the value.
  const std::vector<Case> cases{
      {[](const HostMainActivity& a) { a.initSDK("app-7", 1, true); },
       "initSDK|(Ljava/lang/String;IZ)V|\"app-7\", 1, true"},
      {[](const HostMainActivity& a) { a.showBanner(); }, "showBanner|()V|"},
      {[](const HostMainActivity& a) { a.hideBanner(); }, "hideBanner|()V|"},
      {[](const HostMainActivity& a) { a.showInsert(); }, "showInsert|()V|"},
      {[](const HostMainActivity& a) { a.FullScreenVideo(); }, "FullScreenVideo|()V|"},
      {[](const HostMainActivity& a) { a.showVideo(); }, "showVideo|()V|"},
      {[](const HostMainActivity& a) { a.hideNative(); }, "hideNative|()V|"},
      {[](const HostMainActivity& a) { a.showNativeImage_self(); }, "showNativeImage_self|()V|"},
      {[](const HostMainActivity& a) { a.nativeImageBtnClicked_self(); },
       "nativeImageBtnClicked_self|()V|"},
      {[](const HostMainActivity& a) { a.engterGame(); }, "engterGame|()V|"},
      {[](const HostMainActivity& a) { a.overGame(); }, "overGame|()V|"},
      {[](const HostMainActivity& a) { a.enterVivoGameCenter(); }, "enterVivoGameCenter|()V|"},
      {[](const HostMainActivity& a) { a.more(); }, "more|()V|"},
      {[](const HostMainActivity& a) { a.yszc(); }, "yszc|()V|"},
      {[](const HostMainActivity& a) { a.haoping(); }, "haoping|()V|"},
      {[](const HostMainActivity& a) { a.exitGame(); }, "exitGame|()V|"},
      {[](const HostMainActivity& a) { a.showInsertId("home"); },
       "showInsertId|(Ljava/lang/String;)V|\"home\""},
      {[](const HostMainActivity& a) { a.showInsertIdIndex(3); }, "showInsertIdIndex|(I)V|3"},
      {[](const HostMainActivity& a) { a.showInsertSzie(-1); }, "showInsertSzie|(I)V|-1"},
      {[](const HostMainActivity& a) { a.showNative(10, 20, 300); },
       "showNative|(III)V|10, 20, 300"},
      {[](const HostMainActivity& a) {
         a.showNativeImage_selfId("n1", "0,0,100,50", "5,5,20,10", 2);
       },
       "showNativeImage_selfId|(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V|"
       "\"n1\", \"0,0,100,50\", \"5,5,20,10\", 2"},
      {[](const HostMainActivity& a) { a.onEvent("dig"); },
       "onEvent|(Ljava/lang/String;)V|\"dig\""},
      {[](const HostMainActivity& a) { a.sendAdAction("click"); },
       "sendAdAction|(Ljava/lang/String;)V|\"click\""},
      {[](const HostMainActivity& a) { a.slts(12, "适龄提示"); },
       "slts|(ILjava/lang/String;)V|12, \"适龄提示\""},
      {[](const HostMainActivity& a) { a.androidToast("已保存"); },
       "androidToast|(Ljava/lang/String;)V|\"已保存\""},
  };
  // An operation added to the contract without a row here fails on the count.
  ASSERT_EQ(cases.size(), host_contract::kOperations.size());  // every operation once
  const HostMainActivity activity;
  for (const Case& c : cases) {
    c.call(activity);
    // The record is taken after each row, so exactly one line means the operation made one Java
    // call and no others.
    const std::vector<std::string> lines = Calls();
    ASSERT_EQ(lines.size(), 1u) << c.line;
    EXPECT_EQ(WithoutThread(lines[0]), "com.burrow.HostMainActivity." + c.line);
    EXPECT_EQ(ThreadOf(lines[0]), "main");  // called where the game called it
  }
}

// A thread that Java did not start must be attached to the VM before it may use JNI, and it has to
// detach before it exits. The test counts the Java threads of that name twice: once from inside
// the worker and once after it has ended.
TEST_F(JniHostTest, ANativeThreadIsAttachedForItsCallsAndDetachedWhenItEnds) {
  std::int32_t ggtype = 0;
  int whileAttached = 0;
  // The worker writes both results through references; join() makes them visible here, so they
  // need no lock, but they must not be read before it.
  std::thread worker([&] {
    ggtype = HostPlayerClass::getGGtype();
    whileAttached =
        AndroidJavaClass(kProbe).CallStatic<std::int32_t>("threadsNamed", "burrow-native");
  });
  worker.join();
  EXPECT_EQ(ggtype, 2);
  EXPECT_EQ(whileAttached, 1);
  const std::vector<std::string> lines = Calls();
  ASSERT_FALSE(lines.empty());
  // The first recorded call is the worker's getGGtype, so it ran on the worker itself and was not
  // handed to the main thread.
  EXPECT_EQ(ThreadOf(lines[0]), "burrow-native");
  // Asked from the main thread after the join, when the worker has ended: a count of 1 here would
  // mean it left its attachment behind.
  EXPECT_EQ(AndroidJavaClass(kProbe).CallStatic<std::int32_t>("threadsNamed", "burrow-native"), 0);
}

// --- answers ---

TEST_F(JniHostTest, TheActivityAnswersItsAdTypeAndLanguageType) {
  EXPECT_EQ(HostPlayerClass::getGGtype(), 2);
  EXPECT_EQ(HostPlayerClass::getLanguageType(), 1);
  const std::vector<std::string> expected{"com.burrow.HostMainActivity.getGGtype|()I|",
                                          "com.burrow.HostMainActivity.getLanguageType|()I|"};
  // The list is exact, so it also shows that each getter asks Java once.
  EXPECT_EQ(CallsWithoutThreads(), expected);
  const AndroidJavaObject activity = HostPlayerClass::currentActivity();
  EXPECT_EQ(activity.className(), "com.burrow.HostMainActivity");
}

TEST_F(JniHostTest, BatteryFiguresComeBackFromTheBatteryService) {
  // 3,000,000 uAh at 75 %: 4000 mAh full; 850,000 uA; 4200 mV.
  EXPECT_EQ(Power::capacity(), 4000);
  // 4200 mV over 1000 is 4.2 V, and 850,000 uA over 1000 is 850 mA.
  EXPECT_FLOAT_EQ(Power::voltage(), 4.2f);
  EXPECT_FLOAT_EQ(Power::electricity(), 850.0f);
  // The order follows the three calls above: capacity reads properties 1 and 4, voltage goes
  // through the battery broadcast, electricity reads property 2. getSystemService appears once, so
  // the service object fetched for capacity is used again for electricity; fetching it anew would
  // add a line and fail the comparison.
  const std::vector<std::string> expected{
      "android.content.Context.getSystemService|(Ljava/lang/String;)Ljava/lang/Object;|"
      "\"batterymanager\"",
      "android.os.BatteryManager.getIntProperty|(I)I|1",
      "android.os.BatteryManager.getIntProperty|(I)I|4",
      "android.content.IntentFilter.<init>|(Ljava/lang/String;)V|"
      "\"android.intent.action.BATTERY_CHANGED\"",
      "android.content.Context.registerReceiver|(Landroid/content/BroadcastReceiver;Landroid/"
      "content/IntentFilter;)Landroid/content/Intent;|null, <android.content.IntentFilter>",
      "android.content.Intent.getIntExtra|(Ljava/lang/String;I)I|\"voltage\", 0",
      "android.os.BatteryManager.getIntProperty|(I)I|2",
  };
  EXPECT_EQ(CallsWithoutThreads(), expected);
}

TEST_F(JniHostTest, TheToastIsMadeOnTheInterfaceThreadThroughANativeRunnable) {
  TipManager::Instance()->MakeToast("存档完成 🎉");
  // Keeps the thread names, because the change of thread is what is tested: the request is posted
  // on "main", and the toast is made and shown on "burrow-ui".
  const std::vector<std::string> lines = Calls();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0],
            "android.app.Activity.runOnUiThread|(Ljava/lang/Runnable;)V|"
            "\"com.burrow.NativeRunnable\"|main");
  EXPECT_EQ(lines[1],
            "android.widget.Toast.makeText|(Landroid/content/Context;Ljava/lang/CharSequence;I)"
            "Landroid/widget/Toast;|<com.burrow.HostMainActivity>, \"存档完成 🎉\", 1|burrow-ui");
  EXPECT_EQ(lines[2], "android.widget.Toast.show|()V|\"存档完成 🎉\"|burrow-ui");
}

TEST_F(JniHostTest, TheHostsAnswersArriveAsMessagesInTheNextFrame) {
  std::vector<std::string> heard;
  auto* receiver = engine::GameObject::Create("ADManager")->AddComponent<Listener>();
  // The handler copies m, since the loop variable is gone when the message arrives, and refers to
  // heard, which outlives the frames run here.
  for (std::string_view m : {host_contract::kOnVideoShow, host_contract::kOnVideoComplete}) {
    engine::HostMessages::Register(receiver, std::string(m),
                                   [&heard, m](const std::string&) { heard.emplace_back(m); });
  }
  HostMainActivity().showVideo();
  // After the drain the host has finished its answers, so the empty list below proves that they
  // wait for a frame and are not merely late.
  DrainJavaHost();
  EXPECT_TRUE(heard.empty());
  Frame();
  EXPECT_EQ(heard, (std::vector<std::string>{"onVideoShow", "onVideoComplete"}));
}

// --- text ---

TEST_F(JniHostTest, TextRoundTripsAsUtf8) {
  const AndroidJavaClass host(kProbe);
  // The emoji is one four-byte sequence in UTF-8 but a surrogate pair in Java, which JNI's
  // modified UTF-8 would write as two three-byte sequences. Text therefore cannot cross through
  // the plain JNI string functions unchanged.
  const std::vector<std::string> texts{
      "中文的提示",
      "😀 𠜎 outside the basic plane",
      std::string("a\0b", 3),  // modified UTF-8 would write the NUL as C0 80
      "",
  };
  for (const std::string& t : texts) {
    // The answer alone could hide two conversion errors that cancel out on the way there and back;
    // the recorded argument, checked next, shows what Java really received.
    EXPECT_EQ(host.CallStatic<std::string>("echo", t), t);
    const std::vector<std::string> lines = CallsWithoutThreads();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "com.burrow.desktop.Probe.echo|(Ljava/lang/String;)Ljava/lang/String;|\"" + t + "\"");
  }
  // Broken UTF-8 from the game crosses as U+FFFD, not as bytes Java would misread.
  EXPECT_EQ(host.CallStatic<std::string>("echo", std::string("ok\xff")), "ok\xEF\xBF\xBD");
}

// --- exceptions and refusals ---

TEST_F(JniHostTest, AJavaExceptionIsLoggedAndTheGameGoesOn) {
  AndroidJavaClass(kProbe).CallStatic("failOn", "showBanner");
  engine::LogCapture log;
  HostMainActivity().showBanner();
  // JNI allows hardly any call while an exception is pending, so it has to be cleared as well as
  // logged for the calls below to work.
  EXPECT_EQ(log.Count("JNI: com.burrow.HostMainActivity.showBanner()V threw "
                      "java.lang.IllegalStateException: the test host fails showBanner"),
            1);
  // The next calls go through as if nothing happened.
  HostMainActivity().showInsert();
  EXPECT_EQ(HostPlayerClass::getGGtype(), 2);
  // A call that throws still has to return something to the game: for an int that is 0.
  EXPECT_EQ(AndroidJavaClass(kProbe).CallStatic<std::int32_t>("broken", 5), 0);
  EXPECT_EQ(log.Count("threw java.lang.UnsupportedOperationException: broken 5"), 1);
  const std::vector<std::string> calls = CallsWithoutThreads();
  // With showInsert at index 1, exactly one entry comes before it and one after, so a failed call
  // is not tried again.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1], "com.burrow.HostMainActivity.showInsert|()V|");
  Frame();  // the game steps on
}

TEST_F(JniHostTest, CallsThatDoNotFitAreRefusedBeforeJava) {
  struct Case {
    void (*call)();
    std::string logged;
  };
  // Some rows fail on the native side, where the arguments and the wanted answer are held against
  // the signature: showNative takes (III)V, so the text "x" cannot be its argument 1, counted from
  // one. The rows for a missing method and a missing class get as far as Java's own lookup and log
  // the error it throws.
  const std::vector<Case> cases{
      // wrong kinds for the contract's signature
      {[] { AndroidJavaClass("com.burrow.HostMainActivity").CallStatic("showNative", "x", 1, 2); },
       "argument 1 (\"x\") does not fit I"},
      {[] { AndroidJavaClass("com.burrow.HostMainActivity").CallStatic("showBanner", 1); },
       "1 arguments for the signature ()V"},
      // an answer the signature cannot give
      {[] {
         (void)AndroidJavaClass("com.burrow.HostMainActivity").CallStatic<std::string>("more");
       },
       "answers V, not text"},
      // missing members and classes: Java's own errors, logged
      {[] { AndroidJavaClass("com.burrow.HostMainActivity").CallStatic("noSuchOperation"); },
       "threw java.lang.NoSuchMethodError"},
      {[] { AndroidJavaClass("com.burrow.NoSuchClass").CallStatic("x"); },
       "threw java.lang.ClassNotFoundException: com.burrow.NoSuchClass"},
      // an object of another host never reaches JNI
      {[] {
         // The handle is a bare JavaObjectHandle with only a name, with no Java object behind it
         // that could be passed on, so the call is refused and the log shows it as <Fake>.
         AndroidJavaClass("android.widget.Toast")
             .CallStatic<AndroidJavaObject>(
                 "makeText", AndroidJavaObject(std::make_shared<engine::JavaObjectHandle>("Fake")),
                 "t", 1);
       },
       "argument 1 (<Fake>) does not fit Landroid/content/Context;"},
  };
  for (const Case& c : cases) {
    // A new capture for each row keeps an earlier row's messages out of the count.
    engine::LogCapture log;
    c.call();
    EXPECT_EQ(log.Count(c.logged), 1) << c.logged;
  }
  EXPECT_TRUE(Calls().empty());  // none of them reached the host
}

// A JVM may leave null checks out of compiled code and turn the resulting memory fault signal into
// a NullPointerException. A sanitizer that took over that signal would end the process instead, so
// reaching the expected count shows that the VM's handler is still in place.
TEST_F(JniHostTest, TheVmKeepsItsOwnSignalHandlingBesideTheSanitizers) {
  // 200,000 rounds get the loop compiled; half of them end in a NullPointerException.
  EXPECT_EQ(AndroidJavaClass(kProbe).CallStatic<std::int32_t>("nullChecks", 200000), 100000);
}

// --- objects ---

TEST_F(JniHostTest, AJavaObjectIsHeldUntilTheLastReferenceGoes) {
  const AndroidJavaClass host(kProbe);
  AndroidJavaObject first = host.CallStatic<AndroidJavaObject>("makeTracked");
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(first.className(), "java.lang.Object");
  // The copy shares the Java object, so disposing of one gives up only its own share; the object
  // stays reachable in Java until both are gone.
  AndroidJavaObject second = first;
  first.Dispose();
  EXPECT_FALSE(host.CallStatic<bool>("trackedCollected"));  // the copy still holds it
  second.Dispose();
  // With the last share gone, nothing on the native side keeps the object alive, and Java can
  // collect it.
  EXPECT_TRUE(host.CallStatic<bool>("trackedCollected"));
}

// --- messages from Java threads ---

TEST_F(JniHostTest, AThousandMessagesFromFourJavaThreadsArriveOnTheGameThreadInOrder) {
  // Keeps the id of the thread that ran the handler beside the text, so the loop below can prove
  // that delivery took place on the game thread.
  struct Heard {
    std::string text;
    std::thread::id thread;
  };
  std::vector<Heard> heard;
  auto* listener = engine::GameObject::Create("ADManager")->AddComponent<Listener>();
  // The handler fills heard without a lock, which is sound only because messages are delivered
  // inside Frame(), on this thread.
  engine::HostMessages::Register(listener, "onVideoShow", [&heard](const std::string& text) {
    heard.push_back({text, std::this_thread::get_id()});
  });
  // Four threads send 250 messages each. No drain follows, so the call must not return before its
  // threads have sent everything.
  AndroidJavaClass(kProbe).CallStatic("sendFromThreads", "ADManager", "onVideoShow", 4, 250);
  EXPECT_TRUE(heard.empty());  // nothing in the frame of the send
  Frame();
  // One frame delivers the whole queue: 4 times 250 is 1000, with nothing held over for a later
  // frame.
  ASSERT_EQ(heard.size(), 1000u);
  std::map<int, int> next;  // thread -> the number expected next
  for (const Heard& h : heard) {
    EXPECT_EQ(h.thread, std::this_thread::get_id());
    // A text such as "2:17" is thread 2's message 17. Order is promised within one thread only, as
    // the four may interleave freely, so each thread has its own counter, which the map starts at
    // 0 on first use.
    const std::size_t colon = h.text.find(':');
    const int thread = std::stoi(h.text.substr(0, colon));
    const int n = std::stoi(h.text.substr(colon + 1));
    EXPECT_EQ(n, next[thread]) << "thread " << thread;
    next[thread] = n + 1;
  }
  // Each thread counted from 0 to 249 without a gap, so no message was lost or doubled.
  EXPECT_EQ(next, (std::map<int, int>{{0, 250}, {1, 250}, {2, 250}, {3, 250}}));
}

TEST_F(JniHostTest, MessagesCarryTheirTextIntact) {
  std::string got;
  auto* listener = engine::GameObject::Create("ADManager")->AddComponent<Listener>();
  engine::HostMessages::Register(listener, "onRetrurnBtnStr",
                                 [&got](const std::string& text) { got = text; });
  HostMainActivity().showNativeImage_self();
  // The answer has to be sent before the frame runs, or that frame would find nothing to deliver
  // and got would stay empty.
  DrainJavaHost();
  Frame();
  EXPECT_EQ(got,
            "clickBnText,Install;logo,native_logo.png;img,native_img.png;icon,native_icon.png");
  // One thread sending one message gives thread 0, number 0. The handler overwrites got, so this
  // also shows that nothing of the longer text before it remains.
  AndroidJavaClass(kProbe).CallStatic("sendFromThreads", "ADManager", "onRetrurnBtnStr", 1, 1);
  Frame();
  EXPECT_EQ(got, "0:0");
}

}  // namespace
