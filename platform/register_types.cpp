#include "platform/register_types.h"

#include "platform/ads/register.h"
#include "platform/channel/register.h"
#include "platform/device/register.h"
#include "platform/language/register.h"

// Each platform component that scene files name registers here.
void RegisterPlatformTypes() {
  RegisterAdTypes();        // the ad manager and the platform root
  RegisterLanguageTypes();  // the language manager and the translation components
  RegisterDeviceTypes();    // the frame-rate cap and diagnostic overlay
  RegisterChannelTypes();   // the channel components and the ad test scene's controller
}
