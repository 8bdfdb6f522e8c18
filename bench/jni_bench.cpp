// The cost of one crossing of the JNI host into the desktop's Java VM: a static int call and a
// text round trip of a Chinese tip (UTF-8 -> UTF-16 -> UTF-8). Builds with a JDK only.
#ifdef BURROW_HAS_JNI
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/android/java_bridge.h"
#include "engine/android/jni_host.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "platform/jvm_host/jvm_host.h"

namespace {

constexpr const char* kProbe = "com.burrow.desktop.Probe";

// The VM once per process; the bridge pointed at the JNI host.
bool Ready(benchmark::State& state) {
  static const bool ready = [] {
    std::string error;
    if (!InstallJvmHost({}, error)) {
      engine::Log::Error("jni_bench: " + error);
      return false;
    }
    return true;
  }();
  if (!ready) state.SkipWithError("no Java VM");
  return ready;
}

void BM_JniStaticIntCall(benchmark::State& state) {
  if (!Ready(state)) return;
  const engine::AndroidJavaClass probe(kProbe);
  std::int32_t n = 0;
  for (auto _ : state) {
    n = probe.CallStatic<std::int32_t>("add", n, 1);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_JniStaticIntCall);

void BM_JniTextRoundTrip(benchmark::State& state) {
  if (!Ready(state)) return;
  const engine::AndroidJavaClass probe(kProbe);
  const std::string tip = "当前没有可以贩卖的物品!";
  for (auto _ : state) {
    std::string back = probe.CallStatic<std::string>("same", tip);
    benchmark::DoNotOptimize(back);
  }
}
BENCHMARK(BM_JniTextRoundTrip);

}  // namespace
#endif
