package com.burrow.desktop;

import com.burrow.HostMainActivity;
import com.burrow.HostServices;
import com.burrow.NativeBridge;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;

/**
 * The host on the desktop's JVM: answers like the C++ desktop simulator (its ad type and
 * language type from the settings, a rewarded video that ends with the set outcome, a native ad
 * description, the game center's answer) and records every call in {@link CallLog}. Its answers
 * go back through {@link NativeBridge#sendMessage} from the host's own thread, as a phone's SDK
 * answers from the interface thread; toasts run on a separate interface thread.
 */
public final class TestHost implements HostServices {
  // Settings: what the host answers.
  public static volatile int ggtypeAnswer;
  public static volatile int languageTypeAnswer;
  public static volatile String videoOutcome = "complete"; // complete | fail | close | never
  public static volatile String nativeImageBase = "";
  public static volatile String throwOn = ""; // an operation that throws (a broken SDK)
  public static volatile String filesDir = ""; // the app's internal storage; empty: none
  // Battery figures: 3,000,000 uAh at 75 % (4000 mAh full), 850,000 uA, 4.2 V.
  public static volatile int chargeCounter = 3_000_000;
  public static volatile int levelPercent = 75;
  public static volatile int currentNow = 850_000;
  public static volatile int voltageMillivolts = 4200;

  public static final String HOST_THREAD = "burrow-host";
  public static final String UI_THREAD = "burrow-ui";
  private static final ExecutorService host = Executors.newSingleThreadExecutor(r -> daemon(r, HOST_THREAD));
  private static final ExecutorService ui = Executors.newSingleThreadExecutor(r -> daemon(r, UI_THREAD));

  private static Thread daemon(Runnable r, String name) {
    Thread t = new Thread(r, name);
    t.setDaemon(true);
    return t;
  }

  /** How videos end, where the native ad's pictures are, the app's internal storage. */
  public static void configure(String video, String imageBase, String files) {
    videoOutcome = video;
    nativeImageBase = imageBase;
    filesDir = files;
  }

  /** Makes the running activity and hands it this host's services. */
  public static void install(int ggtype, int languageType) {
    ggtypeAnswer = ggtype;
    languageTypeAnswer = languageType;
    new HostMainActivity();
    HostMainActivity.setServices(new TestHost());
  }

  @Override
  public int ggtype() {
    CallLog.record();
    return ggtypeAnswer;
  }

  @Override
  public int languageType() {
    CallLog.record();
    return languageTypeAnswer;
  }

  @Override
  public void call(String method, Object... args) {
    CallLog.record(args);
    if (method.equals(throwOn)) throw new IllegalStateException("the test host fails " + method);
    switch (method) {
      case "showVideo":
        send("onVideoShow", "");
        switch (videoOutcome) {
          case "complete" -> send("onVideoComplete", "");
          case "fail" -> send("onVideoFailed", "");
          case "close" -> send("onVideoClose", "");
          default -> {}
        }
        break;
      case "showNativeImage_self":
      case "showNativeImage_selfId":
        send(
            "onRetrurnBtnStr",
            "clickBnText,Install;logo," + nativeImageBase + "native_logo.png;img," + nativeImageBase
                + "native_img.png;icon," + nativeImageBase + "native_icon.png");
        break;
      case "enterVivoGameCenter":
        send("enterVivoGameCenterSucccess", "");
        break;
      default:
        break;
    }
  }

  private static void send(String method, String text) {
    host.execute(() -> NativeBridge.sendMessage("ADManager", method, text));
  }

  public static void postToUiThread(Runnable action) {
    if (action != null) ui.execute(action);
  }

  /** Waits until everything posted to the host's and the interface thread so far has run. */
  public static void drain() throws Exception {
    for (int round = 0; round < 2; ++round) { // a toast may post a message, a message a toast
      Future<?> h = host.submit(() -> {});
      h.get();
      Future<?> u = ui.submit(() -> {});
      u.get();
    }
  }
}
