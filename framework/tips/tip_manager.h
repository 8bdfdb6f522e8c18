// TipManager: short messages for the player. A floating tip is a small plate with a line of
// text under this object (which sits in the interface canvas): it appears at (0, 130), rises
// to 250 in 1 s, fades out in 0.5 s and goes back to the pool. A toast is the Android system's
// own notice, shown through the host bridge.
//
// Rules the game relies on:
//   - Tips are rate-gated: a tip closes the gate and the gate reopens `interval` seconds (game
//     time) later, through TimeManager::WaitForSecondsAction on the TimeManager singleton. A tip
//     asked for while the gate is closed is dropped, never queued, and its callback never runs.
//   - Each tip is its own pooled copy of the "Tips" template (PrefabManager::uiMap), so a
//     second tip may rise while the first still fades. A reused copy starts opaque, unscaled,
//     unturned, at (0, 130, 0).
//   - The callback runs once, when the text has faded (1.5 s after the tip appeared), before
//     the copy goes back to the pool.
//   - No tip object to be had (no "Tips" template): nothing is shown and no callback runs; the
//     gate stays open, so tips work again once the template is registered. If the wait that
//     would reopen the gate is dropped (the TimeManager died with its scene), the next tip
//     reopens it instead of finding it shut for good.
//   - The service survives scene loads. Made on demand (no canvas above it), it becomes a
//     canvas of its own, drawn above the game's interface.
//
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/core/routine.h"
#include "framework/core/mono_sigleton.h"

class TipManager : public MonoSigleton<TipManager> {
 public:
  static void Describe(engine::FieldBuilder<TipManager>& f);  // fields as scene files name them
  static constexpr const char* kTypeName = "TipManager";
  static constexpr const char* kTipsTemplate = "Tips";
  static constexpr float kStartY = 130.0f;
  static constexpr float kEndY = 250.0f;
  static constexpr float kRiseSeconds = 1.0f;
  static constexpr float kFadeSeconds = 0.5f;
  static constexpr int kOwnCanvasSortingOrder = 100;
  // How long a tip stays at the top before it fades. 0 on the phone (1 s rising, 0.5 s fading is
  // its timing); the desktop game sets it (GameSession), where 1.5 s is too short to read a
  // sentence in English.
  static inline float readableHoldSeconds = 0.0f;
  static constexpr float kDesktopHoldSeconds = 1.5f;

  // The host's player class, whose static "currentActivity" is the running activity (a setting).
  std::string hostPlayerClass = "com.burrow.HostPlayerClass";

  // Shows `tips` as a floating tip; `cb` (may be empty) runs when it has faded out.
  void ShowTips(const std::string& tips, float interval, std::function<void()> cb);
  // Writes `str` to the log and, on Android, shows it as a long toast.
  void MakeToast(const std::string& str);

  // Whether a tip would be shown now (for tests and scripts).
  bool canShow() const { return isCanShow; }

 protected:
  void OnInstanceAwake() override;

 private:
  bool isCanShow = true;
  engine::RoutineHandle gate_;  // the wait that reopens the gate
};
