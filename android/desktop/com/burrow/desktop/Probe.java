package com.burrow.desktop;

import com.burrow.NativeBridge;
import java.lang.ref.WeakReference;
import java.util.ArrayList;
import java.util.List;

/** What the JNI tests call besides the host: round trips, failures, watched objects, senders. */
public final class Probe {
  private Probe() {}


  /** Hands text back unchanged: the round trip of a text through the boundary. */
  public static String echo(String text) {
    CallLog.record(text);
    return text;
  }

  /** Makes one operation throw, as a broken SDK would; an empty name makes none throw. */
  public static void failOn(String method) {
    TestHost.throwOn = method;
  }

  private static WeakReference<Object> tracked = new WeakReference<>(null);

  /** A new object that the test host watches (is it still referenced from anywhere?). */
  public static Object makeTracked() {
    Object o = new Object();
    tracked = new WeakReference<>(o);
    return o;
  }

  /** Whether the watched object has been collected (nothing holds it any more). */
  public static boolean trackedCollected() {
    for (int i = 0; i < 5 && tracked.get() != null; ++i) System.gc();
    return tracked.get() == null;
  }

  /** Answers at once and records nothing: the cost of the crossing alone (bench/). */
  public static int add(int a, int b) {
    return a + b;
  }

  /** Hands text back, recording nothing (bench/). */
  public static String same(String text) {
    return text;
  }

  /** How many live Java threads carry this name. */
  public static int threadsNamed(String name) {
    int n = 0;
    for (Thread t : Thread.getAllStackTraces().keySet()) if (t.getName().equals(name)) ++n;
    return n;
  }

  /** A call that always throws, outside the host's operations. */
  public static int broken(int n) {
    throw new UnsupportedOperationException("broken " + n);
  }

  /**
   * Sends `each` messages from each of `threads` new threads at once, text "T:N" (thread T,
   * message N of that thread), and returns when every thread is done.
   */
  public static void sendFromThreads(String objectName, String method, int threads, int each)
      throws InterruptedException {
    List<Thread> started = new ArrayList<>();
    for (int t = 0; t < threads; ++t) {
      final int id = t;
      Thread thread =
          new Thread(
              () -> {
                for (int n = 0; n < each; ++n) NativeBridge.sendMessage(objectName, method, id + ":" + n);
              },
              "sender-" + t);
      thread.start();
      started.add(thread);
    }
    for (Thread thread : started) thread.join();
  }

  /**
   * Null dereferences in a hot loop: once compiled, the VM finds them through its own SIGSEGV
   * handler (implicit null checks), which a sanitizer in the process must leave to it.
   */
  public static int nullChecks(int rounds) {
    String[] texts = {"a", null};
    int caught = 0;
    for (int i = 0; i < rounds; ++i) {
      try {
        caught += texts[i & 1].length() - 1;
      } catch (NullPointerException e) {
        ++caught;
      }
    }
    return caught;
  }
}
