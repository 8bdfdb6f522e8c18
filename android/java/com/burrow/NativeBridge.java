package com.burrow;

/**
 * The one way into the game: a message to a named scene object ("ADManager"). Any thread may
 * send; the game delivers it on its own thread in the next frame.
 */
public final class NativeBridge {
  public static native void sendMessage(String objectName, String method, String text);

  private NativeBridge() {}
}
