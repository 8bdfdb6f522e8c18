#include "game/register_types.h"

#include "framework/register_types.h"
#include "game/data/register_data_types.h"

void RegisterGameTypes() {
  RegisterFrameworkTypes();
  RegisterGameDataTypes();
}
