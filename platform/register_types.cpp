/*
 * Fills the process-wide type registry with the component classes of the platform layer, after
 * running the framework layer's registration. Each entry pairs a class with the name string that
 * content uses as a component's type; a name that is not registered stops a scene from loading as
 * an unknown component type. Classes with fields to be set from scene files also pass their
 * Describe function, which lists those fields by name.
 */
#include "platform/register_types.h"

#include "engine/core/type_registry.h"
#include "framework/register_types.h"
#include "platform/ads/ad_manager.h"
#include "platform/ads/native_selfad.h"
#include "platform/channel/channel_buttons.h"
#include "platform/channel/channel_visibility.h"
#include "platform/channel/demo.h"
#include "platform/channel/editor_components.h"
#include "platform/channel/insert_on_enable.h"
#include "platform/device/battery_manager.h"
#include "platform/language/language_manager.h"
#include "platform/language/translate_components.h"
#include "platform/sdk/sdk_manager.h"

void RegisterPlatformTypes() {
  RegisterFrameworkTypes();
  engine::TypeRegistry& r = engine::TypeRegistry::Global();
  // the ad manager and the platform root
  r.Register<ADManager>("ADManager", &ADManager::Describe);
  r.Register<Native_Selfad>("Native_Selfad", &Native_Selfad::Describe);
  r.Register<SDKManager>("SDKManager", &SDKManager::Describe);
  // the language manager and the translation components
  r.Register<LanguageManager>("LanguageManager", &LanguageManager::Describe);
  // No Describe is passed here, so this entry offers a name but no field list. A class that gains
  // a field for scene files to set needs its Describe added as the second argument.
  r.Register<TranslateObject>("TranslateObject");
  r.Register<TranslateObject_enable>("TranslateObject_enable");
  r.Register<ItemTransalte>("ItemTransalte", &ItemTransalte::Describe);
  r.Register<Chinese_show>("Chinese_show", &Chinese_show::Describe);
  // the device overlay
  r.Register<BatteryManager>("BatteryManager", &BatteryManager::Describe);
  // the channel components and the ad test scene's controller
  r.Register<VivoScript>("VivoScript", &VivoScript::Describe);
  r.Register<MoreScript>("MoreScript");
  r.Register<YszcScripte>("YszcScripte");
  r.Register<ADGGType>("ADGGType");
  r.Register<InertEnable>("InertEnable", &InertEnable::Describe);
  r.Register<guoneishow>("guoneishow", &guoneishow::Describe);
  r.Register<loadingEnable>("loadingEnable");
  r.Register<NewBehaviourScript>("NewBehaviourScript");
  r.Register<ColorObj>("ColorObj", &ColorObj::Describe);
  r.Register<Demo>("Demo", &Demo::Describe);
}
