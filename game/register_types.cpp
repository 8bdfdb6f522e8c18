#include "game/register_types.h"

#include "framework/register_types.h"
#include "game/dig/register.h"
#include "game/guard/register.h"
#include "game/hud/register.h"
#include "game/player/register.h"
#include "game/trading/register.h"
#include "game_data/register_data_types.h"
#include "platform/register_types.h"
#include "tools/register_types.h"
#include "ui/panels/register_types.h"

void RegisterGameTypes() {
  RegisterFrameworkTypes();
  RegisterToolTypes();
  RegisterPlatformTypes();
  RegisterPanelTypes();
  RegisterGameDataTypes();
  RegisterDigTypes();
  RegisterPlayerTypes();
  RegisterGuardTypes();  // the guard and the platform's virtual button
  RegisterHudTypes();
  RegisterTradingTypes();
}
