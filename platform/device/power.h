// Power: the battery figures of an Android phone, read from the battery service of the running
// activity (HostPlayerClass.currentActivity."getSystemService"("batterymanager")) through the
// host bridge. The estimated full capacity and the voltage are read once, on the first use of
// any member; the current is read again at every access of `electricity()`.
//
// Off Android the bridge answers 0 or a null object to everything: every figure reads 0, and a
// charge level of 0 gives a capacity of 0 instead of a division by zero. A different host being
// installed (a test's own) counts as a new run: the figures are read again from it.
//
// Main thread only.
#pragma once

#include <cstdint>

class Power {
 public:
  // Battery service properties (android.os.BatteryManager.BATTERY_PROPERTY_*).
  static constexpr std::int32_t kChargeCounter = 1;  // remaining charge, µAh (or mAh)
  static constexpr std::int32_t PARAM_BATTERY = 2;   // the present current, µA (or mA)
  static constexpr std::int32_t kChargePercent = 4;  // remaining charge, percent of full

  // Estimated full charge, mAh: the charge counter divided by the charge level.
  static std::int32_t capacity();
  // Battery voltage in volts; 0 when the battery broadcast gives nothing.
  static float voltage();
  // The present current in mA, asked of the battery service now.
  static float electricity();

  // Readings below 10000 are milliamperes already (negative ones too); others are microamperes.
  static float ToMA(float maOrua);

  Power() = delete;
};
