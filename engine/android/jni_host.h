// The Java bridge over JNI: a JavaHost whose calls reach real Java classes, on a phone (the VM
// that loaded the game's library) or on the desktop (a VM the game starts itself, StartJavaVm).
//
// - Load time (JNI_OnLoad, or StartJavaVm): the VM is kept, the class loader of the bridge's own
//   Java class is captured (a native thread's FindClass only sees the system classes), and the
//   bridge's native methods are registered.
// - Threads: a native thread that calls in is attached once and detached when it ends.
// - Signatures: from the host's table of members (JniMember) when it lists the call, else built
//   from the arguments' kinds and the result asked for; arguments that do not fit the
//   signature stop the call with an error instead of reaching JNI.
// - Every call checks for a pending Java exception, clears it and logs it with the class and
//   member; the game gets the default answer. Objects are global references, released with the
//   last AndroidJavaObject that holds them. Text crosses as UTF-16 (engine/android/utf16.h).
// - Into the game: com.burrow.NativeBridge.sendMessage(objectName, method, text), from any Java
//   thread, goes to the HostMessages sender set with SetMessageSender; a runnable argument
//   becomes a com.burrow.NativeRunnable whose run() calls back into native code.
//
// Sections: names, signatures, the host, load time.
//
//   engine::StartJavaVm({"-Djava.class.path=" + jar}, error);
//   engine::SetJavaHost(std::make_shared<engine::JniHost>(table));
#pragma once

#include <jni.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/android/host_messages.h"
#include "engine/android/java_bridge.h"

namespace engine {

// --- names ---

inline constexpr std::string_view kNativeBridgeClass = "com.burrow.NativeBridge";
inline constexpr std::string_view kNativeRunnableClass = "com.burrow.NativeRunnable";

// "com.burrow.HostMainActivity" -> "com/burrow/HostMainActivity" (JNI's class names).
std::string SlashedName(std::string_view dotted);

// --- signatures ---

// One member with its exact JNI signature: a method ("(I)I"), a constructor ("<init>") or a
// field ("I", "Landroid/app/Activity;"). For calls on an object, `className` is the class that
// declares the method: the entry serves every object that is an instance of it.
struct JniMember {
  std::string className;
  std::string name;
  std::string signature;
};

// A method signature from argument kinds, one letter each (s text, i int, b bool, o object,
// r runnable), and the result: ("sib", Void) -> "(Ljava/lang/String;IZ)V".
std::string JniSignature(std::string_view argKinds, JavaType result);
// The kinds of these arguments, as JniSignature takes them.
std::string ArgKinds(const std::vector<JavaArg>& args);

// --- the host ---

class JniHost final : public JavaHost {
 public:
  explicit JniHost(std::vector<JniMember> members);

  JavaValue CallStatic(const std::string& className, const std::string& method,
                       const std::vector<JavaArg>& args, JavaType result) override;
  JavaValue GetStatic(const std::string& className, const std::string& field,
                      JavaType type) override;
  JavaValue Call(const AndroidJavaObject& target, const std::string& method,
                 const std::vector<JavaArg>& args, JavaType result) override;
  AndroidJavaObject NewObject(const std::string& className,
                              const std::vector<JavaArg>& args) override;

  // The signature a call would use (for the log and the tests).
  std::string StaticSignature(const std::string& className, const std::string& method,
                              const std::vector<JavaArg>& args, JavaType result) const;

 private:
  const JniMember* Find(std::string_view className, std::string_view name) const;

  std::vector<JniMember> members_;
};

// Where messages from Java go (the current runtime's HostMessages::sender()); a default Sender
// drops them with a log line. Thread-safe.
void SetMessageSender(HostMessages::Sender sender);

// --- load time ---

// What JNI_OnLoad does: keeps `vm`, captures the class loader, registers the native methods.
// False (and a log line) when the bridge's Java classes are missing.
bool OnJavaVmLoad(JavaVM* vm);
// The kept VM, or null.
JavaVM* KeptJavaVm();

// Starts a VM in this process with these options ("-Djava.class.path=…", "-Xrs") and runs the
// load step; a VM already running in the process is reused (a process gets one). False with
// the reason in `error` when none can start.
bool StartJavaVm(const std::vector<std::string>& options, std::string& error);

}  // namespace engine
