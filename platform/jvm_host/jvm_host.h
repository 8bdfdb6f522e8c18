// The Android host over a real Java VM on the desktop: the game's bridge calls cross JNI into
// the host classes of android/java, served by the Java test host of android/desktop (which
// answers like the C++ desktop simulator and records every call). Built when JNI is found.
//
//   std::string error;
//   if (!InstallJvmHost({.ggtype = 1}, error)) ...
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/android/jni_host.h"
#include "platform/host/host_contract.h"

struct JvmHostSettings {
  std::int32_t ggtype = 0;        // the activity's "getGGtype"
  std::int32_t languageType = 0;  // the activity's "getLanguageType"
  std::string mainActivityClass = std::string(host_contract::kHostMainActivity);
  std::string videoOutcome = "complete";    // complete | fail | close | never
  std::string nativeImageBase = {};         // where the native ad's pictures are
  std::string filesDir = {};                // the activity's getFilesDir(); empty: none
  std::string classPath = {};               // empty: the jar this build made (BURROW_HOST_JAR)
  std::vector<std::string> vmOptions = {};  // more options for a VM started here
};

// The member table of the host contract: every static operation with the signature its
// argument kinds give (on `mainActivityClass`), then the framework members as written.
std::vector<engine::JniMember> ContractMembers(const std::string& mainActivityClass);

// Starts the VM (once per process; later calls reuse it), makes a JniHost over the contract the
// process's Java host, points host messages at the current runtime and installs the Java test
// host with these answers. False with the reason in `error` when the VM or the classes are
// missing; the bridge is then left as it was.
std::shared_ptr<engine::JniHost> InstallJvmHost(const JvmHostSettings& settings,
                                                std::string& error);

// The Java test host's record of calls since the last take: "class.method|signature|args|thread".
std::vector<std::string> TakeJavaCalls();
// Waits until the Java host's own threads have run everything posted to them so far.
void DrainJavaHost();
