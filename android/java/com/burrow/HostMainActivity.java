package com.burrow;

import org.libsdl.app.SDLActivity;

/**
 * The host's main activity. The game calls its static ad operations (no results) and asks the
 * running instance, HostPlayerClass.currentActivity, for its ad type and language type. Every
 * operation is forwarded by name to the {@link HostServices} the application sets.
 */
public class HostMainActivity extends SDLActivity {
  private static volatile HostServices services = HostServices.NONE;

  public HostMainActivity() {
    HostPlayerClass.currentActivity = this;
  }

  public static void setServices(HostServices s) {
    services = s != null ? s : HostServices.NONE;
  }

  // --- queries on the running activity ---

  public int getGGtype() {
    return services.ggtype();
  }

  public int getLanguageType() {
    return services.languageType();
  }

  // --- static operations ---

  public static void initSDK(String appId, int channel, boolean isNewUrl) {
    services.call("initSDK", appId, channel, isNewUrl);
  }

  public static void showBanner() {
    services.call("showBanner");
  }

  public static void hideBanner() {
    services.call("hideBanner");
  }

  public static void showInsert() {
    services.call("showInsert");
  }

  public static void FullScreenVideo() {
    services.call("FullScreenVideo");
  }

  public static void showVideo() {
    services.call("showVideo");
  }

  public static void hideNative() {
    services.call("hideNative");
  }

  public static void showNativeImage_self() {
    services.call("showNativeImage_self");
  }

  public static void nativeImageBtnClicked_self() {
    services.call("nativeImageBtnClicked_self");
  }

  public static void engterGame() {
    services.call("engterGame");
  }

  public static void overGame() {
    services.call("overGame");
  }

  public static void enterVivoGameCenter() {
    services.call("enterVivoGameCenter");
  }

  public static void more() {
    services.call("more");
  }

  public static void yszc() {
    services.call("yszc");
  }

  public static void haoping() {
    services.call("haoping");
  }

  public static void exitGame() {
    services.call("exitGame");
  }

  public static void showInsertId(String id) {
    services.call("showInsertId", id);
  }

  public static void showInsertIdIndex(int index) {
    services.call("showInsertIdIndex", index);
  }

  public static void showInsertSzie(int size) {
    services.call("showInsertSzie", size);
  }

  public static void showNative(int x, int y, int size) {
    services.call("showNative", x, y, size);
  }

  public static void showNativeImage_selfId(String id, String adRect, String btnRect, int index) {
    services.call("showNativeImage_selfId", id, adRect, btnRect, index);
  }

  public static void onEvent(String str) {
    services.call("onEvent", str);
  }

  public static void sendAdAction(String str) {
    services.call("sendAdAction", str);
  }

  public static void slts(int age, String content) {
    services.call("slts", age, content);
  }

  public static void androidToast(String str) {
    services.call("androidToast", str);
  }
}
