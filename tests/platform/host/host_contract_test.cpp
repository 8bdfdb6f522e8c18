// Sections: every static operation reaches the bridge under its contract name with its
// arguments, the activity queries (answers, released handles, no activity), the name tables.
#include "platform/host/host_contract.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace {

using engine::AndroidJavaObject;
using engine::JavaArg;
using engine::JavaType;
using engine::JavaValue;

// Puts a recording Java host behind the bridge and checks what the game's wrapper classes send
// through it. Static operations are captured as class, method and arguments, then compared with
// the contract's operation table by position. Activity queries get scripted answers, and the field
// reads and calls behind them are logged in order. The host is a global of the engine, so the
// fixture installs a fresh one for each of its tests and removes it afterwards. The message names
// need no host and are tested without the fixture.
struct Activity : engine::JavaObjectHandle {
  using JavaObjectHandle::JavaObjectHandle;
};

// Records static calls and answers the activity queries from a table.
class RecordingHost : public engine::JavaHost {
 public:
  struct StaticCall {
    std::string cls, method;
    std::vector<JavaArg> args;
  };
  std::vector<StaticCall> calls;
  // Field reads and instance calls share one list, so a test can check their order relative to
  // each other.
  std::vector<std::string> queries;
  // Between calls this should be the only reference, which lets a test detect a handle that was
  // kept.
  std::shared_ptr<Activity> activity = std::make_shared<Activity>("Activity");
  // When false, the field read is still recorded but the answer is a null object.
  bool hasActivity = true;

  JavaValue CallStatic(const std::string& cls, const std::string& method,
                       const std::vector<JavaArg>& args, JavaType) override {
    calls.push_back({cls, method, args});
    return std::monostate{};
  }
  JavaValue GetStatic(const std::string& cls, const std::string& field, JavaType) override {
    queries.push_back(cls + "." + field);
    if (!hasActivity) return AndroidJavaObject();
    return AndroidJavaObject(activity);
  }
  JavaValue Call(const AndroidJavaObject&, const std::string& method, const std::vector<JavaArg>&,
                 JavaType) override {
    queries.push_back(method);
    // The two queries get different answers, so asking under the wrong name shows in the result: 2
    // for getGGtype, 1 for any other method.
    return method == "getGGtype" ? 2 : 1;
  }
  AndroidJavaObject NewObject(const std::string&, const std::vector<JavaArg>&) override {
    return {};
  }
};

class HostContractTest : public ::testing::Test {
 protected:
  // Member initialisers run before the constructor body, so host is already set here although it
  // is declared further down.
  HostContractTest() { engine::SetJavaHost(host); }
  ~HostContractTest() override { engine::SetJavaHost(nullptr); }

  std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
};

TEST_F(HostContractTest, EveryStaticOperationGoesOutUnderItsContractNameWithMatchingArguments) {
  const HostMainActivity main("com.publisher.Main");
  // The order must follow kOperations, because the checks pair call i with row i. A new operation
  // goes in at the same position in both lists.
  const std::vector<std::function<void()>> ops = {
      [&] { main.initSDK("app-1", 2, true); },
      [&] { main.showBanner(); },
      [&] { main.hideBanner(); },
      [&] { main.showInsert(); },
      [&] { main.FullScreenVideo(); },
      [&] { main.showVideo(); },
      [&] { main.hideNative(); },
      [&] { main.showNativeImage_self(); },
      [&] { main.nativeImageBtnClicked_self(); },
      [&] { main.engterGame(); },
      [&] { main.overGame(); },
      [&] { main.enterVivoGameCenter(); },
      [&] { main.more(); },
      [&] { main.yszc(); },
      [&] { main.haoping(); },
      [&] { main.exitGame(); },
      [&] { main.showInsertId("home"); },
      [&] { main.showInsertIdIndex(3); },
      [&] { main.showInsertSzie(7); },
      [&] { main.showNative(10, 20, 30); },
      [&] { main.showNativeImage_selfId("id", "0,0,1,1", "0,0,2,2", 4); },
      [&] { main.onEvent("level_start"); },
      [&] { main.sendAdAction("click"); },
      [&] { main.slts(12, "tip"); },
      [&] { main.androidToast("hello"); },
  };
  for (const auto& op : ops)
    op();

  // One call per operation of the table, in its order: a misspelt name on either side shows.
  ASSERT_EQ(host->calls.size(), host_contract::kOperations.size());
  for (std::size_t i = 0; i < ops.size(); ++i) {
    const auto& call = host->calls[i];
    const host_contract::Operation& op = host_contract::kOperations[i];
    EXPECT_EQ(call.cls, "com.publisher.Main");
    EXPECT_EQ(call.method, op.method);
    // Compares only the number and kinds of the arguments; a few actual values are checked after
    // the loop.
    EXPECT_TRUE(host_contract::ArgsMatch(op, call.args)) << call.method;
  }
  // ToString puts strings in quotes and leaves numbers bare. Index 19 is showNative(10, 20, 30),
  // whose args[2] is 30, and index 23 is slts(12, "tip"), whose args[1] is the tip.
  EXPECT_EQ(host->calls[0].args[0].ToString(), "\"app-1\"");
  EXPECT_EQ(host->calls[19].args[2].ToString(), "30");
  EXPECT_EQ(host->calls[23].args[1].ToString(), "\"tip\"");
}

TEST_F(HostContractTest, DefaultClassIsTheContractsMainActivity) {
  HostMainActivity().showBanner();
  ASSERT_EQ(host->calls.size(), 1u);
  EXPECT_EQ(host->calls[0].cls, host_contract::kHostMainActivity);
}

TEST_F(HostContractTest, ArgsMatchChecksCountAndKinds) {
  // A name that is not in the table gives null, so this must stop the test before the pointer is
  // dereferenced.
  const host_contract::Operation* init = host_contract::FindOperation("initSDK");
  ASSERT_NE(init, nullptr);
  EXPECT_TRUE(host_contract::ArgsMatch(*init, {JavaArg("a"), JavaArg(0), JavaArg(false)}));
  EXPECT_FALSE(host_contract::ArgsMatch(*init, {JavaArg("a"), JavaArg(0)}));
  // The count is right here, but the int and the bool have changed places, so only the kind check
  // can refuse it.
  EXPECT_FALSE(host_contract::ArgsMatch(*init, {JavaArg("a"), JavaArg(false), JavaArg(0)}));
  EXPECT_EQ(host_contract::FindOperation("showInsertSize"), nullptr);  // the host spells it Szie
  EXPECT_EQ(host_contract::FindOperation("getGGtype"), nullptr);       // an activity query
}

TEST_F(HostContractTest, ActivityQueriesAskTheCurrentActivityAndLetGoOfIt) {
  EXPECT_EQ(HostPlayerClass::getGGtype(), 2);
  EXPECT_EQ(HostPlayerClass::getLanguageType(), 1);
  // Each query reads currentActivity again instead of reusing the object from the query before.
  EXPECT_THAT(host->queries, ::testing::ElementsAre(
                                 "com.burrow.HostPlayerClass.currentActivity", "getGGtype",
                                 "com.burrow.HostPlayerClass.currentActivity", "getLanguageType"));
  // Only the recorder's own member still refers to the activity; a handle kept by either query
  // would raise the count to 2.
  EXPECT_EQ(host->activity.use_count(), 1);  // both handles released
}

TEST_F(HostContractTest, NoActivityOrNoHostAnswersZeroWithoutCallingANullObject) {
  host->hasActivity = false;
  engine::LogCapture log;
  // The recorder would have answered 2, so a 0 shows that the null activity was noticed before any
  // call.
  EXPECT_EQ(HostPlayerClass::getGGtype(), 0);
  EXPECT_FALSE(log.Contains("the object is null"));

  // Goes one step further: with no host at all, even the activity lookup has nothing to ask and
  // must come back null.
  engine::SetJavaHost(nullptr);
  EXPECT_EQ(HostPlayerClass::getLanguageType(), 0);
  EXPECT_TRUE(HostPlayerClass::currentActivity().isNull());
}

TEST(HostContractNames, MessagesAreTheHostsSpellings) {
  for (const char* m :
       {"onVideoComplete", "onVideoFailed", "onVideoClose", "onVideoShow", "onBannerClose",
        "enterVivoGameCenterSucccess", "hostExitGame", "onRetrurnBtnStr"}) {
    EXPECT_TRUE(host_contract::IsHostMessage(m)) << m;
  }
  // Names match exactly, so the tidy spelling is refused while the host's "onRetrurnBtnStr" is
  // accepted.
  EXPECT_FALSE(host_contract::IsHostMessage("onReturnBtnStr"));
  EXPECT_EQ(host_contract::kReceiver, "ADManager");
}

}  // namespace
