// Registers the platform root and the ad layer (ADManager, the native ad view Native_Selfad,
// SDKManager and their enumerations) with the engine's type registry. Idempotent; tests call it
// themselves.
#pragma once

void RegisterAdTypes();
