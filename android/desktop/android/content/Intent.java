package android.content;

import com.burrow.desktop.CallLog;
import java.util.HashMap;
import java.util.Map;

/** Desktop stand-in for the Android class of this name: integer extras only. */
public class Intent {
  public static final String ACTION_BATTERY_CHANGED = "android.intent.action.BATTERY_CHANGED";

  private final Map<String, Integer> extras = new HashMap<>();

  public Intent putExtra(String name, int value) {
    extras.put(name, value);
    return this;
  }

  public int getIntExtra(String name, int defaultValue) {
    CallLog.record(name, defaultValue);
    return extras.getOrDefault(name, defaultValue);
  }
}
