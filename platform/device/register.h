#pragma once

// BatteryManager, the frame-rate cap and diagnostic overlay.
void RegisterDeviceTypes();
