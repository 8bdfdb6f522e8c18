// The desktop's pause menu. Escape in the cell opens it: the game's time stands still (time scale
// 0), the cursor is freed (the panel wants the pointer), the game's keys wait; its buttons resume,
// open the settings (DesktopSettings' rows), quit to the home screen or quit the game, and
// Escape on it resumes. Only the
// desktop drivers (the window, the scenario runner) route Escape here; the Android back key, and
// Escape anywhere but the cell, keep their meaning (the game quits).
//
// Sections: state, the panel, actions.
//
//   auto& pause = rt.Service<PauseMenu>();
//   pause.Enable(true);
//   if (!pause.HandleEscape()) input.KeyEvent(KeyCode::Escape, true);
#pragma once

#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"

class PauseMenu final : public engine::RuntimeService {
 public:
  static constexpr int kSortingOrder = 1500;  // above the HUD and the loader, below the ads
  static constexpr int kCellBuildIndex = 2;
  static constexpr int kHomeLevel = 1;

  explicit PauseMenu(engine::Runtime& rt);
  ~PauseMenu() override;
  PauseMenu(const PauseMenu&) = delete;
  PauseMenu& operator=(const PauseMenu&) = delete;

  // --- state ---
  void Enable(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }
  bool paused() const { return paused_; }
  // Escape pressed: opens the menu in the cell, resumes when it shows. False when Escape is not
  // the menu's (not enabled, not in the cell, a scene loading): the caller passes it on.
  bool HandleEscape();

  // --- the panel ("PauseMenu" with "Panel": "Title", "Resume", "Settings", "Home", "Quit"; and
  // "SettingsPage" with "Back") ---
  engine::GameObject* root();
  engine::GameObject* settingsPage();

  // --- actions ---
  void Pause();
  void Resume();
  void OpenSettings();
  void CloseSettings();
  void QuitToHome();
  void QuitGame();

 private:
  bool CanPause() const;
  void Build();
  void Watch();  // a scene change (a death's reload) while paused ends the pause

  engine::Runtime& rt_;
  std::vector<int> hooks_;
  bool enabled_ = false;
  bool paused_ = false;
  double savedTimeScale_ = 1.0;
  engine::Ref<engine::GameObject> root_, panel_, settings_;
};
