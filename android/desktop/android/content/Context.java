package android.content;

import android.os.BatteryManager;
import com.burrow.desktop.CallLog;
import com.burrow.desktop.TestHost;

/**
 * Desktop stand-in for the Android class of this name: only the members the game calls, with
 * the framework's signatures, answered by the test host and recorded.
 */
public class Context {
  public Object getSystemService(String name) {
    CallLog.record(name);
    return "batterymanager".equals(name) ? new BatteryManager() : null;
  }

  public java.io.File getFilesDir() {
    CallLog.record();
    return TestHost.filesDir.isEmpty() ? null : new java.io.File(TestHost.filesDir);
  }

  public Intent registerReceiver(BroadcastReceiver receiver, IntentFilter filter) {
    CallLog.record(receiver, filter);
    if (filter == null || !Intent.ACTION_BATTERY_CHANGED.equals(filter.action)) return null;
    Intent sticky = new Intent();
    sticky.putExtra("voltage", TestHost.voltageMillivolts);
    return sticky;
  }
}
