package android.widget;

import android.content.Context;
import com.burrow.desktop.CallLog;

/** Desktop stand-in for the Android class of this name: a shown toast is recorded. */
public class Toast {
  public static final int LENGTH_SHORT = 0;
  public static final int LENGTH_LONG = 1;

  private final CharSequence text;

  private Toast(CharSequence text) {
    this.text = text;
  }

  public static Toast makeText(Context context, CharSequence text, int duration) {
    CallLog.record(context, text, duration);
    return new Toast(text);
  }

  public void show() {
    CallLog.record(text);
  }
}
