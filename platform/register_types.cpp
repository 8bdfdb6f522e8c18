#include "platform/register_types.h"

#include "platform/ads/register.h"

// Each platform component that scene files name registers here.
void RegisterPlatformTypes() {
  RegisterAdTypes();  // the ad manager and the platform root
}
