/*
 * Registers the panel types that scenes can name, after the platform and tool types. Each entry
 * hands over the class's own Describe, so a new field is added beside its class and not here.
 */
#include "ui/register_types.h"

#include "engine/core/type_registry.h"
#include "platform/register_types.h"
#include "tools/register_types.h"
#include "ui/panels/base_panel.h"
#include "ui/panels/finish_panel.h"
#include "ui/panels/game_panel.h"
#include "ui/panels/guide_panel.h"
#include "ui/panels/main_panel.h"
#include "ui/panels/setting_panel.h"

void RegisterPanelTypes() {
  RegisterPlatformTypes();
  RegisterToolTypes();
  engine::TypeRegistry& r = engine::TypeRegistry::Global();
  r.Register<BasePanel>("BasePanel", &BasePanel::Describe);  // the panels below inherit its fields
  // MainPanel and GuidePanel derive straight from engine::Behaviour, so they name no parent.
  r.Register<MainPanel>("MainPanel", &MainPanel::Describe);
  r.Register<SettingPanel>("SettingPanel", &SettingPanel::Describe, "BasePanel");
  r.Register<GamePanel>("GamePanel", &GamePanel::Describe, "BasePanel");
  r.Register<FinishPanel>("FinishPanel", &FinishPanel::Describe, "BasePanel");
  r.Register<GuidePanel>("GuidePanel", &GuidePanel::Describe);
}
