package org.libsdl.app;

/** Desktop stand-in for SDL2's activity (the phone build compiles SDL2's own). */
public class SDLActivity extends android.app.Activity {}
