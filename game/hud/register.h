// Registers the HUD's component types for content files. Idempotent.
#pragma once

void RegisterHudTypes();
