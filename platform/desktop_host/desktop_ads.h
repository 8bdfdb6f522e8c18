// Desktop ads: what the host's ad SDK shows off Android, so every ad request of the game does
// something visible and testable on a desktop. It listens to the desktop host's static calls
// (DesktopHost::SetStaticCallObserver) and draws on an overlay canvas above everything else:
//   - "showBanner" shows a strip along the bottom edge (refreshes keep it); "hideBanner" hides
//     it; its close button hides it and sends "onBannerClose".
//   - "showInsert", "showInsertId", "showInsertIdIndex", "showInsertSzie" and "FullScreenVideo"
//     show a full-screen ad with a Close button.
//   - "showVideo" shows a full-screen rewarded video with "Video… 3" counting down for
//     videoSeconds of unscaled frame time. It sends "onVideoShow" when it appears and, at the
//     end, the outcome of the settings: "onVideoComplete", "onVideoFailed", "onVideoClose", or
//     nothing ("never": the host never answers). Its Skip button ends it early with
//     "onVideoClose". A request while a video shows is ignored, as an SDK would.
//   - "showNative" shows a small native box, "hideNative" hides it; "showNativeImage_self(Id)"
//     answers "onRetrurnBtnStr" nativeSeconds later (unscaled) with a description: the button
//     text "Install" and logo, img and icon addresses of native_logo.png, native_img.png and
//     native_icon.png, as file:// addresses in the streaming-assets folder, or under
//     nativeImageBase when it is set (a test's loopback server). Every request is answered.
//   - "androidToast", "more", "yszc", "haoping", "slts" and "enterVivoGameCenter" show a notice
//     at the top for a moment (the game center also answers "enterVivoGameCenterSucccess");
//     "exitGame" asks the application to quit. The host's bookkeeping calls ("engterGame",
//     "overGame", "onEvent", "sendAdAction", "nativeImageBtnClicked_self") show a notice too.
// Everything shown takes the pointer except notices; the game never waits on any of it.
// With `visible` off (the desktop game's default) nothing of an ad is drawn: a banner, an
// interstitial or a native box is answered without a picture, a rewarded video ends at once with
// the outcome of the settings, and the host's bookkeeping notices stay silent; toasts and the
// answers to the player's own buttons (more games, privacy, rating) still show. Host
// messages go through DesktopHost::SendToGame, so they arrive in the next frame like real ones.
//
// The market setting, when given, replaces ADManager::Locale_area before the manager starts
// (it is build content on Android) and the manager asks the host for its ad type again.
//
// Calls are queued as they come (any thread) and served on the main thread in the frame steps
// after routines and before rendering, so an ad asked for in a frame shows in that frame.
//
// Sections: settings, the simulation (process-wide), the overlay (per runtime), install.
//
//   auto host = InstallDesktopHost();
//   auto ads = InstallDesktopAds(host, {.video = DesktopVideoOutcome::Fail, .ggtype = 2});
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/android/java_bridge.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "platform/ads/ad_enums.h"
#include "platform/desktop_host/desktop_host.h"

namespace engine {
class Text;
}
class ADManager;

// --- settings ---

// How a simulated rewarded video ends (--ads-video complete|fail|close|never).
enum class DesktopVideoOutcome { Complete, Fail, Close, Never };

// "complete", "fail", "close", "never" -> the outcome; none for anything else.
std::optional<DesktopVideoOutcome> ParseVideoOutcome(std::string_view text);
// The outcome's name, as ParseVideoOutcome reads it.
const char* VideoOutcomeName(DesktopVideoOutcome outcome);
// "EN", "CN", "APP" -> the market; none for anything else.
std::optional<gnhw> ParseMarket(std::string_view text);

struct DesktopAdsSettings {
  DesktopVideoOutcome video = DesktopVideoOutcome::Complete;  // --ads-video
  std::int32_t ggtype = 0;  // --ads-ggtype N: the activity's answer to "getGGtype"
  std::optional<gnhw> market =
      std::nullopt;            // --market EN|CN: replaces ADManager::Locale_area; none keeps it
  float videoSeconds = 3.0f;   // how long a rewarded video shows
  float noticeSeconds = 2.0f;  // how long a toast or notice shows
  float nativeSeconds = 0.5f;  // how long the SDK takes to answer a self-rendered native ad
  // Where the native ad's pictures are: empty = the streaming-assets folder (file://
  // addresses), else this base address followed by the file name ("http://127.0.0.1:8642/").
  std::string nativeImageBase = {};
  int sortingOrder = 2000;  // overlay canvas, above the loading overlay (1000)
  bool visible = true;      // draw the ads (tests, --ads show); off: answered without a picture
};

// --- the simulation (process-wide, like the host it listens to) ---

class DesktopAds : public std::enable_shared_from_this<DesktopAds> {
 public:
  struct Call {
    std::string method;
    std::vector<engine::JavaArg> args;
  };

  DesktopAds(const std::shared_ptr<DesktopHost>& host, DesktopAdsSettings settings);

  DesktopAdsSettings settings() const;
  void SetVideoOutcome(DesktopVideoOutcome outcome);

  // The host's observer: queues calls to the main activity class (others are not ads).
  void OnStaticCall(const std::string& className, const std::string& method,
                    const std::vector<engine::JavaArg>& args);
  // Takes the queued calls (the overlay serves them).
  std::vector<Call> TakeCalls();
  // Sends a host message to the game through the host (main thread).
  void Send(const std::string& method, const std::string& text) const;

 private:
  std::weak_ptr<DesktopHost> host_;
  mutable std::mutex mutex_;
  DesktopAdsSettings settings_;
  std::vector<Call> queue_;
};

// --- the overlay (one per runtime) ---

class DesktopAdsOverlay final : public engine::RuntimeService {
 public:
  explicit DesktopAdsOverlay(engine::Runtime& rt);
  ~DesktopAdsOverlay() override;
  DesktopAdsOverlay(const DesktopAdsOverlay&) = delete;
  DesktopAdsOverlay& operator=(const DesktopAdsOverlay&) = delete;

  // The simulation whose calls this overlay serves.
  void Attach(std::shared_ptr<DesktopAds> ads);

  // What shows, for tests and scenario scripts.
  bool bannerShown() const;
  bool interstitialShown() const;
  bool videoShown() const;
  bool nativeShown() const;
  bool noticeShown() const;
  std::string interstitialText() const;
  std::string videoText() const;  // "Video… 3"
  std::string noticeText() const;
  int bannerRequests() const { return banner_requests_; }
  // Native requests not answered yet.
  int nativePending() const { return static_cast<int>(native_left_.size()); }

  // The overlay's objects (made on first use): "DesktopAds" with "Banner" (its "Close"),
  // "Interstitial" (its "Close"), "Video" (its "Skip"), "Native" and "Notice".
  engine::GameObject* root();
  engine::GameObject* banner();
  engine::GameObject* interstitial();
  engine::GameObject* video();

 private:
  void Serve();  // takes and serves the queued calls
  void Handle(const DesktopAds::Call& call);
  void Show(const DesktopAds::Call& call);          // drawn
  void HandleUnseen(const DesktopAds::Call& call);  // answered without a picture
  void SendOutcome(DesktopVideoOutcome outcome);
  void TickVideo(double dt);
  void TickNotice(double dt);
  void TickNative(double dt);
  std::string NativeDescription() const;
  void ApplyMarket();
  void Build();
  void ShowInterstitial(const std::string& text);
  void ShowVideo();
  void EndVideo(DesktopVideoOutcome outcome);
  void ShowNotice(const std::string& text);
  void Send(const std::string& method, const std::string& text) const;

  engine::Runtime& rt_;
  std::shared_ptr<DesktopAds> ads_;
  std::vector<int> hooks_;
  engine::Ref<engine::GameObject> root_, banner_, interstitial_, video_, native_, notice_;
  engine::Ref<engine::Text> interstitial_text_, video_text_, notice_text_;
  engine::Ref<ADManager> market_applied_;  // the manager the market setting went to
  double video_left_ = 0.0;                // s
  double notice_left_ = 0.0;               // s
  std::vector<double> native_left_;        // s until each native request is answered
  int banner_requests_ = 0;
};

// --- install ---

// Makes the simulation, hangs it on `host` as its static-call observer, sets the host's
// "getGGtype" answer from the settings and attaches it to the current runtime's overlay (install
// after making the runtime, before its first frame, so the market applies before the ad manager
// starts). Returns it.
std::shared_ptr<DesktopAds> InstallDesktopAds(const std::shared_ptr<DesktopHost>& host,
                                              const DesktopAdsSettings& settings = {});
