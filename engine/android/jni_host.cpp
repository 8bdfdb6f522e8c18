// Sections: the VM and threads, text, exceptions, classes and members, arguments, answers,
// native methods, JniHost, load time.
#include "engine/android/jni_host.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

#include "engine/android/utf16.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// --- the VM and threads ---

struct VmState {
  // Atomic because Env reads it on any thread without the mutex. Null until OnJavaVmLoad stores
  // it; host calls before that log an error and answer defaults.
  std::atomic<JavaVM*> vm{nullptr};
  std::mutex mutex;          // guards everything below
  jobject loader = nullptr;  // global ref: the class loader of the bridge's classes
  // ClassLoader.loadClass, called on the loader above. It must be set before the loader is, since
  // LoadClass uses it as soon as the loader is not null.
  jmethodID loadClass = nullptr;
  jmethodID getName = nullptr;                      // Class.getName
  // Local references would die with the call that made them and count on one thread only. Entries
  // are not removed, so a jclass handed out stays usable after the mutex is released.
  std::unordered_map<std::string, jclass> classes;  // dotted name -> global ref
  std::map<std::string, jmethodID> methods;         // "S|class|name|sig" -> id
  std::map<std::string, jfieldID> fields;
  // A default sender until SetMessageSender is called; messages from Java are dropped up to then.
  HostMessages::Sender sender;
  // Counts up and is not reset, so a Java object that was already run can't hit the step of a
  // later one.
  std::int64_t nextToken = 1;
  std::unordered_map<std::int64_t, AndroidJavaRunnable> runnables;  // waiting to run
};

VmState& Vm() {
  static VmState* state = new VmState;  // never destroyed: Java threads may call in at exit
  return *state;
}

// A native thread attached by us is detached when it ends (the VM would otherwise wait for it
// and keep its Java peer).
struct ThreadAttachment {
  // Set by Env only after it attached the thread itself. A thread the VM already knew, such as one
  // started by Java, keeps null here and is not detached.
  JavaVM* vm = nullptr;
  ~ThreadAttachment() {
    if (vm != nullptr) vm->DetachCurrentThread();
  }
};
thread_local ThreadAttachment tAttachment;

// Gives the JNIEnv of the calling thread, attaching the thread first if the VM does not know it;
// null when no VM is kept or attaching fails. A JNIEnv is valid on its own thread only, so ask
// again on each thread and don't store the result.
JNIEnv* Env() {
  JavaVM* vm = Vm().vm.load();
  if (vm == nullptr) return nullptr;
  void* env = nullptr;
  const jint got = vm->GetEnv(&env, JNI_VERSION_1_6);
  if (got == JNI_OK) return static_cast<JNIEnv*>(env);
  // Attaching helps a detached thread only; another answer, such as an unsupported version, is
  // final.
  if (got != JNI_EDETACHED) return nullptr;
  JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("burrow-native"), nullptr};
  if (vm->AttachCurrentThread(&env, &args) != JNI_OK) return nullptr;
  tAttachment.vm = vm;
  return static_cast<JNIEnv*>(env);
}

// Local references of one call, freed together.
class LocalFrame {
 public:
  // Asks for room for 32 local references. An attached native thread does not return to Java after
  // a call, so without a frame its references would pile up until it is detached. On failure no
  // frame was pushed and an OutOfMemoryError is pending; ok_ then keeps the destructor from
  // popping a frame that belongs to an outer caller.
  explicit LocalFrame(JNIEnv* env) : env_(env), ok_(env->PushLocalFrame(32) == 0) {}
  ~LocalFrame() {
    // Null means no reference is carried over into the outer frame, so results must leave as
    // copied values or global references.
    if (ok_) env_->PopLocalFrame(nullptr);
  }
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;
  bool ok() const { return ok_; }

 private:
  JNIEnv* env_;
  bool ok_;
};

// --- text ---

jstring ToJava(JNIEnv* env, const std::string& text) {
  // NewStringUTF expects modified UTF-8, which writes characters beyond U+FFFF differently from
  // standard UTF-8. UTF-16 avoids that: U+1F600 is the two units D83D DE00, so the length passed
  // for it is 2.
  const std::u16string u = Utf8ToUtf16(text);
  static_assert(sizeof(jchar) == sizeof(char16_t));
  return env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
}

std::string FromJava(JNIEnv* env, jstring s) {
  // Null and empty text look the same to the callers.
  if (s == nullptr) return {};
  const jsize n = env->GetStringLength(s);
  std::u16string u(static_cast<std::size_t>(n), u'\0');
  // Copies into our own buffer, so there is nothing to release afterwards, unlike with
  // GetStringChars.
  env->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(u.data()));
  return Utf16ToUtf8(u);
}

// --- exceptions ---

// Clears a pending exception and says what it was ("java.lang.IllegalStateException: why").
std::optional<std::string> TakeException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return std::nullopt;
  jthrowable thrown = env->ExceptionOccurred();
  // Must come before the lookups below: JNI allows few functions while an exception is pending,
  // and FindClass and GetMethodID are not among them. The local reference in thrown outlives the
  // clearing.
  env->ExceptionClear();
  // Remains the answer when toString can't be found or throws.
  std::string what = "an exception";
  jclass throwable = env->FindClass("java/lang/Throwable");
  if (throwable != nullptr) {
    jmethodID toString = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
    if (toString != nullptr) {
      auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
      if (!env->ExceptionCheck()) what = FromJava(env, text);
      env->DeleteLocalRef(text);
    }
    env->DeleteLocalRef(throwable);
  }
  env->ExceptionClear();  // toString itself may throw
  env->DeleteLocalRef(thrown);
  return what;
}

// True when nothing was pending; otherwise logs "JNI: <where> threw <what>" and clears it.
bool Checked(JNIEnv* env, const std::string& where) {
  const std::optional<std::string> thrown = TakeException(env);
  if (!thrown) return true;
  Log::Error("JNI: " + where + " threw " + *thrown);
  return false;
}

// --- classes and members ---

// A class by its dotted name through the captured loader (FindClass before it is captured).
// Returns a global reference owned by the cache, or null with the exception left pending.
jclass LoadClass(JNIEnv* env, const std::string& dotted) {
  VmState& s = Vm();
  {
    std::lock_guard lock(s.mutex);
    if (auto it = s.classes.find(dotted); it != s.classes.end()) return it->second;
  }
  // The mutex is not held during the JNI calls below. A class loader is Java code and may come
  // back into native code that takes this mutex, which is not recursive.
  jclass local = nullptr;
  jobject loader = nullptr;
  jmethodID loadClass = nullptr;
  {
    std::lock_guard lock(s.mutex);
    loader = s.loader;
    loadClass = s.loadClass;
  }
  // The two ways want different spellings: loadClass takes "a.b.C", FindClass takes "a/b/C".
  if (loader != nullptr) {
    jstring name = ToJava(env, dotted);
    local = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
    env->DeleteLocalRef(name);
  } else {
    local = env->FindClass(SlashedName(dotted).c_str());
  }
  if (local == nullptr || env->ExceptionCheck()) return nullptr;
  auto global = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  std::lock_guard lock(s.mutex);
  // Two threads may have loaded the class at the same time. The first entry stays; the later
  // thread gives up its own global reference and returns the cached one.
  auto [it, added] = s.classes.emplace(dotted, global);
  if (!added) env->DeleteGlobalRef(global);
  return it->second;
}

jmethodID MethodId(JNIEnv* env, jclass cls, const std::string& className, bool isStatic,
                   const std::string& name, const std::string& sig) {
  VmState& s = Vm();
  // Name and signature together keep overloads apart, and the first letter keeps static and
  // instance lookups apart. A static show(int) of a.B gets "S|a.B|show|(I)V".
  const std::string key = (isStatic ? "S|" : "I|") + className + "|" + name + "|" + sig;
  {
    std::lock_guard lock(s.mutex);
    if (auto it = s.methods.find(key); it != s.methods.end()) return it->second;
  }
  // Done without the lock, since looking up a member may run the static initializer of the class.
  jmethodID id = isStatic ? env->GetStaticMethodID(cls, name.c_str(), sig.c_str())
                          : env->GetMethodID(cls, name.c_str(), sig.c_str());
  // A failure is not cached, and its exception stays pending for the caller's Checked to log and
  // clear.
  if (id == nullptr) return nullptr;
  std::lock_guard lock(s.mutex);
  // If another thread stored the id meanwhile, emplace changes nothing.
  s.methods.emplace(key, id);
  return id;
}

jfieldID StaticFieldId(JNIEnv* env, jclass cls, const std::string& className,
                       const std::string& name, const std::string& sig) {
  VmState& s = Vm();
  const std::string key = className + "|" + name + "|" + sig;
  {
    std::lock_guard lock(s.mutex);
    if (auto it = s.fields.find(key); it != s.fields.end()) return it->second;
  }
  // Works as MethodId does: looked up outside the lock, cached on success, and on failure null
  // with the exception left pending.
  jfieldID id = env->GetStaticFieldID(cls, name.c_str(), sig.c_str());
  if (id == nullptr) return nullptr;
  std::lock_guard lock(s.mutex);
  s.fields.emplace(key, id);
  return id;
}

// The parameter types of a method signature, one descriptor each; none when it is malformed.
std::optional<std::vector<std::string>> ParamTypes(std::string_view sig, std::string& ret) {
  // "(Ljava/lang/String;[IZ)V" gives the parameters "Ljava/lang/String;", "[I" and "Z", and ret
  // becomes "V". ret is written on success only.
  if (sig.empty() || sig[0] != '(') return std::nullopt;
  std::vector<std::string> params;
  std::size_t i = 1;
  auto one = [&sig](std::size_t& at) -> std::optional<std::string> {
    const std::size_t from = at;
    // Brackets belong to the type behind them, so "[[I" is one descriptor. A bracket with nothing
    // behind it is malformed.
    while (at < sig.size() && sig[at] == '[')
      ++at;
    if (at >= sig.size()) return std::nullopt;
    if (sig[at] == 'L') {
      const std::size_t end = sig.find(';', at);
      if (end == std::string_view::npos) return std::nullopt;
      at = end + 1;
    } else {
      // The letter itself is not checked here; Fits refuses parameter types it can't fill, and
      // Invoke refuses return types it can't carry.
      ++at;
    }
    return std::string(sig.substr(from, at - from));
  };
  while (i < sig.size() && sig[i] != ')') {
    std::optional<std::string> p = one(i);
    if (!p) return std::nullopt;
    params.push_back(std::move(*p));
  }
  if (i >= sig.size()) return std::nullopt;
  ++i;
  std::optional<std::string> r = one(i);
  // Exactly one return type must end the text: both "()" and "()II" are refused.
  if (!r || i != sig.size()) return std::nullopt;
  ret = std::move(*r);
  return params;
}

// --- arguments ---

// A host object: a global reference, released with the last AndroidJavaObject.
struct JniObject final : JavaObjectHandle {
  // Takes over ref, which must be a global reference of its own because the destructor deletes it.
  JniObject(std::string className, jobject ref)
      : JavaObjectHandle(std::move(className)), ref(ref) {}
  ~JniObject() override {
    // The last holder may let go on a thread the VM does not know; Env then attaches that thread
    // so the reference can be deleted.
    if (JNIEnv* env = Env(); env != nullptr) env->DeleteGlobalRef(ref);
  }
  JniObject(const JniObject&) = delete;
  JniObject& operator=(const JniObject&) = delete;
  jobject ref;
};

jobject RefOf(const AndroidJavaObject& o) {
  // Null both for a null object and for an object of another host. Fits tells the two apart, so
  // arguments must pass it before ToJniArgs turns them into references.
  auto* h = o.handleAs<JniObject>();
  return h != nullptr ? h->ref : nullptr;
}

// Whether an argument of this kind may stand for a parameter of type `type`.
bool Fits(const JavaArg& arg, const std::string& type) {
  const JavaArg::Value& v = arg.value();
  // The VM reads a jvalue by the declared parameter type and converts nothing, so the match must
  // be exact. An int fits "I" but neither "J" nor "Ljava/lang/Object;", as nothing is boxed.
  if (type == "I") return std::holds_alternative<std::int32_t>(v);
  if (type == "Z") return std::holds_alternative<bool>(v);
  // Only reference types go on from here; for J, F, D and the like there is no argument kind.
  if (type.empty() || (type[0] != 'L' && type[0] != '[')) return false;
  if (std::holds_alternative<std::string>(v)) {
    return type == "Ljava/lang/String;" || type == "Ljava/lang/CharSequence;" ||
           type == "Ljava/lang/Object;";
  }
  if (std::holds_alternative<AndroidJavaRunnable>(v)) {
    return type == "Ljava/lang/Runnable;" || type == "Ljava/lang/Object;";
  }
  if (const auto* o = std::get_if<AndroidJavaObject>(&v)) {
    // JNI does not check an object's class against the parameter: a desktop host (or a test
    // fake) object would be a wild pointer, so only this host's objects and null pass.
    return o->isNull() || o->handleAs<JniObject>() != nullptr;
  }
  return false;
}

jobject NewRunnable(JNIEnv* env, const AndroidJavaRunnable& run) {
  // The Java object carries just a number. The native step waits in runnables under that token
  // until NativeRun takes it out. Null means failure, with the exception left pending.
  jclass cls = LoadClass(env, std::string(kNativeRunnableClass));
  if (cls == nullptr) return nullptr;
  jmethodID init = MethodId(env, cls, std::string(kNativeRunnableClass), false, "<init>", "(J)V");
  if (init == nullptr) return nullptr;
  std::int64_t token = 0;
  {
    VmState& s = Vm();
    std::lock_guard lock(s.mutex);
    token = s.nextToken++;
    // Stored before the constructor is called, so the token is known from the moment Java holds
    // it. If the constructor fails, the entry is taken out again below.
    s.runnables.emplace(token, run);
  }
  jobject made = env->NewObject(cls, init, static_cast<jlong>(token));
  if (made == nullptr) {
    std::lock_guard lock(Vm().mutex);
    Vm().runnables.erase(token);
  }
  return made;
}

// JNI values for the arguments (local references live in the caller's frame); none when an
// argument can't be made (the exception is left pending).
std::optional<std::vector<jvalue>> ToJniArgs(JNIEnv* env, const std::vector<JavaArg>& args) {
  std::vector<jvalue> out(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    const JavaArg::Value& v = args[i].value();
    if (const auto* s = std::get_if<std::string>(&v)) {
      out[i].l = ToJava(env, *s);
      // A null here comes with a pending exception, so no further argument may be made until the
      // caller has cleared it.
      if (out[i].l == nullptr) return std::nullopt;
    } else if (const auto* n = std::get_if<std::int32_t>(&v)) {
      out[i].i = *n;
    } else if (const auto* b = std::get_if<bool>(&v)) {
      out[i].z = *b ? JNI_TRUE : JNI_FALSE;
    } else if (const auto* o = std::get_if<AndroidJavaObject>(&v)) {
      // Null is a proper argument here, not a failure. The global reference is only borrowed; the
      // caller's args keep the object alive during the call.
      out[i].l = RefOf(*o);
    } else if (const auto* r = std::get_if<AndroidJavaRunnable>(&v)) {
      out[i].l = NewRunnable(env, *r);
      if (out[i].l == nullptr) return std::nullopt;
    }
  }
  return out;
}

// --- answers ---

// Whether a member of this type can answer `type`.
bool Answers(const std::string& ret, JavaType type) {
  switch (type) {
    case JavaType::Void:
      return true;  // the answer is dropped
    case JavaType::Int:
      return ret == "I";
    case JavaType::Bool:
      return ret == "Z";
    case JavaType::String:
      // The two wider types pass because FromObject can turn whatever object arrives into text.
      return ret == "Ljava/lang/String;" || ret == "Ljava/lang/CharSequence;" ||
             ret == "Ljava/lang/Object;";
    case JavaType::Object:
      // An array counts as an object; an int[] comes back as a handle whose class name is "[I".
      return !ret.empty() && (ret[0] == 'L' || ret[0] == '[');
  }
  return false;
}

AndroidJavaObject Wrap(JNIEnv* env, jobject local) {
  if (local == nullptr) return {};
  jclass cls = env->GetObjectClass(local);
  // Class.getName gives the dotted form, the same spelling that LoadClass and the cache keys use.
  auto name = static_cast<jstring>(env->CallObjectMethod(cls, Vm().getName));
  std::string className = env->ExceptionCheck() ? std::string("?") : FromJava(env, name);
  // A failed name does not lose the object: it is kept under "?".
  env->ExceptionClear();
  // The local reference ends with the caller's frame, so the handle gets a global one, which
  // JniObject deletes.
  jobject global = env->NewGlobalRef(local);
  return AndroidJavaObject(std::make_shared<JniObject>(std::move(className), global));
}

// An object answer as the type asked for: text or an object.
JavaValue FromObject(JNIEnv* env, jobject local, JavaType type) {
  if (type == JavaType::Object) return Wrap(env, local);
  if (local == nullptr) return std::string();
  jclass stringClass = env->FindClass("java/lang/String");
  // A member declared as CharSequence or Object may still hold a real String, and only then is the
  // cast to jstring valid. Others go through their toString, so a StringBuilder with "ab" reads as
  // "ab".
  const bool isString = env->IsInstanceOf(local, stringClass) == JNI_TRUE;
  if (isString) return FromJava(env, static_cast<jstring>(local));
  jclass object = env->FindClass("java/lang/Object");
  jmethodID toString = env->GetMethodID(object, "toString", "()Ljava/lang/String;");
  // When toString throws, the call gives null and this reads as "". The exception stays pending,
  // and the caller's Checked then swaps the answer for the default.
  return FromJava(env, static_cast<jstring>(env->CallObjectMethod(local, toString)));
}

char ReturnKind(const std::string& ret) {
  // Folds the type into one letter for the switches: "I" gives I, while "[I" and
  // "Ljava/lang/String;" both give L.
  return ret.empty() ? 'V' : (ret[0] == '[' ? 'L' : ret[0]);
}

// --- native methods ---

void JNICALL NativeSendMessage(JNIEnv* env, jclass /*cls*/, jstring objectName, jstring method,
                               jstring text) {
  std::string o = FromJava(env, objectName);
  std::string m = FromJava(env, method);
  std::string t = FromJava(env, text);
  HostMessages::Sender sender;
  {
    // The sender is copied and used after unlocking, so the queue's mutex is not taken while this
    // one is held. Java threads do no more than queue here; the handlers run later in the input
    // step.
    std::lock_guard lock(Vm().mutex);
    sender = Vm().sender;
  }
  sender.Send(std::move(o), std::move(m), std::move(t));  // a default sender drops it
}

void JNICALL NativeRun(JNIEnv* /*env*/, jclass /*cls*/, jlong token) {
  AndroidJavaRunnable run;
  {
    VmState& s = Vm();
    std::lock_guard lock(s.mutex);
    auto it = s.runnables.find(static_cast<std::int64_t>(token));
    if (it == s.runnables.end()) return;  // ran before
    // Taking the entry out under the lock lets the step run once at most, even if two threads run
    // the same Java object. It is called after unlocking because it may use the bridge and need
    // this mutex itself.
    run = std::move(it->second);
    s.runnables.erase(it);
  }
  // A C++ exception must not leave a native method, as it would unwind into the frames of the VM.
  try {
    run();
  } catch (const std::exception& e) {
    Log::Error(std::string("JNI: a native runnable failed: ") + e.what());
  } catch (...) {
    Log::Error("JNI: a native runnable failed");
  }
}

bool RegisterNative(JNIEnv* env, std::string_view className, const char* name, const char* sig,
                    void* fn) {
  jclass cls = LoadClass(env, std::string(className));
  if (cls == nullptr) {
    Checked(env, "loading " + std::string(className));
    return false;
  }
  // Name and signature must match a native method declared by the Java class; if not,
  // RegisterNatives throws NoSuchMethodError, which Checked logs and turns into false.
  const JNINativeMethod method{const_cast<char*>(name), const_cast<char*>(sig), fn};
  env->RegisterNatives(cls, &method, 1);
  return Checked(env, "registering " + std::string(className) + "." + name);
}

}  // namespace

// --- names and signatures ---

std::string SlashedName(std::string_view dotted) {
  std::string out(dotted);
  for (char& c : out) {
    // Only dots change, so a nested class must come with its dollar sign: "a.B$C" gives "a/B$C".
    if (c == '.') c = '/';
  }
  return out;
}

std::string JniSignature(std::string_view argKinds, JavaType result) {
  // The kinds "sib" with the result Void give "(Ljava/lang/String;IZ)V".
  std::string sig = "(";
  for (const char k : argKinds) {
    switch (k) {
      case 's':
        sig += "Ljava/lang/String;";
        break;
      case 'i':
        sig += 'I';
        break;
      case 'b':
        sig += 'Z';
        break;
      case 'r':
        sig += "Ljava/lang/Runnable;";
        break;
      // The kind does not tell an object's class, so plain Object is assumed, as it is for an
      // object result below. JNI looks signatures up exactly, so a method declared with a narrower
      // type needs an entry in the member table.
      default:
        sig += "Ljava/lang/Object;";
        break;
    }
  }
  sig += ')';
  switch (result) {
    case JavaType::Void:
      return sig + "V";
    case JavaType::Int:
      return sig + "I";
    case JavaType::Bool:
      return sig + "Z";
    case JavaType::String:
      return sig + "Ljava/lang/String;";
    case JavaType::Object:
      return sig + "Ljava/lang/Object;";
  }
  return sig + "V";
}

std::string ArgKinds(const std::vector<JavaArg>& args) {
  // One letter per argument, in the alphabet JniSignature reads: a text, the number 2 and a null
  // object give "sio".
  std::string kinds;
  for (const JavaArg& a : args) {
    const JavaArg::Value& v = a.value();
    if (std::holds_alternative<std::string>(v)) {
      kinds += 's';
    } else if (std::holds_alternative<std::int32_t>(v)) {
      kinds += 'i';
    } else if (std::holds_alternative<bool>(v)) {
      kinds += 'b';
    } else if (std::holds_alternative<AndroidJavaRunnable>(v)) {
      kinds += 'r';
    } else {
      kinds += 'o';
    }
  }
  return kinds;
}

void SetMessageSender(HostMessages::Sender sender) {
  std::lock_guard lock(Vm().mutex);
  Vm().sender = std::move(sender);
}

JavaVM* KeptJavaVm() {
  return Vm().vm.load();
}

// --- JniHost ---

namespace {

// One call of a method, after the class and its id are known.
JavaValue Invoke(JNIEnv* env, const std::string& where, jclass cls, jobject target, jmethodID id,
                 const std::string& sig, const std::vector<JavaArg>& args, JavaType type) {
  std::string ret;
  const std::optional<std::vector<std::string>> params = ParamTypes(sig, ret);
  // The calls below read the value array by the method's declared types and check nothing, so a
  // wrong count or kind would make the VM read memory that is no such value. Count and kinds are
  // therefore tested before a single value is made.
  if (!params || params->size() != args.size()) {
    Log::Error("JNI: " + where + ": " + std::to_string(args.size()) +
               " arguments for the signature " + sig);
    return JavaDefault(type);
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!Fits(args[i], (*params)[i])) {
      Log::Error("JNI: " + where + ": argument " + std::to_string(i + 1) + " (" +
                 args[i].ToString() + ") does not fit " + (*params)[i]);
      return JavaDefault(type);
    }
  }
  // Tested before the call, so a method whose answer can't be used does not run and has no side
  // effects.
  if (!Answers(ret, type)) {
    Log::Error("JNI: " + where + " answers " + ret + ", not " + JavaTypeName(type));
    return JavaDefault(type);
  }
  std::optional<std::vector<jvalue>> values = ToJniArgs(env, args);
  if (!values) {
    Checked(env, where + " (its arguments)");
    return JavaDefault(type);
  }
  const jvalue* a = values->data();
  JavaValue answer = JavaDefault(type);
  // A null target marks a static call. JniHost::Call turns away null references before it gets
  // here, so an instance call can't be taken for one.
  const bool isStatic = target == nullptr;
  switch (ReturnKind(ret)) {
    case 'V':
      isStatic ? env->CallStaticVoidMethodA(cls, id, a) : env->CallVoidMethodA(target, id, a);
      break;
    case 'I': {
      const jint n =
          isStatic ? env->CallStaticIntMethodA(cls, id, a) : env->CallIntMethodA(target, id, a);
      // For a void request the method still runs, but its number is dropped and answer stays the
      // monostate.
      if (type == JavaType::Int) answer = static_cast<std::int32_t>(n);
      break;
    }
    case 'Z': {
      const jboolean z = isStatic ? env->CallStaticBooleanMethodA(cls, id, a)
                                  : env->CallBooleanMethodA(target, id, a);
      if (type == JavaType::Bool) answer = z == JNI_TRUE;
      break;
    }
    case 'L': {
      jobject o = isStatic ? env->CallStaticObjectMethodA(cls, id, a)
                           : env->CallObjectMethodA(target, id, a);
      // With an exception pending, the JNI calls inside FromObject are not allowed; the check
      // after the switch deals with it.
      if (!env->ExceptionCheck() && type != JavaType::Void) answer = FromObject(env, o, type);
      break;
    }
    // Only a void request gets this far with such a type, because Answers refused it for the
    // others. The method is not called.
    default:  // long, float, double, char, byte, short: not bridge types
      Log::Error("JNI: " + where + " answers " + ret + ", which the bridge does not carry");
      return JavaDefault(type);
  }
  // Covers the method's own exception as well as one thrown by toString in FromObject; either way
  // the answer is discarded.
  if (!Checked(env, where)) return JavaDefault(type);
  return answer;
}

}  // namespace

JniHost::JniHost(std::vector<JniMember> members) : members_(std::move(members)) {}

const JniMember* JniHost::Find(std::string_view className, std::string_view name) const {
  // The first match wins, so the order of the table counts. An entry with an empty class name
  // serves any class.
  for (const JniMember& m : members_) {
    if (m.name == name && (m.className.empty() || m.className == className)) return &m;
  }
  return nullptr;
}

std::string JniHost::StaticSignature(const std::string& className, const std::string& method,
                                     const std::vector<JavaArg>& args, JavaType result) const {
  // The table goes before the guess from the arguments. NewObject uses this too, under the name
  // "<init>".
  if (const JniMember* m = Find(className, method)) return m->signature;
  return JniSignature(ArgKinds(args), result);
}

JavaValue JniHost::CallStatic(const std::string& className, const std::string& method,
                              const std::vector<JavaArg>& args, JavaType result) {
  JNIEnv* env = Env();
  // Worked out before the VM test so that the error line can name the full signature.
  const std::string sig = StaticSignature(className, method, args, result);
  const std::string where = className + "." + method + sig;
  if (env == nullptr) {
    Log::Error("JNI: no Java VM for " + where);
    return JavaDefault(result);
  }
  LocalFrame frame(env);
  // The comma drops the result of Checked, which is called here to log and clear the pending
  // exception. Left pending, it would upset the next JNI call on this thread.
  if (!frame.ok()) return Checked(env, where), JavaDefault(result);
  jclass cls = LoadClass(env, className);
  if (cls == nullptr) return Checked(env, where), JavaDefault(result);
  jmethodID id = MethodId(env, cls, className, true, method, sig);
  if (id == nullptr) return Checked(env, where), JavaDefault(result);
  return Invoke(env, where, cls, nullptr, id, sig, args, result);
}

JavaValue JniHost::GetStatic(const std::string& className, const std::string& field,
                             JavaType type) {
  JNIEnv* env = Env();
  std::string sig;
  if (const JniMember* m = Find(className, field)) {
    // For a field the entry holds a bare type such as "I", without parentheses.
    sig = m->signature;
  } else {
    sig = JniSignature("", type).substr(2);  // "()I" -> "I"
  }
  const std::string where = className + "." + field + " " + sig;
  if (env == nullptr) {
    Log::Error("JNI: no Java VM for " + where);
    return JavaDefault(type);
  }
  // After this test sig is I, Z or a reference type that suits the request, so the default case
  // below can read an object field.
  if (type == JavaType::Void || !Answers(sig, type)) {
    Log::Error("JNI: " + where + " is not " + JavaTypeName(type));
    return JavaDefault(type);
  }
  LocalFrame frame(env);
  if (!frame.ok()) return Checked(env, where), JavaDefault(type);
  jclass cls = LoadClass(env, className);
  if (cls == nullptr) return Checked(env, where), JavaDefault(type);
  // This may run the static initializer of the class, so the exception logged on failure can be
  // the initializer's own.
  jfieldID id = StaticFieldId(env, cls, className, field, sig);
  if (id == nullptr) return Checked(env, where), JavaDefault(type);
  JavaValue answer = JavaDefault(type);
  switch (ReturnKind(sig)) {
    case 'I':
      answer = static_cast<std::int32_t>(env->GetStaticIntField(cls, id));
      break;
    case 'Z':
      answer = env->GetStaticBooleanField(cls, id) == JNI_TRUE;
      break;
    default:
      answer = FromObject(env, env->GetStaticObjectField(cls, id), type);
      break;
  }
  if (!Checked(env, where)) return JavaDefault(type);
  return answer;
}

JavaValue JniHost::Call(const AndroidJavaObject& target, const std::string& method,
                        const std::vector<JavaArg>& args, JavaType result) {
  JNIEnv* env = Env();
  jobject ref = RefOf(target);
  std::string where = "<" + target.className() + ">." + method;
  if (env == nullptr || ref == nullptr) {
    Log::Error("JNI: " + where + (env == nullptr ? ": no Java VM" : ": not a Java object"));
    return JavaDefault(result);
  }
  LocalFrame frame(env);
  if (!frame.ok()) return Checked(env, where), JavaDefault(result);
  // The table's entry for a class this object is an instance of, else the arguments' kinds.
  std::string sig;
  for (const JniMember& m : members_) {
    // Entries without a class name are passed over, since there is no class to test the object
    // against.
    if (m.name != method || m.className.empty()) continue;
    jclass declaring = LoadClass(env, m.className);
    env->ExceptionClear();  // a class this VM lacks serves no object
    // Tests by type and not by name, so an entry for a base class or an interface also serves
    // objects of its subclasses. The first fitting entry wins.
    if (declaring != nullptr && env->IsInstanceOf(ref, declaring) == JNI_TRUE) {
      sig = m.signature;
      where = m.className + "." + method;
      break;
    }
  }
  // Without an entry, Call<int>("getIntProperty", 2) looks for "(I)I".
  if (sig.empty()) sig = JniSignature(ArgKinds(args), result);
  where += sig;
  // The object's own class is enough for the lookup, even when the entry names a base class,
  // because GetMethodID finds inherited methods too.
  jclass cls = env->GetObjectClass(ref);
  jmethodID id = MethodId(env, cls, target.className(), false, method, sig);
  if (id == nullptr) return Checked(env, where), JavaDefault(result);
  return Invoke(env, where, cls, ref, id, sig, args, result);
}

AndroidJavaObject JniHost::NewObject(const std::string& className,
                                     const std::vector<JavaArg>& args) {
  JNIEnv* env = Env();
  // JNI treats a constructor as an instance method named "<init>" that returns void, hence Void
  // here and the non-static lookup below.
  const std::string sig = StaticSignature(className, "<init>", args, JavaType::Void);
  const std::string where = "new " + className + sig;
  if (env == nullptr) {
    Log::Error("JNI: no Java VM for " + where);
    return {};
  }
  LocalFrame frame(env);
  if (!frame.ok()) return Checked(env, where), AndroidJavaObject();
  jclass cls = LoadClass(env, className);
  if (cls == nullptr) return Checked(env, where), AndroidJavaObject();
  jmethodID id = MethodId(env, cls, className, false, "<init>", sig);
  if (id == nullptr) return Checked(env, where), AndroidJavaObject();
  std::string ret;
  // The same tests as in Invoke, needed here because NewObjectA is called directly and trusts its
  // values just as blindly.
  const std::optional<std::vector<std::string>> params = ParamTypes(sig, ret);
  if (!params || params->size() != args.size()) {
    Log::Error("JNI: " + where + ": " + std::to_string(args.size()) + " arguments");
    return {};
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!Fits(args[i], (*params)[i])) {
      Log::Error("JNI: " + where + ": argument " + std::to_string(i + 1) + " (" +
                 args[i].ToString() + ") does not fit " + (*params)[i]);
      return {};
    }
  }
  std::optional<std::vector<jvalue>> values = ToJniArgs(env, args);
  if (!values) return Checked(env, where), AndroidJavaObject();
  jobject made = env->NewObjectA(cls, id, values->data());
  // After an exception made is null, so there is nothing to wrap.
  if (!Checked(env, where)) return {};
  return Wrap(env, made);
}

// --- load time ---

bool OnJavaVmLoad(JavaVM* vm) {
  VmState& s = Vm();
  // Comes first because Env reads it. Then follow the method ids, the class loader, and last the
  // native methods, whose classes are loaded through that loader.
  s.vm.store(vm);
  JNIEnv* env = Env();
  if (env == nullptr) {
    Log::Error("JNI: no environment on the loading thread");
    return false;
  }
  jclass classClass = env->FindClass("java/lang/Class");
  jclass loaderClass = env->FindClass("java/lang/ClassLoader");
  {
    std::lock_guard lock(s.mutex);
    s.getName = env->GetMethodID(classClass, "getName", "()Ljava/lang/String;");
    s.loadClass =
        env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  }
  // The loading thread sees the application's classes; a native thread's FindClass would not.
  jclass bridge = env->FindClass(SlashedName(kNativeBridgeClass).c_str());
  if (bridge == nullptr) {
    Checked(env, "finding " + std::string(kNativeBridgeClass));
    return false;
  }
  jmethodID getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
  jobject loader = env->CallObjectMethod(bridge, getLoader);
  // getClassLoader answers null for a class of the boot loader. This counts as a failure, as
  // LoadClass would be left with FindClass.
  if (!Checked(env, std::string(kNativeBridgeClass) + ".getClassLoader") || loader == nullptr) {
    return false;
  }
  {
    std::lock_guard lock(s.mutex);
    // A repeated call keeps the first loader and makes no second global reference.
    if (s.loader == nullptr) s.loader = env->NewGlobalRef(loader);
  }
  env->DeleteLocalRef(loader);
  env->DeleteLocalRef(bridge);
  const bool ok = RegisterNative(env, kNativeBridgeClass, "sendMessage",
                                 "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                                 reinterpret_cast<void*>(&NativeSendMessage)) &&
                  RegisterNative(env, kNativeRunnableClass, "nativeRun", "(J)V",
                                 reinterpret_cast<void*>(&NativeRun));
  if (ok) Log::Info("JNI: Java VM kept, the bridge's native methods registered");
  return ok;
}

#ifndef __ANDROID__
namespace {

using CreateVm = jint(JNICALL*)(JavaVM**, void**, void*);
using CreatedVms = jint(JNICALL*)(JavaVM**, jsize, jsize*);

// libjvm, opened on first use: $JAVA_HOME's, else the one this build was made with, else the
// loader's search path. Kept open for the life of the process.
void* OpenLibJvm(std::string& tried) {
  std::vector<std::string> candidates;
  if (const char* home = std::getenv("JAVA_HOME"); home != nullptr && *home != '\0') {
    // JAVA_HOME=/opt/jdk gives /opt/jdk/lib/server/libjvm.so.
    candidates.push_back(std::string(home) + "/lib/server/libjvm.so");
  }
#ifdef BURROW_LIBJVM
  candidates.emplace_back(BURROW_LIBJVM);
#endif
  candidates.emplace_back("libjvm.so");
  for (const std::string& c : candidates) {
    if (void* lib = dlopen(c.c_str(), RTLD_NOW | RTLD_GLOBAL)) return lib;
    // Gathers the failed names as "a, b" for the error text of StartJavaVm.
    tried += (tried.empty() ? "" : ", ") + c;
  }
  return nullptr;
}

}  // namespace
#endif

bool StartJavaVm(const std::vector<std::string>& options, std::string& error) {
  // A VM that is already kept is used as it is; the options have no effect on it.
  if (KeptJavaVm() != nullptr) return true;
#ifdef __ANDROID__
  // A phone's VM loads the game (JNI_OnLoad); the NDK exports no JNI_CreateJavaVM to apps.
  (void)options;
  error = "no Java VM has loaded the game";
  return false;
#else
  std::string tried;
  void* lib = OpenLibJvm(tried);
  if (lib == nullptr) {
    error = "no libjvm.so (tried " + tried + "): install default-jdk-headless or set JAVA_HOME";
    return false;
  }
  // Looked up by name because the library was opened at run time and is not linked in.
  auto createVm = reinterpret_cast<CreateVm>(dlsym(lib, "JNI_CreateJavaVM"));
  auto createdVms = reinterpret_cast<CreatedVms>(dlsym(lib, "JNI_GetCreatedJavaVMs"));
  if (createVm == nullptr || createdVms == nullptr) {
    error = "libjvm.so has no JNI_CreateJavaVM";
    return false;
  }
  JavaVM* vm = nullptr;
  jsize count = 0;
  // A process can hold only one VM, so one that other code has started is taken over, and the
  // options are not used.
  if (createdVms(&vm, 1, &count) == JNI_OK && count > 0) {
    if (OnJavaVmLoad(vm)) return true;
    error = "the Java classes of the bridge are missing";
    return false;
  }
  std::vector<JavaVMOption> jvmOptions;
  jvmOptions.reserve(options.size());
  for (const std::string& o : options) {
    // Points into the caller's strings without copying, which is enough since options outlives the
    // createVm call.
    jvmOptions.push_back(JavaVMOption{const_cast<char*>(o.c_str()), nullptr});
  }
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = static_cast<jint>(jvmOptions.size());
  args.options = jvmOptions.data();
  // An option the VM does not know makes the start fail instead of being skipped.
  args.ignoreUnrecognized = JNI_FALSE;
  void* env = nullptr;
  // This also attaches the calling thread, so Env finds it through GetEnv and does not mark it for
  // detaching.
  const jint made = createVm(&vm, &env, &args);
  if (made != JNI_OK) {
    error = "the Java VM did not start (JNI error " + std::to_string(made) + ")";
    return false;
  }
  if (!OnJavaVmLoad(vm)) {
    error = "the Java classes of the bridge are missing from the class path";
    return false;
  }
  return true;
#endif
}

}  // namespace engine

// A phone loads the game's library from Java: the VM introduces itself here.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
  // On success the VM is told the JNI version needed, the same one Env asks for. JNI_ERR makes the
  // loading of the library fail on the Java side with an UnsatisfiedLinkError.
  return engine::OnJavaVmLoad(vm) ? JNI_VERSION_1_6 : JNI_ERR;
}
