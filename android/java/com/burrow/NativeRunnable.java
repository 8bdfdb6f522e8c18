package com.burrow;

/**
 * A step of the game's native code that has to run on a Java thread of the host's choosing
 * (the toast on the interface thread). Runs its native step once; later runs do nothing.
 */
public final class NativeRunnable implements Runnable {
  private final long token;

  public NativeRunnable(long token) {
    this.token = token;
  }

  @Override
  public void run() {
    nativeRun(token);
  }

  private static native void nativeRun(long token);
}
