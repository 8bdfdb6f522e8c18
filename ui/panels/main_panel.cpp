/*
 * Connects the start screen's two buttons to loading the cell and opening the settings. The
 * handlers are static and reach the other systems through their singletons, so a press needs no
 * panel instance. Start keeps the listener ids that OnDestroy uses to remove them.
 */
#include "ui/panels/main_panel.h"

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "framework/audio/audio_mgr.h"
#include "framework/scene/level_mgr.h"
#include "framework/scene/ui_manager.h"
#include "ui/panels/setting_panel.h"

void MainPanel::Start() {
  // The handlers reach nothing of this panel, so a button that outlives it stays safe.
  if (StartBtn) {
    start_listener_ = StartBtn->onClick.AddListener(&MainPanel::OnStart);
  } else {
    engine::Log::Warning("MainPanel: StartBtn is not set");
  }
  if (SetBtn) {
    set_listener_ = SetBtn->onClick.AddListener(&MainPanel::OnSet);
  } else {
    engine::Log::Warning("MainPanel: SetBtn is not set");
  }
}

void MainPanel::OnDestroy() {
  // An id still at 0 means Start never bound that button, so there is nothing to remove.
  if (StartBtn && start_listener_ != 0) StartBtn->onClick.RemoveListener(start_listener_);
  if (SetBtn && set_listener_ != 0) SetBtn->onClick.RemoveListener(set_listener_);
}

void MainPanel::OnStart() {
  AudioMgr::Instance()->Play("btn");
  LevelMgr::LoadLv(2);  // the cell
}

void MainPanel::OnSet() {
  AudioMgr::Instance()->Play("btn");
  // The cast gives null both when no panel is set and when the object is of another type; either
  // way the press ends with the warning.
  auto* panel = dynamic_cast<SettingPanel*>(UiManager::Instance()->settingPanel.get());
  if (panel == nullptr) {
    engine::Log::Warning("MainPanel: UiManager has no settingPanel");
    return;
  }
  panel->ShowPanel(0.15f, {});
}

// --- fields ---

void MainPanel::Describe(engine::FieldBuilder<MainPanel>& f) {
  f("StartBtn", &MainPanel::StartBtn);
  f("SetBtn", &MainPanel::SetBtn);
}
