/*
 * Registers BatteryManager under its type name, with the sampling period as its one bound field.
 */
#include "platform/device/register.h"

#include "engine/core/type_registry.h"
#include "platform/device/battery_manager.h"

void RegisterDeviceTypes() {
  engine::TypeRegistry::Global().Register<BatteryManager>("BatteryManager", [](auto& f) {
    f("m_UpdateShowDeltaTime", &BatteryManager::m_UpdateShowDeltaTime);
  });
}
