#include "ui/panels/register_types.h"

#include "ui/panels/register_base_panel.h"
#include "ui/panels/register_level_panels.h"
#include "ui/panels/register_menus.h"

// Each panel that scene files name registers here.
void RegisterPanelTypes() {
  RegisterBasePanelTypes();
  RegisterMenuPanels();
  RegisterLevelPanels();
}
