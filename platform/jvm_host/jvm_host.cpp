/*
 * Puts a Java VM behind the game's bridge and reads back what the Java side recorded.
 * InstallJvmHost starts the VM, installs a JniHost built from ContractMembers, and then sets up
 * the Java test host through that same bridge. TakeJavaCalls and DrainJavaHost also reach Java
 * through the bridge, so they rely on that installation having been done.
 */
#include "platform/jvm_host/jvm_host.h"

#include <iterator>

#include "engine/android/host_messages.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace {

constexpr const char* kTestHost = "com.burrow.desktop.TestHost";

}  // namespace

std::vector<engine::JniMember> ContractMembers(const std::string& mainActivityClass) {
  std::vector<engine::JniMember> members;
  members.reserve(std::size(host_contract::kOperations));
  for (const host_contract::Operation& op : host_contract::kOperations) {
    // For example, showNative with "iii" and no result gets the signature "(III)V".
    members.push_back({mainActivityClass, std::string(op.method),
                       engine::JniSignature(op.args, engine::JavaType::Void)});
  }
  for (const host_contract::FrameworkMember& m : host_contract::kFrameworkMembers) {
    members.push_back({std::string(m.className), std::string(m.name), std::string(m.signature)});
  }
  return members;
}

std::shared_ptr<engine::JniHost> InstallJvmHost(const JvmHostSettings& settings,
                                                std::string& error) {
  std::vector<std::string> options;
#ifdef BURROW_HOST_JAR
  const std::string jar = settings.classPath.empty() ? BURROW_HOST_JAR : settings.classPath;
#else
  const std::string jar = settings.classPath;
#endif
  options.push_back("-Djava.class.path=" + jar);
  // The game keeps its own signal handlers (and a sanitizer's): the VM uses none for its
  // shutdown hooks or thread dumps.
  options.emplace_back("-Xrs");
  options.insert(options.end(), settings.vmOptions.begin(), settings.vmOptions.end());
  // This return comes before SetJavaHost, so a VM that fails to start does not disturb the host
  // already in place.
  if (!engine::StartJavaVm(options, error)) return nullptr;

  auto host = std::make_shared<engine::JniHost>(ContractMembers(settings.mainActivityClass));
  // Has to come before the testHost calls below, which go to whichever host the bridge has at that
  // moment.
  engine::SetJavaHost(host);
  // The sender belongs to a runtime's HostMessages service; with no current runtime the message
  // sender is left as it was.
  if (engine::Runtime::HasCurrent()) {
    engine::SetMessageSender(engine::Runtime::Current().Service<engine::HostMessages>().sender());
  }
  const engine::AndroidJavaClass testHost(kTestHost);
  testHost.CallStatic("configure", settings.videoOutcome, settings.nativeImageBase,
                      settings.filesDir);
  testHost.CallStatic("install", settings.ggtype, settings.languageType);
  engine::Log::Info("JvmHost: installed (ggtype " + std::to_string(settings.ggtype) +
                    ", language type " + std::to_string(settings.languageType) + ")");
  return host;
}

std::vector<std::string> TakeJavaCalls() {
  std::vector<std::string> lines;
  const engine::AndroidJavaClass log("com.burrow.desktop.CallLog");
  const std::string joined = log.CallStatic<std::string>("takeJoined");
  std::size_t from = 0;
  // "a\nb\n" gives "a" and "b": the loop ends once from reaches the end, so a final newline adds
  // no empty entry. An empty record gives an empty vector.
  while (from < joined.size()) {
    const std::size_t end = joined.find('\n', from);
    // On a last line without a newline, end is npos and the count is larger than what remains;
    // substr cuts it to the rest.
    lines.push_back(joined.substr(from, end - from));
    if (end == std::string::npos) break;
    from = end + 1;
  }
  return lines;
}

void DrainJavaHost() {
  // Call this before TakeJavaCalls when work posted to the host's threads should be in the record.
  engine::AndroidJavaClass(kTestHost).CallStatic("drain");
}
