/*
 * Measures the frame rate and battery current in Update and prints them in OnGUI. Update leaves
 * its results in m_FPS and e; OnGUI turns them into text and takes capacity and voltage from
 * Power. Start has to run first, since it sets the moment from which the first frame-rate window
 * is measured. Update and OnGUI both ask Release before anything else, so without a GameConfig
 * they return at once.
 */
#include "platform/device/battery_manager.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "framework/scene/level_mgr.h"
#include "game_data/game_config.h"
#include "platform/device/power.h"

namespace {

bool OnAndroid() {
  return engine::Application::platform() == engine::RuntimePlatform::Android;
}

// Cuts the fraction off instead of rounding: 1999.9 gives "1999". Values a long long cannot hold
// fall back to the float text, because casting them would be undefined.
std::string Whole(double v) {
  if (!std::isfinite(v)) return BatteryManager::NumberText(static_cast<float>(v));
  v = std::trunc(v);
  constexpr double kMax = static_cast<double>(std::numeric_limits<long long>::max());
  // As a double the largest long long rounds up to 2^63, which no longer fits, so the test has to
  // be >= and not >.
  if (std::fabs(v) >= kMax) return BatteryManager::NumberText(static_cast<float>(v));
  return std::to_string(static_cast<long long>(v));
}

}  // namespace

// --- the overlay's texts ---

std::string BatteryManager::NumberText(float v) {
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  if (std::isnan(v)) return "NaN";
  if (v == 0.0f) return "0";  // never "-0"
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::string BatteryManager::DurationText(std::int32_t capacity, float current) {
  // No current drawn: the battery lasts for ever (also for an unknown capacity of 0).
  if (current == 0.0f) return "Infinity";
  // 4000 mAh at 300 mA is 13.333 hours, shown as "13.33". A negative current gives negative hours.
  const double hours = static_cast<double>(capacity) / static_cast<double>(current);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", hours);
  return buf;
}

// --- lifecycle ---

bool BatteryManager::Release() {
  const GameConfig* config = GameConfig::Instance();
  return config == nullptr || config->isRelease;  // no settings: show nothing
}

double BatteryManager::Now() const {
  return realtime ? realtime() : engine::Runtime::Current().clock().realtimeSinceStartup();
}

void BatteryManager::Start() {
  const GameConfig* config = GameConfig::Instance();
  if (config == nullptr) engine::Log::Warning("BatteryManager: no GameConfig; frame rate unlocked");
  engine::Application::SetTargetFrameRate(config != nullptr && config->islockFPS ? kLockedFrameRate
                                                                                 : -1);
  m_LastUpdateShowTime = Now();
}

void BatteryManager::Update() {
  if (Release()) return;
  ++m_FrameUpdate;
  const double now = Now();
  const double elapsed = now - m_LastUpdateShowTime;
  // The second test prevents a division by zero when the period is set to 0 and no time has
  // passed. With the default period, 7 frames in 0.11 s make 63.6, stored as 63.
  if (elapsed >= static_cast<double>(m_UpdateShowDeltaTime) && elapsed > 0.0) {
    m_FPS = static_cast<float>(std::trunc(static_cast<double>(m_FrameUpdate) / elapsed));
    m_FrameUpdate = 0;
    m_LastUpdateShowTime = now;
  }
  const float gameTime = engine::Time::time();
  // t starts at 0, so on Android e stays 0 until game time passes one second, and the duration
  // reads "Infinity" until then.
  if (gameTime - t > 1.0f) {
    t = gameTime;
    if (OnAndroid()) e = Power::electricity();
  }
}

void BatteryManager::OnGUI() {
  if (Release()) return;
  engine::Gui::Space(kTopSpace);
  total = LevelMgr::LoadTime;
  engine::Gui::Label(total);
  const std::string fps = "FPS: " + NumberText(m_FPS) + "Hz";
  if (!OnAndroid()) {
    engine::Gui::SetLabelFontSize(kDesktopFontSize);
    engine::Gui::Label(fps);
    return;
  }
  engine::Gui::SetLabelFontSize(kAndroidFontSize);
  const std::int32_t capacity = Power::capacity();
  const float voltage = Power::voltage();
  engine::Gui::Label(fps);
  engine::Gui::Label("容量: " + std::to_string(capacity) + "mA");
  engine::Gui::Label("电压: " + NumberText(voltage) + "V");
  engine::Gui::Label("电流: " + NumberText(e) + "mA");
  // Milliamperes times volts give milliwatts: 500 mA at 4 V shows "2000".
  engine::Gui::Label("功率: " + Whole(static_cast<double>(e) * static_cast<double>(voltage)) +
                     "mW");
  engine::Gui::Label("时长: " + DurationText(capacity, e) + "h");
}

// --- fields ---

void BatteryManager::Describe(engine::FieldBuilder<BatteryManager>& f) {
  // RegisterDeviceTypes binds the same name to the same member; keep the two in step.
  f("m_UpdateShowDeltaTime", &BatteryManager::m_UpdateShowDeltaTime);
}
