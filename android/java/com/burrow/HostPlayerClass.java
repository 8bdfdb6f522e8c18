package com.burrow;

import android.app.Activity;

/** Holds the running activity, which the game reads as the static field "currentActivity". */
public final class HostPlayerClass {
  public static volatile Activity currentActivity;

  private HostPlayerClass() {}
}
