#include "framework/register_types.h"

#include "engine/register_types.h"
#include "framework/audio/register.h"
#include "framework/registries/register.h"
#include "framework/scene/register.h"
#include "framework/timers/register.h"

// Each framework service that scene files name registers here.
void RegisterFrameworkTypes() {
  engine::RegisterEngineTypes();
  RegisterTimerTypes();
  RegisterRegistryTypes();  // registries, bundles and tips
  RegisterAudioMgrTypes();
  RegisterSceneTypes();
}
