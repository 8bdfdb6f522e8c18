// Sections: no host (log lines, defaults), a fake host (calls recorded, answers returned, wrong
// answers and failures defaulted), objects (null, new, dispose).
#include "engine/android/java_bridge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

// Runs engine code that calls Java against three situations: no host installed, a recording fake
// host, and a fake host that answers badly. The AndroidJavaClass and AndroidJavaObject calls pass
// through whichever host SetJavaHost last received, so a test that needs one installs it first.
// The fake writes each request down as one text line and answers from a map, and the tests compare
// both the returned values and those lines. LogCapture shows what the bridge itself reported. The
// last test follows the shared ownership of a host object.
std::string Args(const std::vector<JavaArg>& args) {
  std::string out;
  for (const JavaArg& a : args)
    out += (out.empty() ? "" : ",") + a.ToString();
  return out;
}

// Counts its own destruction. The counter sits behind a shared_ptr, so a test that copied the
// pointer beforehand can still read it after the object is gone.
struct SimObject : JavaObjectHandle {
  using JavaObjectHandle::JavaObjectHandle;
  ~SimObject() override { ++*released; }
  std::shared_ptr<int> released = std::make_shared<int>(0);
};

// Records every request as one line and answers from a script keyed by method or field.
class FakeHost : public JavaHost {
 public:
  std::vector<std::string> calls;
  std::map<std::string, JavaValue> answers;
  // One reference held by the host itself; it has to be dropped too before the object can be
  // destroyed.
  std::shared_ptr<SimObject> activity = std::make_shared<SimObject>("com.host.MainActivity");

  JavaValue CallStatic(const std::string& cls, const std::string& method,
                       const std::vector<JavaArg>& args, JavaType result) override {
    calls.push_back(cls + "." + method + "(" + Args(args) + "):" + JavaTypeName(result));
    return Answer(method);
  }
  JavaValue GetStatic(const std::string& cls, const std::string& field, JavaType type) override {
    calls.push_back(cls + "." + field + ":" + JavaTypeName(type));
    // Answered before the script is consulted. Each request wraps the same SimObject, so callers
    // share one object instead of getting a fresh one.
    if (field == "currentActivity") return AndroidJavaObject(activity);
    return Answer(field);
  }
  JavaValue Call(const AndroidJavaObject& target, const std::string& method,
                 const std::vector<JavaArg>& args, JavaType result) override {
    calls.push_back(target.className() + "#" + method + "(" + Args(args) +
                    "):" + JavaTypeName(result));
    // Thrown after the request was recorded, so a failed call still counts in calls.
    if (method == "explode") throw std::runtime_error("host fell over");
    return Answer(method);
  }
  AndroidJavaObject NewObject(const std::string& cls, const std::vector<JavaArg>& args) override {
    calls.push_back("new " + cls + "(" + Args(args) + ")");
    return AndroidJavaObject(std::make_shared<SimObject>(cls));
  }

 private:
  // Looks up by bare method or field name; the class plays no part, so "getGGtype" gets the same
  // answer from a class and from an object. A name without an entry yields an empty JavaValue,
  // which the bridge reports as "answered void".
  JavaValue Answer(const std::string& key) {
    auto it = answers.find(key);
    return it == answers.end() ? JavaValue{} : it->second;
  }
};

// Only text, 32-bit ints, bools and objects cross; the rest must not compile.
enum class Channel { OPPO, HUAWEI };
static_assert(std::is_constructible_v<JavaArg, int> && std::is_constructible_v<JavaArg, bool> &&
              std::is_constructible_v<JavaArg, const char*> &&
              std::is_constructible_v<JavaArg, std::nullptr_t>);
// A plain int constructor would take a double, a float or an unsigned through implicit conversion,
// so these types stay out only while JavaArg rejects them on purpose. Loosening its constructors
// breaks the build here.
static_assert(!std::is_constructible_v<JavaArg, double> &&
              !std::is_constructible_v<JavaArg, float> &&
              !std::is_constructible_v<JavaArg, std::int64_t> &&
              !std::is_constructible_v<JavaArg, unsigned> &&
              !std::is_constructible_v<JavaArg, Channel>);

class JavaBridgeTest : public ::testing::Test {
 public:
  // The installed host outlives the test body because the bridge shares it. Clearing it here lets
  // the next test start without a host, which the first test depends on.
  ~JavaBridgeTest() override { SetJavaHost(nullptr); }

 protected:
  // The test and the bridge share the returned host, so answers can be scripted after it is
  // installed.
  std::shared_ptr<FakeHost> Install() {
    auto host = std::make_shared<FakeHost>();
    SetJavaHost(host);
    return host;
  }
  LogCapture log;
};

TEST_F(JavaBridgeTest, WithoutAHostEveryCallIsOneLogLineAndAnswersTheDefault) {
  AndroidJavaClass main("com.host.HostMainActivity");
  main.CallStatic("initSDK", "C123456789", 1, false);
  EXPECT_EQ(main.CallStatic<int>("getGGtype"), 0);
  EXPECT_FALSE(main.CallStatic<bool>("isReady"));
  EXPECT_EQ(main.CallStatic<std::string>("name"), "");
  // An object that cannot be fetched comes back as a null object, not as an error, and can still
  // be called: the next call logs "null" where the class name would stand.
  AndroidJavaObject activity =
      AndroidJavaClass("com.host.HostPlayerClass").GetStatic<AndroidJavaObject>("currentActivity");
  EXPECT_TRUE(activity.isNull());
  EXPECT_EQ(activity.Call<int>("getGGtype"), 0);
  EXPECT_TRUE(AndroidJavaObject("android.content.IntentFilter", "BATTERY_CHANGED").isNull());
  std::vector<std::string> lines;
  for (const LogEntry& e : log.entries())
    lines.push_back(e.message);
  // ElementsAre fixes both order and number: seven requests, seven lines. The bridge separates
  // arguments with a comma and a space, whereas Args uses a bare comma.
  EXPECT_THAT(
      lines, ElementsAre("Java bridge (no host): com.host.HostMainActivity.initSDK(\"C123456789\", "
                         "1, false)",
                         "Java bridge (no host): com.host.HostMainActivity.getGGtype()",
                         "Java bridge (no host): com.host.HostMainActivity.isReady()",
                         "Java bridge (no host): com.host.HostMainActivity.name()",
                         "Java bridge (no host): com.host.HostPlayerClass.currentActivity",
                         "Java bridge (no host): null.getGGtype()",
                         "Java bridge (no host): new android.content.IntentFilter("
                         "\"BATTERY_CHANGED\")"));
}

TEST_F(JavaBridgeTest, AFakeHostSeesEveryCallAndItsAnswersComeBack) {
  auto host = Install();
  host->answers = {{"getGGtype", std::int32_t{2}},
                   {"isReady", true},
                   {"LENGTH_LONG", std::int32_t{1}},
                   {"getLanguage", std::string("zh")},
                   {"getIntExtra", std::int32_t{4200}},
                   {"registerReceiver",
                    AndroidJavaObject(std::make_shared<SimObject>("android.content.Intent"))}};
  AndroidJavaClass main("Main");
  main.CallStatic("showNative", 10, 20, 300);
  main.CallStatic("showNativeImage_selfId", std::string("id"), "ad", "btn", 3);
  EXPECT_TRUE(main.CallStatic<bool>("isReady"));
  EXPECT_EQ(main.CallStatic<std::string>("getLanguage"), "zh");
  EXPECT_EQ(main.GetStatic<int>("LENGTH_LONG"), 1);
  AndroidJavaObject activity =
      AndroidJavaClass("Player").GetStatic<AndroidJavaObject>("currentActivity");
  ASSERT_FALSE(activity.isNull());
  // Compares addresses: the engine must hand back the host's own object, not a copy.
  EXPECT_EQ(activity.handleAs<SimObject>(), host->activity.get());
  EXPECT_EQ(activity.Call<int>("getGGtype"), 2);
  AndroidJavaObject filter("android.content.IntentFilter", "BATTERY_CHANGED");
  EXPECT_EQ(filter.className(), "android.content.IntentFilter");
  // Covers the two special arguments: nullptr is recorded as null, and an object as its class name
  // in angle brackets.
  AndroidJavaObject intent = activity.Call<AndroidJavaObject>("registerReceiver", nullptr, filter);
  EXPECT_EQ(intent.className(), "android.content.Intent");
  EXPECT_EQ(intent.Call<int>("getIntExtra", "voltage", 0), 4200);
  EXPECT_THAT(host->calls,
              ElementsAre("Main.showNative(10,20,300):void",
                          "Main.showNativeImage_selfId(\"id\",\"ad\",\"btn\",3):void",
                          "Main.isReady():bool", "Main.getLanguage():text", "Main.LENGTH_LONG:int",
                          "Player.currentActivity:object", "com.host.MainActivity#getGGtype():int",
                          "new android.content.IntentFilter(\"BATTERY_CHANGED\")",
                          "com.host.MainActivity#registerReceiver(null,"
                          "<android.content.IntentFilter>):object",
                          "android.content.Intent#getIntExtra(\"voltage\",0):int"));
  EXPECT_TRUE(log.entries().empty());  // the host logs for itself
}

TEST_F(JavaBridgeTest, WrongAnswersFailuresAndNullTargetsReadAsDefaults) {
  auto host = Install();
  // Both entries have the wrong type for the int calls below. Even a bool is not converted: count
  // answers true and reads as 0, not 1.
  host->answers = {{"getGGtype", std::string("three")}, {"count", true}};
  AndroidJavaClass main("Main");
  EXPECT_EQ(main.CallStatic<int>("getGGtype"), 0);
  EXPECT_EQ(main.GetStatic<int>("count"), 0);
  EXPECT_TRUE(main.CallStatic<AndroidJavaObject>("missing").isNull());  // answered nothing
  main.CallStatic("getGGtype");  // a void call ignores whatever comes back
  AndroidJavaObject activity = main.GetStatic<AndroidJavaObject>("currentActivity");
  // The bridge catches the host's exception, so the caller sees empty text and the message goes to
  // the log.
  EXPECT_EQ(activity.Call<std::string>("explode"), "");
  AndroidJavaObject none;
  EXPECT_EQ(none.Call<int>("getIntProperty", 2), 0);
  EXPECT_EQ(log.Count("answered text, expected int"), 1);
  EXPECT_EQ(log.Count("answered bool, expected int"), 1);
  EXPECT_EQ(log.Count("answered void, expected object"), 1);
  EXPECT_EQ(log.Count("host fell over"), 1);
  EXPECT_EQ(log.Count("null.getIntProperty(2): the object is null"), 1);
  // One entry each for the text answer, the bool answer, the missing answer, the exception and the
  // null target. The void call adds none, although its scripted answer is text.
  EXPECT_EQ(log.entries().size(), 5u);
  // The six are getGGtype twice, count, missing, currentActivity and explode.
  EXPECT_EQ(host->calls.size(), 6u);  // the null target never reached the host
}

TEST_F(JavaBridgeTest, TheHostObjectIsReleasedWithItsLastReference) {
  auto host = Install();
  // Copied while the object is alive, since the object cannot be asked for its counter later.
  std::shared_ptr<int> released = host->activity->released;
  AndroidJavaObject activity =
      AndroidJavaClass("Player").GetStatic<AndroidJavaObject>("currentActivity");
  AndroidJavaObject copy = activity;
  // Three references exist by now: the host's, activity and copy. This drops the first, so the two
  // Dispose calls decide when the object dies.
  host->activity.reset();
  activity.Dispose();
  EXPECT_TRUE(activity.isNull());
  EXPECT_EQ(*released, 0);  // the copy still holds it
  copy.Dispose();
  EXPECT_EQ(*released, 1);
}

}  // namespace
}  // namespace engine
