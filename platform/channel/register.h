// Registers the channel components (platform/channel) with the engine's type registry.
#pragma once

void RegisterChannelTypes();
