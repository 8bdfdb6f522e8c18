/*
 * Registers the start screen's two panels and their scene fields, with the panel base ahead of
 * them.
 */
#include "ui/panels/register_menus.h"

#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "ui/panels/main_panel.h"
#include "ui/panels/register_base_panel.h"
#include "ui/panels/setting_panel.h"

void RegisterMenuPanels() {
  RegisterBasePanelTypes();
  auto& r = engine::TypeRegistry::Global();
  r.Register<MainPanel>("MainPanel", [](auto& f) {
    f("StartBtn", &MainPanel::StartBtn);
    f("SetBtn", &MainPanel::SetBtn);
  });
  // SettingPanel names BasePanel as parent, matching its C++ base, so its list holds only its own
  // fields; MainPanel is a plain Behaviour and names none.
  r.Register<SettingPanel>(
      "SettingPanel",
      [](auto& f) {
        f("SetBtn", &SettingPanel::SetBtn);
        f("CloseBtn", &SettingPanel::CloseBtn);
        f("AudioBtn", &SettingPanel::AudioBtn);
        f("MusicBtn", &SettingPanel::MusicBtn);
        f("Logo", &SettingPanel::Logo);
      },
      "BasePanel");
}
