#include "ui/panels/register_types.h"

// Each panel registers here as it arrives.
void RegisterPanelTypes() {}
