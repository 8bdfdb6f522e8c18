package com.burrow.desktop;

import java.lang.StackWalker.StackFrame;
import java.util.ArrayList;
import java.util.List;
import java.util.Optional;

/**
 * Every call the game makes into the desktop's Java host, one line each:
 * "declaring class.method|descriptor|arguments|thread". The method and its descriptor are read
 * from the call stack (the first frame outside the log and the test host), so a line shows what
 * the JNI side really resolved, not what it meant to call.
 */
public final class CallLog {
  private static final List<String> lines = new ArrayList<>();
  private static final StackWalker walker =
      StackWalker.getInstance(StackWalker.Option.RETAIN_CLASS_REFERENCE);

  private CallLog() {}

  public static void record(Object... args) {
    Optional<StackFrame> caller =
        walker.walk(
            frames ->
                frames
                    .filter(f -> f.getDeclaringClass() != CallLog.class
                        && f.getDeclaringClass() != TestHost.class)
                    .findFirst());
    String where =
        caller
            .map(f -> f.getClassName() + "." + f.getMethodName() + "|" + f.getDescriptor())
            .orElse("?|?");
    StringBuilder line = new StringBuilder(where).append('|');
    for (int i = 0; i < args.length; ++i) {
      if (i > 0) line.append(", ");
      line.append(format(args[i]));
    }
    line.append('|').append(Thread.currentThread().getName());
    synchronized (lines) {
      lines.add(line.toString());
    }
  }

  /** The lines recorded since the last take, oldest first. */
  public static String[] take() {
    synchronized (lines) {
      String[] out = lines.toArray(new String[0]);
      lines.clear();
      return out;
    }
  }

  /** The same, one line each, for a caller that reads text only. */
  public static String takeJoined() {
    return String.join("\n", take());
  }

  static String format(Object o) {
    if (o == null) return "null";
    if (o instanceof CharSequence) return "\"" + o + "\"";
    if (o instanceof Integer || o instanceof Boolean) return o.toString();
    return "<" + o.getClass().getName() + ">";
  }
}
