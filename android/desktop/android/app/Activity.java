package android.app;

import com.burrow.desktop.CallLog;
import com.burrow.desktop.TestHost;

/**
 * Desktop stand-in for the Android class of this name. runOnUiThread posts to the test host's
 * interface thread, as the phone posts to its main looper.
 */
public class Activity extends android.content.Context {
  public void runOnUiThread(Runnable action) {
    CallLog.record(action == null ? null : action.getClass().getName());
    TestHost.postToUiThread(action);
  }
}
