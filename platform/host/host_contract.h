// The contract with the Android host application, as the game sees it through the engine's Java
// bridge (engine/android/java_bridge.h). The host owns the ad SDK and the store-channel services;
// the game reaches it with static calls on HostMainActivity (no results) and asks the running
// activity, HostPlayerClass.currentActivity, two integer queries. The host answers by sending a
// named message with one text argument to the scene object "ADManager" (delivered by
// engine/android/host_messages.h).
//
// Sections: names (classes, the receiver, messages), the table of static operations (for hosts
// that check what they are asked), the framework calls with their signatures, HostMainActivity,
// HostPlayerClass.
//
//   HostMainActivity(adManager->calssl).showInsertId("home");
//   std::int32_t ggtype = HostPlayerClass::getGGtype();
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/android/java_bridge.h"

namespace host_contract {

// --- names ---

// Fully qualified Java names of the two host classes. The ad manager keeps the first as a
// setting, so a publisher build may point it elsewhere.
inline constexpr std::string_view kHostMainActivity = "com.burrow.HostMainActivity";
inline constexpr std::string_view kHostPlayerClass = "com.burrow.HostPlayerClass";
// Static field of HostPlayerClass holding the running activity.
inline constexpr std::string_view kCurrentActivity = "currentActivity";
// Integer queries on the running activity.
inline constexpr std::string_view kGetGGtype = "getGGtype";
inline constexpr std::string_view kGetLanguageType = "getLanguageType";

// Scene object that receives every host message.
inline constexpr std::string_view kReceiver = "ADManager";

// Messages the host sends (method names on the receiver); the spellings are the host's own.
inline constexpr std::string_view kOnVideoComplete = "onVideoComplete";
inline constexpr std::string_view kOnVideoFailed = "onVideoFailed";
inline constexpr std::string_view kOnVideoClose = "onVideoClose";
inline constexpr std::string_view kOnVideoShow = "onVideoShow";
inline constexpr std::string_view kOnBannerClose = "onBannerClose";
inline constexpr std::string_view kEnterVivoGameCenterSucccess = "enterVivoGameCenterSucccess";
inline constexpr std::string_view kHostExitGame = "hostExitGame";
inline constexpr std::string_view kOnRetrurnBtnStr = "onRetrurnBtnStr";  // native-ad description

inline constexpr std::array<std::string_view, 8> kMessages{
    kOnVideoComplete, kOnVideoFailed,  kOnVideoClose,
    kOnVideoShow,     kOnBannerClose,  kEnterVivoGameCenterSucccess,
    kHostExitGame,    kOnRetrurnBtnStr};

bool IsHostMessage(std::string_view method);

// --- static operations ---

// One static call on HostMainActivity: its method name and its arguments in order, one letter
// each: s text, i 32-bit integer, b boolean.
struct Operation {
  std::string_view method;
  std::string_view args;
};

inline constexpr std::array<Operation, 25> kOperations{{
    {"initSDK", "sib"},  // application id, channel (OPPO 0, HUAWEI 1, VIVO 2), isNewUrl
    {"showBanner", ""},
    {"hideBanner", ""},
    {"showInsert", ""},
    {"FullScreenVideo", ""},
    {"showVideo", ""},
    {"hideNative", ""},
    {"showNativeImage_self", ""},
    {"nativeImageBtnClicked_self", ""},
    {"engterGame", ""},
    {"overGame", ""},
    {"enterVivoGameCenter", ""},
    {"more", ""},
    {"yszc", ""},
    {"haoping", ""},
    {"exitGame", ""},
    {"showInsertId", "s"},
    {"showInsertIdIndex", "i"},
    {"showInsertSzie", "i"},
    {"showNative", "iii"},               // x, y, size
    {"showNativeImage_selfId", "sssi"},  // id, ad rectangle, button rectangle, index
    {"onEvent", "s"},
    {"sendAdAction", "s"},
    {"slts", "is"},  // age, content
    {"androidToast", "s"},
}};

// --- framework calls ---

// Every member the game reaches outside the static operations, with its exact JNI signature
// (a host over JNI resolves these as written; a static operation's signature follows from its
// argument kinds). For a call on an object, `className` is the class that declares the method.
struct FrameworkMember {
  std::string_view className;
  std::string_view name;
  std::string_view signature;
};

inline constexpr std::array<FrameworkMember, 14> kFrameworkMembers{{
    {kHostPlayerClass, kCurrentActivity, "Landroid/app/Activity;"},  // a static field
    {kHostMainActivity, kGetGGtype, "()I"},
    {kHostMainActivity, kGetLanguageType, "()I"},
    // the battery readings
    {"android.content.Context", "getSystemService", "(Ljava/lang/String;)Ljava/lang/Object;"},
    {"android.os.BatteryManager", "getIntProperty", "(I)I"},
    {"android.content.Context", "registerReceiver",
     "(Landroid/content/BroadcastReceiver;Landroid/content/IntentFilter;)Landroid/content/Intent;"},
    {"android.content.IntentFilter", "<init>", "(Ljava/lang/String;)V"},
    {"android.content.Intent", "getIntExtra", "(Ljava/lang/String;I)I"},
    // the toast, made on the interface thread
    {"android.app.Activity", "runOnUiThread", "(Ljava/lang/Runnable;)V"},
    {"android.widget.Toast", "LENGTH_LONG", "I"},  // a static field
    {"android.widget.Toast", "makeText",
     "(Landroid/content/Context;Ljava/lang/CharSequence;I)Landroid/widget/Toast;"},
    {"android.widget.Toast", "show", "()V"},
    // the app's internal storage: the save's folder on a phone
    {"android.content.Context", "getFilesDir", "()Ljava/io/File;"},
    {"java.io.File", "getAbsolutePath", "()Ljava/lang/String;"},
}};

// The static operation named `method`, or none (the activity queries are not static calls).
const Operation* FindOperation(std::string_view method);
// Whether `args` have the kinds the operation lists, in order.
bool ArgsMatch(const Operation& op, const std::vector<engine::JavaArg>& args);

}  // namespace host_contract

// --- HostMainActivity ---

// The static calls of the host's main activity class; each forwards to the bridge at once and
// has no result. Member names are the host's method names.
class HostMainActivity {
 public:
  explicit HostMainActivity(std::string className = std::string(host_contract::kHostMainActivity))
      : class_(std::move(className)) {}

  const std::string& className() const { return class_.className(); }

  void initSDK(const std::string& appId, std::int32_t channel, bool isNewUrl) const;
  void showBanner() const;
  void hideBanner() const;
  void showInsert() const;
  void FullScreenVideo() const;
  void showVideo() const;
  void hideNative() const;
  void showNativeImage_self() const;
  void nativeImageBtnClicked_self() const;
  void engterGame() const;
  void overGame() const;
  void enterVivoGameCenter() const;
  void more() const;
  void yszc() const;
  void haoping() const;
  void exitGame() const;
  void showInsertId(const std::string& id) const;
  void showInsertIdIndex(std::int32_t index) const;
  void showInsertSzie(std::int32_t size) const;
  void showNative(std::int32_t x, std::int32_t y, std::int32_t size) const;
  void showNativeImage_selfId(const std::string& id, const std::string& adRect,
                              const std::string& btnRect, std::int32_t index) const;
  void onEvent(const std::string& str) const;
  void sendAdAction(const std::string& str) const;
  void slts(std::int32_t age, const std::string& content) const;
  void androidToast(const std::string& str) const;

 private:
  engine::AndroidJavaClass class_;
};

// --- HostPlayerClass ---

// The running activity and its two integer queries. Each query opens the class, reads the
// activity, asks it and lets go of both handles before it returns; with no activity (no host,
// or a host that has none) it answers 0.
class HostPlayerClass {
 public:
  static engine::AndroidJavaObject currentActivity();
  static std::int32_t getGGtype();
  static std::int32_t getLanguageType();
  // The app's internal storage (activity.getFilesDir().getAbsolutePath()); empty when the host
  // has none.
  static std::string filesDir();

  HostPlayerClass() = delete;
};
