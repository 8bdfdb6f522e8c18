// Sections: settings, the simulation, the overlay (building, serving calls, the video, notices),
// install.
#include "platform/desktop_host/desktop_ads.h"

#include <cmath>
#include <utility>
#include <variant>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/net/streaming_assets.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/wants_pointer.h"
#include "platform/ads/ad_manager.h"
#include "platform/desktop_host/overlay_ui.h"
#include "platform/host/host_contract.h"

namespace {

// Slack for the countdowns, in seconds. Taking 0.1 from 1.0 ten times leaves about 1e-16 rather
// than 0, which without the slack would cost one more frame and still round up to a whole second
// on screen.
constexpr double kEpsilon = 1e-6;

void Note(const std::string& line) {
  engine::Log::Info("DesktopAds: " + line);
}

// Never fails: a missing argument gives "", a string comes back as it is, an int32 in decimal, and
// other kinds as their own ToString.
std::string ArgText(const std::vector<engine::JavaArg>& args, std::size_t i) {
  if (i >= args.size()) return "";
  const auto& v = args[i].value();
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* n = std::get_if<std::int32_t>(&v)) return std::to_string(*n);
  return args[i].ToString();
}

// Missing arguments and those of another type give 0; a string holding digits is not parsed.
std::int32_t ArgInt(const std::vector<engine::JavaArg>& args, std::size_t i) {
  if (i >= args.size()) return 0;
  const auto* n = std::get_if<std::int32_t>(&args[i].value());
  return n != nullptr ? *n : 0;
}

using overlay_ui::Label;
using overlay_ui::Panel;
using overlay_ui::Place;

// A labelled button in the top-right corner of `parent`.
engine::Button* CornerButton(const char* name, engine::Transform* parent, const std::string& text,
                             engine::Vec2 size) {
  engine::Button* b =
      overlay_ui::LabelledButton(name, parent, text, engine::Color{0.85f, 0.2f, 0.2f, 1.0f}, 36);
  // Anchored to the corner itself, so the negative offset moves the button 16 units inwards from
  // the top and right edges.
  Place(b->gameObject(), {1, 1}, {1, 1}, {1, 1}, size, {-16, -16});
  return b;
}

}  // namespace

// --- settings ---

std::optional<DesktopVideoOutcome> ParseVideoOutcome(std::string_view text) {
  // The inverse of VideoOutcomeName. The match is exact, so "Complete" or an empty text gives
  // nullopt and the caller decides what that means.
  if (text == "complete") return DesktopVideoOutcome::Complete;
  if (text == "fail") return DesktopVideoOutcome::Fail;
  if (text == "close") return DesktopVideoOutcome::Close;
  if (text == "never") return DesktopVideoOutcome::Never;
  return std::nullopt;
}

const char* VideoOutcomeName(DesktopVideoOutcome outcome) {
  // There is no default case, so a compiler can point out an enumerator added without a name. The
  // return after the switch is reached only by a value outside the enumeration.
  switch (outcome) {
    case DesktopVideoOutcome::Complete:
      return "complete";
    case DesktopVideoOutcome::Fail:
      return "fail";
    case DesktopVideoOutcome::Close:
      return "close";
    case DesktopVideoOutcome::Never:
      return "never";
  }
  return "complete";
}

std::optional<gnhw> ParseMarket(std::string_view text) {
  // Goes by the enumeration's own name table, so a market named there is accepted without a change
  // here.
  for (const auto& [name, value] : engine::EnumNames<gnhw>::values) {
    if (name == text) return value;
  }
  return std::nullopt;
}

// --- the simulation ---

DesktopAds::DesktopAds(const std::shared_ptr<DesktopHost>& host, DesktopAdsSettings settings)
    : host_(host), settings_(std::move(settings)) {}

// Returns a copy made under the lock; a caller never holds a reference to settings that
// SetVideoOutcome may be changing.
DesktopAdsSettings DesktopAds::settings() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

void DesktopAds::SetVideoOutcome(DesktopVideoOutcome outcome) {
  std::lock_guard lock(mutex_);
  settings_.video = outcome;
}

// Only queues the call. The overlay takes it out in its own frame phases, so no object is created
// or shown from inside the game's call into the host. Calls to classes other than the main
// activity are not ads and are passed over.
void DesktopAds::OnStaticCall(const std::string& className, const std::string& method,
                              const std::vector<engine::JavaArg>& args) {
  const std::shared_ptr<DesktopHost> host = host_.lock();
  if (host == nullptr || className != host->settings().mainActivityClass) return;
  std::lock_guard lock(mutex_);
  queue_.push_back({method, args});
}

// Hands over the whole queue and leaves an empty one. The lock is released before the calls are
// handled, so a call made while serving can be queued and waits for the next Serve.
std::vector<DesktopAds::Call> DesktopAds::TakeCalls() {
  std::lock_guard lock(mutex_);
  return std::exchange(queue_, {});
}

// The host is held weakly; once it is gone, messages are dropped.
void DesktopAds::Send(const std::string& method, const std::string& text) const {
  if (const std::shared_ptr<DesktopHost> host = host_.lock()) {
    host->SendToGame(std::string(host_contract::kReceiver), method, text);
  }
}

// --- the overlay ---

DesktopAdsOverlay::DesktopAdsOverlay(engine::Runtime& rt) : rt_(rt) {
  using Phase = engine::Runtime::Phase;
  // Before Start: the market reaches a new ad manager before it starts.
  hooks_.push_back(rt.AddHook(
      Phase::Input, [this] { ApplyMarket(); }, 25));
  // After routines: count the video down, then serve what the frame asked for so far.
  hooks_.push_back(rt.AddHook(
      Phase::AfterRoutines,
      [this] {
        // Unscaled time keeps the countdowns running while the game has its time scale at 0, as it
        // may during an ad. The ticks come before Serve, so a video opened in this frame doesn't
        // lose this frame's time.
        const double dt = rt_.clock().unscaledDeltaTime();
        TickVideo(dt);
        TickNotice(dt);
        TickNative(dt);
        Serve();
      },
      50));
  // Before the layout pass: what LateUpdate and scene loads asked for shows in this frame too.
  hooks_.push_back(rt.AddHook(
      Phase::Render, [this] { Serve(); }, 1));
}

// The hooks capture this, so they must be gone before the overlay is.
DesktopAdsOverlay::~DesktopAdsOverlay() {
  for (int id : hooks_)
    rt_.RemoveHook(id);
}

// Until this is called with a DesktopAds, ApplyMarket and Serve return at once.
void DesktopAdsOverlay::Attach(std::shared_ptr<DesktopAds> ads) {
  ads_ = std::move(ads);
}

// The queries from here to noticeText never build the overlay: before the first ad they answer
// false or an empty text.
bool DesktopAdsOverlay::bannerShown() const {
  return banner_ && banner_->activeSelf();
}
bool DesktopAdsOverlay::interstitialShown() const {
  return interstitial_ && interstitial_->activeSelf();
}
bool DesktopAdsOverlay::videoShown() const {
  return video_ && video_->activeSelf();
}
bool DesktopAdsOverlay::nativeShown() const {
  return native_ && native_->activeSelf();
}
bool DesktopAdsOverlay::noticeShown() const {
  return notice_ && notice_->activeSelf();
}
std::string DesktopAdsOverlay::interstitialText() const {
  return interstitial_text_ ? interstitial_text_->text : "";
}
std::string DesktopAdsOverlay::videoText() const {
  return video_text_ ? video_text_->text : "";
}
std::string DesktopAdsOverlay::noticeText() const {
  return notice_text_ ? notice_text_->text : "";
}

// Unlike the queries above, the four object getters build the overlay when needed, so they can be
// used before an ad was asked for.
engine::GameObject* DesktopAdsOverlay::root() {
  Build();
  return root_.get();
}
engine::GameObject* DesktopAdsOverlay::banner() {
  Build();
  return banner_.get();
}
engine::GameObject* DesktopAdsOverlay::interstitial() {
  Build();
  return interstitial_.get();
}
engine::GameObject* DesktopAdsOverlay::video() {
  Build();
  return video_.get();
}

// Creates the whole overlay at the first need; later calls return at the check. The sorting order
// is read here once, so a later change of that setting has no effect on an overlay already built.
void DesktopAdsOverlay::Build() {
  if (root_) return;
  engine::GameObject* root = engine::GameObject::Create("DesktopAds");
  root->AddComponent<engine::Canvas>()->sortingOrder =
      ads_ ? ads_->settings().sortingOrder : DesktopAdsSettings{}.sortingOrder;
  engine::Object::DontDestroyOnLoad(root);  // a banner stays up across scene changes
  root_ = root;
  engine::Transform* parent = root->transform();

  engine::GameObject* banner = Panel("Banner", parent, engine::Color{0.1f, 0.1f, 0.35f, 0.95f});
  Place(banner, {0, 0}, {1, 0}, {0.5f, 0}, {0, 150}, {0, 0});
  Label(banner->transform(), "Banner ad", 40);
  engine::Button* bannerClose = CornerButton("Close", banner->transform(), "x", {60, 60});
  // Closing by hand is reported to the game, whereas a hideBanner call, which the game made
  // itself, sends nothing back.
  bannerClose->onClick.AddListener([this] {
    banner_->SetActive(false);
    Send(std::string(host_contract::kOnBannerClose), "");
  });
  banner_ = banner;

  engine::GameObject* insert = Panel("Interstitial", parent, engine::Color{0, 0, 0, 0.85f});
  Place(insert, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  interstitial_text_ = Label(insert->transform(), "Interstitial ad", 72);
  // Closing an interstitial sends the game no message.
  CornerButton("Close", insert->transform(), "Close", {200, 90})->onClick.AddListener([this] {
    interstitial_->SetActive(false);
  });
  insert->AddComponent<engine::WantsPointer>();  // its Close must be clickable
  interstitial_ = insert;

  engine::GameObject* video = Panel("Video", parent, engine::Color{0, 0, 0, 0.95f});
  Place(video, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  video_text_ = Label(video->transform(), "", 72);
  // Skip reports Close whatever outcome is configured, even Never.
  CornerButton("Skip", video->transform(), "Skip", {200, 90})->onClick.AddListener([this] {
    EndVideo(DesktopVideoOutcome::Close);
  });
  video->AddComponent<engine::WantsPointer>();  // and so must its Skip
  video_ = video;

  engine::GameObject* native = Panel("Native", parent, engine::Color{0.2f, 0.35f, 0.2f, 0.95f});
  // A starting place and size only; showNative sets both again before the box shows.
  Place(native, {0, 1}, {0, 1}, {0, 1}, {400, 300}, {0, 0});
  Label(native->transform(), "Native ad", 40);
  native_ = native;

  engine::GameObject* notice = Panel("Notice", parent, engine::Color{0.1f, 0.1f, 0.1f, 0.85f});
  notice->GetComponent<engine::Image>()->raycastTarget = false;  // a toast never takes a touch
  Place(notice, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {1000, 90}, {0, -40});
  notice_text_ = Label(notice->transform(), "", 40);
  notice_ = notice;

  // Building must show nothing: each panel waits for its own request.
  for (engine::GameObject* go : {banner, insert, video, native, notice})
    go->SetActive(false);
}

// Runs each frame but acts once per ad manager. Remembering the manager rather than a flag means a
// new one, say after a scene change, gets the market too, while values the game changes later on
// the same manager are not overwritten.
void DesktopAdsOverlay::ApplyMarket() {
  if (!ads_) return;
  const std::optional<gnhw> market = ads_->settings().market;
  ADManager* manager = ADManager::_instance.get();
  if (!market || manager == nullptr || market_applied_.get() == manager) return;
  market_applied_ = manager;
  manager->Locale_area = *market;
  // Any market but EN counts as domestic. Both fields are set before getGGType is called, so it
  // runs with the new market in place.
  manager->isGuoNei = *market != gnhw::EN;
  manager->getGGType();  // the pacing of this market
  Note(std::string("market ") + (manager->isGuoNei ? "domestic" : "overseas"));
}

void DesktopAdsOverlay::Serve() {
  if (!ads_) return;
  for (const DesktopAds::Call& call : ads_->TakeCalls())
    Handle(call);
}

void DesktopAdsOverlay::Handle(const DesktopAds::Call& call) {
  // Visibility is read for each call, not once at the start.
  if (ads_ && !ads_->settings().visible) {
    HandleUnseen(call);
  } else {
    Show(call);
  }
}

void DesktopAdsOverlay::Show(const DesktopAds::Call& call) {
  // Names are compared literally, so spellings such as "showInsertSzie" and "engterGame" are part
  // of the contract and can't be tidied here alone. A name with no branch is ignored.
  const std::string& m = call.method;
  const auto& a = call.args;
  if (m == "showBanner") {
    Build();
    banner_->SetActive(true);
    // Counts requests, not showings: asking again while the banner is up still adds one.
    ++banner_requests_;
  } else if (m == "hideBanner") {
    // No Build here: an overlay that doesn't exist yet has no banner to hide.
    if (banner_) banner_->SetActive(false);
  } else if (m == "showInsert") {
    // The interstitial kinds, the full-screen video included, share one panel and differ only in
    // its text; a later request replaces the text of the one showing.
    ShowInterstitial("Interstitial ad");
  } else if (m == "showInsertId") {
    ShowInterstitial("Interstitial ad " + ArgText(a, 0));
  } else if (m == "showInsertIdIndex") {
    ShowInterstitial("Interstitial ad #" + ArgText(a, 0));
  } else if (m == "showInsertSzie") {
    ShowInterstitial("Interstitial ad, size " + ArgText(a, 0));
  } else if (m == "FullScreenVideo") {
    ShowInterstitial("Full-screen video ad");
  } else if (m == "showVideo") {
    ShowVideo();
  } else if (m == "showNative") {
    Build();
    // x, y from the top-left corner of the screen, size as the box's height.
    const std::int32_t size = ArgInt(a, 2) > 0 ? ArgInt(a, 2) : 300;
    // The box is 4:3. Arguments 30, 10, 40 give a box about 53.3 wide and 40 high, 30 from the
    // left and 10 down; y is negated because the anchor is the top edge. A size missing or not
    // above 0 becomes 300, hence 400 by 300.
    Place(native_.get(), {0, 1}, {0, 1}, {0, 1},
          {static_cast<float>(size) * 4.0f / 3.0f, static_cast<float>(size)},
          {static_cast<float>(ArgInt(a, 0)), -static_cast<float>(ArgInt(a, 1))});
    native_->SetActive(true);
  } else if (m == "hideNative") {
    if (native_) native_->SetActive(false);
  } else if (m == "showNativeImage_self" || m == "showNativeImage_selfId") {
    // Each request gets its own countdown, so several can be pending and each gets its own answer.
    native_left_.push_back(ads_ ? ads_->settings().nativeSeconds
                                : DesktopAdsSettings{}.nativeSeconds);
  } else if (m == "androidToast") {
    ShowNotice(ArgText(a, 0));
  } else if (m == "more") {
    ShowNotice("More games");
  } else if (m == "yszc") {
    ShowNotice("Privacy policy");
  } else if (m == "haoping") {
    ShowNotice("Rate this game");
  } else if (m == "slts") {
    ShowNotice("Age " + ArgText(a, 0) + "+: " + ArgText(a, 1));
  } else if (m == "enterVivoGameCenter") {
    ShowNotice("Game center");
    // The visit counts as done at once, so the game's reward callback needs no further input.
    Send(std::string(host_contract::kEnterVivoGameCenterSucccess), "");
  } else if (m == "exitGame") {
    Note("exit");
    engine::Application::Quit();
  } else if (m == "engterGame") {
    ShowNotice("Host: game entered");
  } else if (m == "overGame") {
    ShowNotice("Host: game over");
  } else if (m == "onEvent") {
    ShowNotice("Host: event " + ArgText(a, 0));
  } else if (m == "sendAdAction") {
    ShowNotice("Host: ad action " + ArgText(a, 0));
  } else if (m == "nativeImageBtnClicked_self") {
    ShowNotice("Host: native ad clicked");
  }
  // initSDK: the host's log line is all it shows (it comes before anything is on screen).
}

// The same calls answered without drawing an ad: what the player asked for still happens.
void DesktopAdsOverlay::HandleUnseen(const DesktopAds::Call& call) {
  // Reached only through Handle with ads_ set, which is why it is used below without a check.
  const std::string& m = call.method;
  if (m == "showBanner") {
    ++banner_requests_;
  } else if (m == "showVideo") {
    // The show message and the outcome go out in the same step, in the order a shown video sends
    // them, without waiting for videoSeconds. With Never the game hears only that the video was
    // shown.
    Send(std::string(host_contract::kOnVideoShow), "");
    SendOutcome(ads_->settings().video);
  } else if (m == "showNativeImage_self" || m == "showNativeImage_selfId") {
    // Native images keep their delay even when nothing is drawn.
    native_left_.push_back(ads_->settings().nativeSeconds);
  } else if (m == "androidToast" || m == "more" || m == "yszc" || m == "haoping" || m == "slts" ||
             m == "enterVivoGameCenter" || m == "exitGame") {
    Show(call);  // a toast, or the answer to the player's own button: no ad, so it shows
  }
  // Interstitials, native boxes, banners hidden and the host's bookkeeping: nothing to draw.
}

void DesktopAdsOverlay::ShowInterstitial(const std::string& text) {
  Build();
  interstitial_text_->text = text;
  interstitial_->SetActive(true);
}

void DesktopAdsOverlay::ShowVideo() {
  Build();
  // One video at a time. The ignored request gets no messages of its own, and the running
  // countdown isn't restarted.
  if (video_->activeSelf()) {
    Note("a video is already showing; the request is ignored");
    return;
  }
  video_left_ = ads_ ? ads_->settings().videoSeconds : DesktopAdsSettings{}.videoSeconds;
  // Shows the seconds left rounded up: 2.5 reads 3, and 2.0 reads 2. The slack keeps a tiny excess
  // over 2 from reading 3.
  video_text_->text =
      "Video… " + std::to_string(static_cast<int>(std::ceil(video_left_ - kEpsilon)));
  video_->SetActive(true);
  Send(std::string(host_contract::kOnVideoShow), "");
}

void DesktopAdsOverlay::TickVideo(double dt) {
  if (!videoShown()) return;
  video_left_ -= dt;
  if (video_left_ <= kEpsilon) {
    // The outcome is read when the time runs out, so a SetVideoOutcome made during the video still
    // counts.
    EndVideo(ads_ ? ads_->settings().video : DesktopVideoOutcome::Complete);
    return;
  }
  video_text_->text =
      "Video… " + std::to_string(static_cast<int>(std::ceil(video_left_ - kEpsilon)));
}

void DesktopAdsOverlay::EndVideo(DesktopVideoOutcome outcome) {
  // Skip and the countdown both end up here; the check lets whichever comes first answer, so one
  // video never sends two outcomes. The panel is hidden before the answer goes out, so a video
  // requested in reply doesn't find this one still showing.
  if (!videoShown()) return;
  video_->SetActive(false);
  video_left_ = 0.0;
  SendOutcome(outcome);
}

void DesktopAdsOverlay::SendOutcome(DesktopVideoOutcome outcome) {
  // Sends one message, or none for Never, which lets the game be tried against a host that stays
  // silent.
  switch (outcome) {
    case DesktopVideoOutcome::Complete:
      Send(std::string(host_contract::kOnVideoComplete), "");
      break;
    case DesktopVideoOutcome::Fail:
      Send(std::string(host_contract::kOnVideoFailed), "");
      break;
    case DesktopVideoOutcome::Close:
      Send(std::string(host_contract::kOnVideoClose), "");
      break;
    case DesktopVideoOutcome::Never:
      Note("the video ended without an answer");
      break;
  }
}

void DesktopAdsOverlay::ShowNotice(const std::string& text) {
  Build();
  // There is a single notice: a newer text replaces the older one and starts the time afresh.
  notice_text_->text = text;
  notice_->SetActive(true);
  notice_left_ = ads_ ? ads_->settings().noticeSeconds : DesktopAdsSettings{}.noticeSeconds;
}

void DesktopAdsOverlay::TickNotice(double dt) {
  if (!noticeShown()) return;
  notice_left_ -= dt;
  if (notice_left_ <= kEpsilon) notice_->SetActive(false);
}

void DesktopAdsOverlay::TickNative(double dt) {
  if (native_left_.empty()) return;
  int due = 0;
  // Counts the due requests, removes them, then answers, so the list is already settled when
  // messages go out. With 0.01 s and 0.5 s left and a step of 0.016 s, the first is answered and
  // the second keeps 0.484 s.
  for (double& left : native_left_) {
    left -= dt;
    if (left <= kEpsilon) ++due;
  }
  std::erase_if(native_left_, [](double left) { return left <= kEpsilon; });
  for (int i = 0; i < due; ++i)
    Send(std::string(host_contract::kOnRetrurnBtnStr), NativeDescription());
}

std::string DesktopAdsOverlay::NativeDescription() const {
  // The base is put straight in front of the file name, so it must end with its own separator:
  // "base/" gives "base/native_logo.png". With no base, the images come from the game's streaming
  // assets.
  const std::string base = ads_ ? ads_->settings().nativeImageBase : std::string();
  auto address = [&base](const char* file) {
    return base.empty() ? engine::StreamingAssets::FileUrl(file) : base + file;
  };
  // The text is a list of key,value pairs joined by semicolons.
  return "clickBnText,Install;logo," + address("native_logo.png") + ";img," +
         address("native_img.png") + ";icon," + address("native_icon.png");
}

void DesktopAdsOverlay::Send(const std::string& method, const std::string& text) const {
  if (ads_) ads_->Send(method, text);
}

// --- install ---

std::shared_ptr<DesktopAds> InstallDesktopAds(const std::shared_ptr<DesktopHost>& host,
                                              const DesktopAdsSettings& settings) {
  // The host's observer holds the result weakly and DesktopAds holds the host weakly, so neither
  // keeps the other alive. The strong references are the returned pointer and the attached
  // overlay; when both are gone, the observer does nothing.
  auto ads = std::make_shared<DesktopAds>(host, settings);
  host->SetGGtype(settings.ggtype);
  std::weak_ptr<DesktopAds> weak = ads;
  host->SetStaticCallObserver([weak](const std::string& className, const std::string& method,
                                     const std::vector<engine::JavaArg>& args) {
    if (auto a = weak.lock()) a->OnStaticCall(className, method, args);
  });
  if (engine::Runtime::HasCurrent()) {
    engine::Runtime::Current().Service<DesktopAdsOverlay>().Attach(ads);
  } else {
    // Calls are queued from here on as long as the caller keeps the returned pointer; an overlay
    // attached later serves the backlog in order.
    engine::Log::Warning("DesktopAds: no game running; ads show once attached to a runtime");
  }
  Note("installed (video " + std::string(VideoOutcomeName(settings.video)) + ", ggtype " +
       std::to_string(settings.ggtype) + ")");
  return ads;
}
