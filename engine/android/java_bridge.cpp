/*
 * Routes each Java call of the game to the JavaHost registered at that moment and makes the answer
 * fit the type asked for. The Bridge functions build a text of the call for the log, take a shared
 * copy of the host and run the request through Guarded, which turns exceptions and mismatched
 * answers into defaults. The header's templates depend on this, because Unwrap reads the answer
 * with std::get, which throws on another alternative. The host slot is shared by all threads under
 * a mutex.
 */
#include "engine/android/java_bridge.h"

#include <exception>
#include <mutex>
#include <string>
#include <utility>

#include "engine/core/log.h"

namespace engine {
namespace {

struct HostSlot {
  std::mutex mutex;
  std::shared_ptr<JavaHost> host;
};

// Built on first use, so a host can be set even from a static initializer, whatever the order of
// initialization.
HostSlot& Slot() {
  static HostSlot slot;
  return slot;
}

std::string ArgList(const std::vector<JavaArg>& args) {
  std::string out = "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) out += ", ";
    out += args[i].ToString();
  }
  return out + ")";
}

std::string ObjectName(const AndroidJavaObject& object) {
  return object ? "<" + object.className() + ">" : std::string("null");
}

// The numbers are the positions of the alternatives in JavaValue, so a change of their order there
// must be repeated here; the compiler won't notice it.
JavaType TypeOf(const JavaValue& value) {
  switch (value.index()) {
    case 1:
      return JavaType::Int;
    case 2:
      return JavaType::Bool;
    case 3:
      return JavaType::String;
    case 4:
      return JavaType::Object;
    default:
      return JavaType::Void;
  }
}

// Runs one host request; a wrong answer type or an exception reads as the default, so game code
// never sees a value of a type it did not ask for.
template <class Fn>
JavaValue Guarded(const std::string& what, JavaType type, Fn&& fn) {
  JavaValue answer;
  try {
    answer = fn();
  } catch (const std::exception& e) {
    Log::Error("Java bridge: " + what + " failed: " + e.what());
    return JavaDefault(type);
  } catch (...) {
    Log::Error("Java bridge: " + what + " failed: unknown exception");
    return JavaDefault(type);
  }
  // A void call drops whatever the host answered, without a log line.
  if (type == JavaType::Void) return std::monostate{};
  // A host that answers 1 to a bool request gets the line "answered int, expected bool", and the
  // game reads false.
  if (TypeOf(answer) != type) {
    Log::Error("Java bridge: " + what + " answered " + JavaTypeName(TypeOf(answer)) +
               ", expected " + JavaTypeName(type));
    return JavaDefault(type);
  }
  return answer;
}

void LogUnhosted(const std::string& call) {
  Log::Info("Java bridge (no host): " + call);
}

}  // namespace

const std::string& AndroidJavaObject::className() const {
  // The function returns a reference, so the empty name for a null object needs a string that
  // outlives the call.
  static const std::string kNone;
  return handle_ ? handle_->className() : kNone;
}

std::string JavaArg::ToString() const {
  struct Visitor {
    std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
    std::string operator()(std::int32_t n) const { return std::to_string(n); }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(const AndroidJavaObject& o) const { return ObjectName(o); }
    std::string operator()(const AndroidJavaRunnable&) const { return "<runnable>"; }
  };
  return std::visit(Visitor{}, value_);
}

// Each case builds the very alternative that Unwrap reads for the type; a monostate for Int, say,
// would make std::get throw.
JavaValue JavaDefault(JavaType type) {
  switch (type) {
    case JavaType::Void:
      return std::monostate{};
    case JavaType::Int:
      return std::int32_t{0};
    case JavaType::Bool:
      return false;
    case JavaType::String:
      return std::string();
    case JavaType::Object:
      return AndroidJavaObject();
  }
  return std::monostate{};
}

const char* JavaTypeName(JavaType type) {
  switch (type) {
    case JavaType::Void:
      return "void";
    case JavaType::Int:
      return "int";
    case JavaType::Bool:
      return "bool";
    case JavaType::String:
      return "text";
    case JavaType::Object:
      return "object";
  }
  return "?";
}

void SetJavaHost(std::shared_ptr<JavaHost> host) {
  HostSlot& slot = Slot();
  std::lock_guard lock(slot.mutex);
  // Calls already under way keep the previous host alive through their own shared_ptr and finish
  // on it.
  slot.host = std::move(host);
}

std::shared_ptr<JavaHost> GetJavaHost() {
  HostSlot& slot = Slot();
  std::lock_guard lock(slot.mutex);
  return slot.host;
}

namespace detail {

JavaValue BridgeCallStatic(const std::string& className, const std::string& method,
                           std::vector<JavaArg> args, JavaType type) {
  const std::string call = className + "." + method + ArgList(args);
  const std::shared_ptr<JavaHost> host = GetJavaHost();
  // Tested before the null target, so without a host a call on a null object is logged as unhosted
  // and not as a warning.
  if (!host) {
    LogUnhosted(call);
    return JavaDefault(type);
  }
  return Guarded(call, type, [&] { return host->CallStatic(className, method, args, type); });
}

JavaValue BridgeGetStatic(const std::string& className, const std::string& field, JavaType type) {
  const std::string what = className + "." + field;
  const std::shared_ptr<JavaHost> host = GetJavaHost();
  if (!host) {
    LogUnhosted(what);
    return JavaDefault(type);
  }
  return Guarded(what, type, [&] { return host->GetStatic(className, field, type); });
}

JavaValue BridgeCall(const AndroidJavaObject& target, const std::string& method,
                     std::vector<JavaArg> args, JavaType type) {
  const std::string call = ObjectName(target) + "." + method + ArgList(args);
  const std::shared_ptr<JavaHost> host = GetJavaHost();
  if (!host) {
    LogUnhosted(call);
    return JavaDefault(type);
  }
  if (!target) {
    // JNI would crash here; the caller forgot to check an answer that may be null.
    Log::Warning("Java bridge: " + call + ": the object is null");
    return JavaDefault(type);
  }
  return Guarded(call, type, [&] { return host->Call(target, method, args, type); });
}

AndroidJavaObject BridgeNewObject(const std::string& className, std::vector<JavaArg> args) {
  const std::string call = "new " + className + ArgList(args);
  const std::shared_ptr<JavaHost> host = GetJavaHost();
  if (!host) {
    LogUnhosted(call);
    return {};
  }
  JavaValue made = Guarded(call, JavaType::Object,
                           [&]() -> JavaValue { return host->NewObject(className, args); });
  // Can't throw: Guarded was asked for Object, so even a failure arrives as a null
  // AndroidJavaObject.
  return std::get<AndroidJavaObject>(std::move(made));
}

}  // namespace detail

}  // namespace engine
