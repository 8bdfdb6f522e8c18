package android.content;

import com.burrow.desktop.CallLog;

/** Desktop stand-in for the Android class of this name: a filter for one action. */
public class IntentFilter {
  final String action;

  public IntentFilter(String action) {
    CallLog.record(action);
    this.action = action;
  }

  @Override
  public String toString() {
    return "IntentFilter(" + action + ")";
  }
}
