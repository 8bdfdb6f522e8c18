// ADManager: the game's one point of contact with the ad SDK in the Android host. It learns from
// the host whether ads run and in which pacing class, asks for banners, interstitials, videos
// and self-rendered native ads, keeps a minimum interval between interstitials, refreshes the
// banner on a period, hands the host's rewarded-video outcome to whoever asked, forwards a few
// platform actions, and runs a small delayed-call facility for the native ad view. It sits on the
// scene object "ADManager" of the start scene (which the host's messages are sent to), survives
// scene loads, and every other part of the game reaches it through the static _instance.
//
// Sections: settings, run-time state, banners and interstitials, native ads, rewarded videos,
// platform actions, delayed calls and host queries, host messages, lifecycle.
//
// Rules the game relies on:
//   - Gates. With ggtype 0 (no ads) the gated requests write one diagnostic line and do nothing
//     else; native-ad requests answer their callback at once with an empty text; rewarded
//     requests are granted at once (reward step with its toast).
//   - Interstitials share one gate: a request sooner than insertTimeLimit seconds after the last
//     one that passed is dropped ("==插屏间隔未到==" and the seconds left), never queued.
//   - Its own timers (interstitial interval, banner refresh, periodic interstitial, delayed
//     calls) count unscaled time, so pausing the game clock does not stop them.
//   - Stored callbacks stay until a later request replaces them; nothing clears them after use,
//     so every "onVideoComplete" runs the stored reward again. There is no time-out.
//   - An indexed receiver (ADCallback) that has been destroyed is skipped, never called.
//
// Main thread only, like every host message and button handler that calls it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "framework/core/callback.h"
#include "platform/ads/ad_callback.h"
#include "platform/ads/ad_enums.h"
#include "platform/host/host_contract.h"

class ADManager : public engine::Behaviour {
 public:
  static void Describe(engine::FieldBuilder<ADManager>& f);  // fields as scene files name them
  // The one manager (the first that came to life); none once its object is destroyed.
  static inline engine::Ref<ADManager> _instance;

  // --- settings (scene content; these defaults are those of a new component) ---
  std::string calssl = std::string(host_contract::kHostMainActivity);  // gets every static call
  gnhw Locale_area = gnhw::EN;       // market; anything but EN makes the build domestic
  bool hasMore = false;              // the more-games button may show
  bool isApplication = false;        // leave the start logo alone; hide the more-games button
  bool actionType_open = false;      // initialise the ad SDK when the component is created
  bool hasInsert_Seconds = true;     // overseas builds ask for an interstitial every inserttime
  float inserttime = 60.0f;          // s
  float bannertimejg = 15.0f;        // s, banner refresh period
  std::int32_t startAdtime = 0;      // interstitial triggers ask from this enable count on
  std::string appid = "C100000000";  // application id handed to "initSDK": C and nine digits

  // --- run-time state ---
  bool isGuoNei = false;             // domestic build: Locale_area is not EN
  std::int32_t ggtype = 0;           // 0 no ads; 1, 2, 3 pacing class; always 3 overseas
  std::int32_t insertTimeLimit = 0;  // s, minimum interval between interstitials
  double insertTimeCount = 0.0;      // s left before the next interstitial may show
  double bjgcount = 0.0;             // s since the last banner refresh
  // The publisher logo of domestic builds: 2.5 s, the last 0.3 s fading out.
  static constexpr float kLogoSeconds = 2.5f;
  static constexpr double kLogoFadeSeconds = 0.3;
  double insertcount = 0.0;  // s since the last periodic interstitial

  // One pending delayed call (setTimeOut).
  struct TimedCall {
    CallBackDelegate::Callback<> cb;
    double remaining = 0.0;  // s
    std::int64_t frame = 0;  // frame it was added in; that frame does not count it down
  };
  std::vector<TimedCall> times;  // one entry per callback (a second request replaces the delay)

  std::function<void()> action;   // reward of the plain rewarded request
  std::function<void()> falsecb;  // no-reward callback of the plain rewarded request
  ADCallbackRef adcallback;       // receiver of the indexed rewarded request
  std::int32_t ADIndex = 0;       // its index
  std::function<void(const std::string&)> snircb;  // receiver of the native-ad description
  std::function<void()> baneradcallback;           // the host closed the banner
  std::function<void()> evgcsuccb;                 // the game-center visit is done
  std::function<void()> exitcb;                    // the host asks the game to exit
  engine::Ref<engine::GameObject> logoimg;         // "Canvas_AD/Image", the publisher logo
  engine::Ref<engine::GameObject> banerobj;        // "Canvas_AD/ADTest/bannerTest"
  // The other placeholders of the ad test layout, looked up at start and not used afterwards.
  engine::Ref<engine::GameObject> nativeobj, nativeImgobj, insertTestobj, videoTestobj,
      insertVideoobj, gameCenterDialogobj;

  // Interstitial pacing by ad type: 1 -> 60 s, 2 -> 20 s, 3 -> 1 s, anything else 0 (no minimum).
  static std::int32_t InsertTimeLimitFor(std::int32_t ggtype);

  // --- banners and interstitials ---
  void showBanner();
  // As showBanner; when the request passes the gate, `adc` runs when the host closes the banner.
  void showBanner(std::function<void()> adc);
  void hideBanner();
  void showInsert();
  void showInsertId(const std::string& id);
  void showInsertIdIndex(std::int32_t id);
  void showInsertCloseSize(std::int32_t size);
  void showFullScreenVideo();

  // --- native ads ---
  void showNative(std::int32_t x, std::int32_t y, std::int32_t size);
  void hideNative();
  // Stores `rcb` for the host's description; with ads off answers it at once with "".
  void showNativeImage(std::function<void(const std::string&)> rcb);
  void showNativeImageId(std::function<void(const std::string&)> rcb, const std::string& id,
                         const std::string& adstr, const std::string& btnstr, std::int32_t index);
  void nativeImageBtnClicked();

  // --- rewarded videos ---
  // Plain form: `action1` is the reward, `falsecb` (may be empty) runs on failure or close.
  void showVideo(std::function<void()> action1, std::function<void()> falsecb);
  // Indexed form: `adc` hears every outcome with `index`.
  void showVideo(ADCallback* adc, std::int32_t index);

  // --- platform actions ---
  void enterGame();
  void gameOver();
  void onEvent(const std::string& str);
  void sendAdAction(const std::string& str);
  void haoping();
  void more();
  void yizc();
  void showslts(std::int32_t age, const std::string& content);
  void enterVivoGameCenter(std::function<void()> succcb);
  // Asks for an interstitial (through its gate), then asks the host to exit.
  void exitGame();
  void reigstExitCb(std::function<void()> cb);
  void androidToast(const std::string& str);

  // --- delayed calls and host queries ---
  // Runs `cb` in the first frame tick after `seconds` of unscaled time. A callback equal to one
  // pending (same receiver and member) replaces that one's delay.
  void setTimeOut(CallBackDelegate::Callback<> cb, float seconds);
  // Asks the running activity for the ad type; 3 whatever it says in an overseas build.
  std::int32_t getGGType();
  // Channel number OPPO 0, HUAWEI 1, VIVO 2 (any other value 0).
  void initSDK(const std::string& appId, Channel channel, bool isNewUrl);

  // --- host messages (also registered under these names on the object) ---
  void onVideoComplete(const std::string& msg = {});  // the reward step
  void onVideoFailed(const std::string& msg = {});
  void onVideoClose(const std::string& msg = {});
  void onVideoShow(const std::string& msg = {});
  void onBannerClose(const std::string& msg = {});
  void onRetrurnBtnStr(const std::string& str);
  void enterVivoGameCenterSucccess(const std::string& msg = {});
  void hostExitGame(const std::string& msg = {});

  // The toast texts of the four video outcomes, for this build's market.
  std::string ToastText(std::string_view outcome) const;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;  // the frame tick

 private:
  double logoShown_ = 0.0;  // s the logo has been showing
  HostMainActivity Host() const { return HostMainActivity(calssl); }
  // The gate of the ads-on operations; `line` is the diagnostic when ads are off.
  bool AdsOn(const char* line) const;
  // The shared gate of the four interstitial requests; logs `what` when it passes.
  bool InsertGate(const std::string& what);
  // The no-reward step of "onVideoFailed" (failed) and "onVideoClose" (closed).
  void NoReward(const char* message, bool failed);
  void HideLogo();
  void FadeLogo(double dt);
  void Tick(double dt);
};
