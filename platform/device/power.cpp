#include "platform/device/power.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "engine/android/java_bridge.h"
#include "engine/core/log.h"
#include "platform/host/host_contract.h"

namespace {

constexpr const char* kBatteryService = "batterymanager";
constexpr const char* kIntentFilter = "android.content.IntentFilter";
constexpr const char* kBatteryChanged = "android.intent.action.BATTERY_CHANGED";

struct Battery {
  bool ready = false;
  const engine::JavaHost* hostId = nullptr;  // the host the figures came from
  std::weak_ptr<engine::JavaHost> host;
  engine::AndroidJavaObject manager;
  std::int32_t capacity = 0;
  float voltage = 0.0f;
};

Battery& State() {
  static Battery battery;
  return battery;
}

// Toward zero, held inside the int range (a negative counter over a tiny level would overflow).
std::int32_t Truncated(double v) {
  return static_cast<std::int32_t>(std::clamp(v, double{std::numeric_limits<std::int32_t>::min()},
                                              double{std::numeric_limits<std::int32_t>::max()}));
}

// Whether the figures were read from the host that serves the bridge now.
bool ReadFromCurrentHost(const Battery& b, const std::shared_ptr<engine::JavaHost>& current) {
  if (!b.ready || current.get() != b.hostId) return false;
  return current == nullptr || !b.host.expired();  // not a new host at the old one's address
}

Battery& Setup() {
  Battery& b = State();
  const std::shared_ptr<engine::JavaHost> current = engine::GetJavaHost();
  if (ReadFromCurrentHost(b, current)) return b;
  b = Battery{};
  b.ready = true;
  b.hostId = current.get();
  b.host = current;

  engine::AndroidJavaObject activity = HostPlayerClass::currentActivity();
  b.manager =
      activity.Call<engine::AndroidJavaObject>("getSystemService", std::string(kBatteryService));
  const float charge = Power::ToMA(
      static_cast<float>(b.manager.Call<std::int32_t>("getIntProperty", Power::kChargeCounter)));
  const float level =
      static_cast<float>(b.manager.Call<std::int32_t>("getIntProperty", Power::kChargePercent)) /
      100.0f;
  // A level of 0 (no battery service, an empty battery) says nothing about the full charge.
  if (level > 0.0f) {
    b.capacity = Truncated(static_cast<double>(charge) / static_cast<double>(level));
  } else {
    engine::Log::Info("Power: no charge level from the battery service; capacity 0");
  }

  engine::AndroidJavaObject filter(kIntentFilter, std::string(kBatteryChanged));
  engine::AndroidJavaObject intent =
      activity.Call<engine::AndroidJavaObject>("registerReceiver", nullptr, filter);
  if (intent) {
    b.voltage =
        static_cast<float>(intent.Call<std::int32_t>("getIntExtra", std::string("voltage"), 0)) /
        1000.0f;  // millivolts
  }
  return b;
}

}  // namespace

float Power::ToMA(float maOrua) {
  return maOrua < 10000.0f ? maOrua : maOrua / 1000.0f;
}

std::int32_t Power::capacity() {
  return Setup().capacity;
}

float Power::voltage() {
  return Setup().voltage;
}

float Power::electricity() {
  const Battery& b = Setup();
  return ToMA(static_cast<float>(b.manager.Call<std::int32_t>("getIntProperty", PARAM_BATTERY)));
}
