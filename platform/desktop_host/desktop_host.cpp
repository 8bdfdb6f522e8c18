/*
 * Answers the game's Java bridge calls on a desktop from a small settings record, and passes
 * messages the other way into the running game. Queries start from the default value of the
 * requested Java type, and a few recognised activity and file queries replace it. Static calls are
 * also compared with the host contract and handed to an observer, which is how a simulation hears
 * them. One mutex guards the settings and the observer, and it is released before outside
 * callbacks run, so those callbacks may call the host again.
 */
#include "platform/desktop_host/desktop_host.h"

#include <utility>

#include "engine/android/host_messages.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace {

// The simulated activity (and any object made with `new`): a name and nothing else.
struct DesktopObject : engine::JavaObjectHandle {
  using JavaObjectHandle::JavaObjectHandle;
};

std::string ArgList(const std::vector<engine::JavaArg>& args) {
  std::string out = "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) out += ", ";
    out += args[i].ToString();
  }
  return out + ")";
}

// " -> 0", " -> \"\"", " -> <class>"; nothing for void.
std::string AnswerText(const engine::JavaValue& value) {
  // The bool and int32 overloads are both exact matches, so a true answer prints " -> true" and
  // not " -> 1". An alternative that no overload accepts would stop std::visit from compiling.
  struct Visitor {
    std::string operator()(std::monostate) const { return ""; }
    std::string operator()(std::int32_t n) const { return " -> " + std::to_string(n); }
    std::string operator()(bool b) const { return b ? " -> true" : " -> false"; }
    std::string operator()(const std::string& s) const { return " -> \"" + s + "\""; }
    std::string operator()(const engine::AndroidJavaObject& o) const {
      return " -> " + engine::JavaArg(o).ToString();
    }
  };
  return std::visit(Visitor{}, value);
}

void Note(const std::string& line) {
  engine::Log::Info("DesktopHost: " + line);
}

}  // namespace

// Both handles are made once and never replaced, because Call recognises them by address. The file
// handle exists even when filesDir is empty; Call then simply doesn't hand it out.
DesktopHost::DesktopHost(DesktopHostSettings settings)
    : settings_(std::move(settings)),
      activity_(std::make_shared<DesktopObject>(std::string(host_contract::kHostPlayerClass) +
                                                "$Activity")),
      files_(std::make_shared<DesktopObject>("java.io.File")) {}

// Returns a copy, so the caller never reads guarded fields after the lock is gone.
DesktopHostSettings DesktopHost::settings() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

void DesktopHost::SetGGtype(std::int32_t ggtype) {
  std::lock_guard lock(mutex_);
  settings_.ggtype = ggtype;
}

void DesktopHost::SetLanguageType(std::int32_t languageType) {
  std::lock_guard lock(mutex_);
  settings_.languageType = languageType;
}

// A call that has already copied the previous observer may still run it after this returns.
void DesktopHost::SetStaticCallObserver(StaticCallObserver observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

void DesktopHost::SendToGame(const std::string& objectName, const std::string& method,
                             const std::string& text) const {
  Note("send " + objectName + "." + method + "(\"" + text + "\")");
  // An unknown name only earns a warning; the message is still queued below.
  if (!host_contract::IsHostMessage(method)) {
    engine::Log::Warning("DesktopHost: \"" + method + "\" is not a message the host sends");
  }
  // A message sent without a runtime is lost, not kept for a later one, though its "send" line is
  // already in the log.
  if (!engine::Runtime::HasCurrent()) {
    engine::Log::Warning("DesktopHost: no game running, " + method + " is dropped");
    return;
  }
  engine::Runtime::Current().Service<engine::HostMessages>().Send(objectName, method, text);
}

engine::JavaValue DesktopHost::CallStatic(const std::string& className, const std::string& method,
                                          const std::vector<engine::JavaArg>& args,
                                          engine::JavaType result) {
  const std::string call = className + "." + method + ArgList(args);
  StaticCallObserver observer;
  bool checked = false;
  {
    std::lock_guard lock(mutex_);
    // Copied so it can run after unlocking: std::mutex is not recursive, and an observer that
    // reads settings() would otherwise lock it twice on one thread.
    observer = observer_;
    checked = className == settings_.mainActivityClass;
  }
  // Settings never change a static call's answer, and neither does the observer, whose result is
  // void.
  engine::JavaValue answer = engine::JavaDefault(result);
  Note(call + AnswerText(answer));
  if (checked) {
    const host_contract::Operation* op = host_contract::FindOperation(method);
    if (op == nullptr) {
      engine::Log::Warning("DesktopHost: " + call + " is not a host operation");
    } else if (!host_contract::ArgsMatch(*op, args)) {
      engine::Log::Warning("DesktopHost: " + call + " has the wrong arguments for " +
                           std::string(op->method) + " (expected \"" + std::string(op->args) +
                           "\")");
    }
  }
  if (observer) observer(className, method, args);
  return answer;
}

engine::JavaValue DesktopHost::GetStatic(const std::string& className, const std::string& field,
                                         engine::JavaType type) {
  engine::JavaValue answer = engine::JavaDefault(type);
  // The requested type must be Object too; asking for the same field as another type gets that
  // type's default.
  if (className == host_contract::kHostPlayerClass && field == host_contract::kCurrentActivity &&
      type == engine::JavaType::Object) {
    std::lock_guard lock(mutex_);
    answer = engine::AndroidJavaObject(activity_);
  }
  Note(className + "." + field + AnswerText(answer));
  return answer;
}

engine::JavaValue DesktopHost::Call(const engine::AndroidJavaObject& target,
                                    const std::string& method,
                                    const std::vector<engine::JavaArg>& args,
                                    engine::JavaType result) {
  engine::JavaValue answer = engine::JavaDefault(result);
  {
    std::lock_guard lock(mutex_);
    // Compares handle addresses, not class names, so another object with the activity's class name
    // gets default answers.
    const bool onActivity = target.handle() == activity_.get();
    if (result == engine::JavaType::Int && onActivity) {
      // With ggtype 2, an Int request for "getGGtype" on the activity returns 2 and logs " -> 2";
      // the same method on another object returns the default.
      if (method == host_contract::kGetGGtype) answer = settings_.ggtype;
      if (method == host_contract::kGetLanguageType) answer = settings_.languageType;
    }
    if (result == engine::JavaType::Object && onActivity && method == "getFilesDir" &&
        !settings_.filesDir.empty()) {
      answer = engine::AndroidJavaObject(files_);
    }
    if (result == engine::JavaType::String && target.handle() == files_.get() &&
        method == "getAbsolutePath") {
      answer = settings_.filesDir;
    }
  }
  Note(engine::JavaArg(target).ToString() + "." + method + ArgList(args) + AnswerText(answer));
  // The desktop has one thread for everything: a runnable ("runOnUiThread") runs at once.
  for (const engine::JavaArg& a : args) {
    // Runs after the lock is released, since a runnable may make bridge calls itself. Its log
    // lines therefore follow the line of the call that carried it.
    if (const auto* run = std::get_if<engine::AndroidJavaRunnable>(&a.value())) (*run)();
  }
  return answer;
}

engine::AndroidJavaObject DesktopHost::NewObject(const std::string& className,
                                                 const std::vector<engine::JavaArg>& args) {
  // Gets a fresh handle each time, so it never matches the activity or file handle in Call.
  engine::AndroidJavaObject made(std::make_shared<DesktopObject>(className));
  Note("new " + className + ArgList(args));
  return made;
}

std::shared_ptr<DesktopHost> InstallDesktopHost(DesktopHostSettings settings) {
  auto host = std::make_shared<DesktopHost>(std::move(settings));
  engine::SetJavaHost(host);
  // Read back from the host because the parameter was moved from above.
  const DesktopHostSettings s = host->settings();
  engine::Log::Info("DesktopHost: installed (ggtype " + std::to_string(s.ggtype) +
                    ", language type " + std::to_string(s.languageType) + ")");
  return host;
}
