#include "platform/register_types.h"

// Each platform component registers here as it arrives.
void RegisterPlatformTypes() {}
