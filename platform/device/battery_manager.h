// BatteryManager: sets the frame-rate cap when it starts (60 with GameConfig.islockFPS, else the
// platform's default) and, in builds that are not for release (GameConfig.isRelease false, e.g.
// `burrow --debug-overlay`), shows a diagnostic overlay in the label pass: the last scene-load
// time, the frame rate and, on Android, the battery's capacity, voltage, current, power and the
// hours the battery would last at the present current.
//
// The frame rate is sampled every `m_UpdateShowDeltaTime` seconds of real time (frames counted
// over the real time that passed, truncated). The current is read at most once a second of game
// time, on Android only. A release build samples nothing, draws nothing and never touches the
// battery.
//
// Sections: fields, the overlay's texts, lifecycle.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/ui/gui.h"

class BatteryManager : public engine::Behaviour, public engine::IOnGui {
 public:
  static void Describe(engine::FieldBuilder<BatteryManager>& f);  // fields as scene files name them
  static constexpr const char* kTypeName = "BatteryManager";
  static constexpr int kLockedFrameRate = 60;
  static constexpr int kAndroidFontSize = 40;
  static constexpr int kDesktopFontSize = 25;
  static constexpr float kTopSpace = 20.0f;

  // --- fields ---
  double m_LastUpdateShowTime = 0.0;   // real time of the last frame-rate sample, s
  float m_UpdateShowDeltaTime = 0.1f;  // sampling period, s of real time
  std::int32_t m_FrameUpdate = 0;      // frames since the last sample
  float m_FPS = 0.0f;                  // the last frame rate, a whole number
  float e = 0.0f;                      // the last battery current, mA
  std::string total;                   // the scene-load time as last shown
  float t = 0.0f;                      // game time of the last battery reading, s

  // Real time since start-up in seconds; the engine's clock when empty. Tests put their own
  // clock here so frame rates don't depend on the machine.
  std::function<double()> realtime;

  // --- the overlay's texts ---
  // A float in its default text form: shortest, no decimal point when whole; infinities read
  // "Infinity" / "-Infinity".
  static std::string NumberText(float v);
  // Hours the battery lasts: capacity / current with two decimals; "Infinity" with no current.
  static std::string DurationText(std::int32_t capacity, float current);

  void OnGUI() override;

 protected:
  void Start() override;
  void Update() override;

 private:
  double Now() const;
  static bool Release();
};
