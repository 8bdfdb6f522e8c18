// The Java bridge: how the game talks to its Android host (static calls on a class, calls on a
// host object, static fields, new host objects). Off Android every call goes to a JavaHost that
// the platform layer registers (the desktop host simulator, a test fake); with none registered a
// call writes one log line and answers 0, false, "" or a null object. A JNI implementation would
// be one more JavaHost.
//
// Sections: host objects (JavaObjectHandle, AndroidJavaObject), arguments and results (JavaArg,
// JavaValue, JavaType), the host (JavaHost, SetJavaHost), classes (AndroidJavaClass), template
// bodies.
//
//   AndroidJavaClass player("com.burrow.HostPlayerClass");
//   AndroidJavaObject activity = player.GetStatic<AndroidJavaObject>("currentActivity");
//   int ggtype = activity.Call<int>("getGGtype");
//
// Only text, 32-bit integers, booleans, host objects and runnables cross the bridge; anything else
// (a double, a 64-bit integer, an enum) fails to compile. Calls may come from any thread; the host
// decides what that means for it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

// --- host objects ---

// The host's side of one Java object. A host derives from it to keep what it needs (a JNI
// global reference, a simulated object); it is released when the last AndroidJavaObject that
// holds it is disposed or destroyed.
class JavaObjectHandle {
 public:
  explicit JavaObjectHandle(std::string className) : class_name_(std::move(className)) {}
  virtual ~JavaObjectHandle() = default;
  JavaObjectHandle(const JavaObjectHandle&) = delete;
  JavaObjectHandle& operator=(const JavaObjectHandle&) = delete;

  const std::string& className() const { return class_name_; }

 private:
  std::string class_name_;
};

// A reference to a host object, or null. Copies share the object.
class AndroidJavaObject {
 public:
  AndroidJavaObject() = default;
  explicit AndroidJavaObject(std::shared_ptr<JavaObjectHandle> handle)
      : handle_(std::move(handle)) {}
  // A new host object of `className` (its constructor with these arguments); null without a host.
  template <class... A>
  explicit AndroidJavaObject(const std::string& className, const A&... args);

  bool isNull() const { return handle_ == nullptr; }
  explicit operator bool() const { return handle_ != nullptr; }
  // The Java class of the object; empty when null.
  const std::string& className() const;
  JavaObjectHandle* handle() const { return handle_.get(); }
  template <class H>
  H* handleAs() const {
    return dynamic_cast<H*>(handle_.get());
  }

  // A call on the object: Call("show"), Call<int>("getIntProperty", 2),
  // Call<AndroidJavaObject>("getSystemService", "batterymanager"). On a null object it writes
  // one log line and answers the default.
  template <class R = void, class... A>
  R Call(const std::string& method, const A&... args) const;

  // Lets go of the object ("released after use"); this copy reads as null afterwards.
  void Dispose() { handle_.reset(); }

  friend bool operator==(const AndroidJavaObject& a, const AndroidJavaObject& b) {
    return a.handle_ == b.handle_;
  }

 private:
  std::shared_ptr<JavaObjectHandle> handle_;
};

// --- arguments and results ---

// A step of native code handed to the host as a java.lang.Runnable ("runOnUiThread"): the host
// runs it on a thread of its choosing (the Android interface thread), at most once.
class AndroidJavaRunnable {
 public:
  AndroidJavaRunnable() = default;
  explicit AndroidJavaRunnable(std::function<void()> run)
      : run_(std::make_shared<std::function<void()>>(std::move(run))) {}

  explicit operator bool() const { return run_ != nullptr && *run_; }
  // Runs the step; an empty runnable does nothing.
  void operator()() const {
    if (*this) (*run_)();
  }

 private:
  std::shared_ptr<std::function<void()>> run_;
};

class JavaArg {
 public:
  using Value =
      std::variant<std::string, std::int32_t, bool, AndroidJavaObject, AndroidJavaRunnable>;

  JavaArg(std::string text) : value_(std::move(text)) {}                           // NOLINT
  JavaArg(std::string_view text) : value_(std::string(text)) {}                    // NOLINT
  JavaArg(const char* text) : value_(std::string(text != nullptr ? text : "")) {}  // NOLINT
  JavaArg(std::int32_t number) : value_(number) {}                                 // NOLINT
  JavaArg(bool flag) : value_(flag) {}                                             // NOLINT
  JavaArg(AndroidJavaObject object) : value_(std::move(object)) {}                 // NOLINT
  JavaArg(std::nullptr_t) : value_(AndroidJavaObject()) {}      // NOLINT: null object
  JavaArg(AndroidJavaRunnable run) : value_(std::move(run)) {}  // NOLINT
  // Nothing else crosses the bridge: cast to int32 (enums, sizes) or format as text first.
  template <class T>
  JavaArg(T) = delete;

  const Value& value() const { return value_; }
  // As the log lines show it: "text" quoted, numbers, true/false, <class>, null or <runnable>.
  std::string ToString() const;

 private:
  Value value_;
};

enum class JavaType { Void, Int, Bool, String, Object };

// A host's answer. The alternative must match the JavaType asked for (monostate for Void).
using JavaValue = std::variant<std::monostate, std::int32_t, bool, std::string, AndroidJavaObject>;

const char* JavaTypeName(JavaType type);
// The answer when there is none: nothing, 0, false, "" or a null object.
JavaValue JavaDefault(JavaType type);

// --- the host ---

// Serves every bridge call off Android. Answers of the wrong type are logged and read as the
// default; exceptions are logged and read as the default.
class JavaHost {
 public:
  virtual ~JavaHost() = default;

  virtual JavaValue CallStatic(const std::string& className, const std::string& method,
                               const std::vector<JavaArg>& args, JavaType result) = 0;
  virtual JavaValue GetStatic(const std::string& className, const std::string& field,
                              JavaType type) = 0;
  // `target` is never null: calls on a null object stop in the bridge.
  virtual JavaValue Call(const AndroidJavaObject& target, const std::string& method,
                         const std::vector<JavaArg>& args, JavaType result) = 0;
  virtual AndroidJavaObject NewObject(const std::string& className,
                                      const std::vector<JavaArg>& args) = 0;
};

// Process-wide, like the JNI environment it stands for; none (the default) means "log and
// answer defaults". Thread-safe.
void SetJavaHost(std::shared_ptr<JavaHost> host);
std::shared_ptr<JavaHost> GetJavaHost();

// --- classes ---

class AndroidJavaClass {
 public:
  explicit AndroidJavaClass(std::string className) : class_name_(std::move(className)) {}

  const std::string& className() const { return class_name_; }

  // CallStatic("showBanner"), CallStatic("initSDK", appId, 1, false),
  // CallStatic<int>(...), <bool>, <std::string>, <AndroidJavaObject>.
  template <class R = void, class... A>
  R CallStatic(const std::string& method, const A&... args) const;
  template <class T>
  T GetStatic(const std::string& field) const;

  // Lets go of the class ("released after use"); nothing is held off Android.
  void Dispose() {}

 private:
  std::string class_name_;
};

// --- template bodies ---

namespace detail {

template <class R>
concept JavaResult =
    std::is_void_v<R> || std::is_same_v<R, std::int32_t> || std::is_same_v<R, bool> ||
    std::is_same_v<R, std::string> || std::is_same_v<R, AndroidJavaObject>;

template <class R>
constexpr JavaType JavaTypeOf() {
  if constexpr (std::is_void_v<R>) {
    return JavaType::Void;
  } else if constexpr (std::is_same_v<R, std::int32_t>) {
    return JavaType::Int;
  } else if constexpr (std::is_same_v<R, bool>) {
    return JavaType::Bool;
  } else if constexpr (std::is_same_v<R, std::string>) {
    return JavaType::String;
  } else {
    return JavaType::Object;
  }
}

// The answers below always hold the alternative of `type` (checked and defaulted in the .cpp).
JavaValue BridgeCallStatic(const std::string& className, const std::string& method,
                           std::vector<JavaArg> args, JavaType type);
JavaValue BridgeGetStatic(const std::string& className, const std::string& field, JavaType type);
JavaValue BridgeCall(const AndroidJavaObject& target, const std::string& method,
                     std::vector<JavaArg> args, JavaType type);
AndroidJavaObject BridgeNewObject(const std::string& className, std::vector<JavaArg> args);

template <class R>
R Unwrap(JavaValue value) {
  if constexpr (std::is_void_v<R>) {
    return;
  } else {
    return std::get<R>(std::move(value));
  }
}

}  // namespace detail

template <class... A>
AndroidJavaObject::AndroidJavaObject(const std::string& className, const A&... args)
    : AndroidJavaObject(detail::BridgeNewObject(className, {JavaArg(args)...})) {}

template <class R, class... A>
R AndroidJavaObject::Call(const std::string& method, const A&... args) const {
  static_assert(detail::JavaResult<R>, "a bridge call answers void, int, bool, text or an object");
  return detail::Unwrap<R>(
      detail::BridgeCall(*this, method, {JavaArg(args)...}, detail::JavaTypeOf<R>()));
}

template <class R, class... A>
R AndroidJavaClass::CallStatic(const std::string& method, const A&... args) const {
  static_assert(detail::JavaResult<R>, "a bridge call answers void, int, bool, text or an object");
  return detail::Unwrap<R>(
      detail::BridgeCallStatic(class_name_, method, {JavaArg(args)...}, detail::JavaTypeOf<R>()));
}

template <class T>
T AndroidJavaClass::GetStatic(const std::string& field) const {
  static_assert(detail::JavaResult<T> && !std::is_void_v<T>,
                "a static field is an int, a bool, text or an object");
  return detail::Unwrap<T>(detail::BridgeGetStatic(class_name_, field, detail::JavaTypeOf<T>()));
}

}  // namespace engine
