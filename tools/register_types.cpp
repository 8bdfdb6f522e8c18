#include "tools/register_types.h"

// Each tool registers its components here as it arrives.
void RegisterToolTypes() {}
