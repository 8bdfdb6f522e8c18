package android.content;

/** Desktop stand-in for the Android class of this name (the game passes none). */
public abstract class BroadcastReceiver {}
