// Registers the localisation components with the engine's type registry.
#pragma once

void RegisterLanguageTypes();
