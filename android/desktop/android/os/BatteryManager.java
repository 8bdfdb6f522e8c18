package android.os;

import com.burrow.desktop.CallLog;
import com.burrow.desktop.TestHost;

/** Desktop stand-in for the Android class of this name: the test host's battery figures. */
public class BatteryManager {
  public static final int BATTERY_PROPERTY_CHARGE_COUNTER = 1;
  public static final int BATTERY_PROPERTY_CURRENT_NOW = 2;
  public static final int BATTERY_PROPERTY_CAPACITY = 4;

  public int getIntProperty(int id) {
    CallLog.record(id);
    switch (id) {
      case BATTERY_PROPERTY_CHARGE_COUNTER:
        return TestHost.chargeCounter;
      case BATTERY_PROPERTY_CURRENT_NOW:
        return TestHost.currentNow;
      case BATTERY_PROPERTY_CAPACITY:
        return TestHost.levelPercent;
      default:
        return Integer.MIN_VALUE;  // what the framework answers for an unknown property
    }
  }
}
