#include "game/register_types.h"

#include "framework/register_types.h"
#include "platform/register_types.h"
#include "tools/register_types.h"
#include "ui/panels/register_types.h"
#include "game/data/register_data_types.h"

void RegisterGameTypes() {
  RegisterFrameworkTypes();
  RegisterToolTypes();
  RegisterPlatformTypes();
  RegisterPanelTypes();
  RegisterGameDataTypes();
}
