// Sections: helpers, pacing and gates, banners and interstitials, native ads, rewarded videos,
// platform actions, delayed calls and host queries, host messages, lifecycle.
#include "platform/ads/ad_manager.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "engine/android/host_messages.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace {

// Waits and due times compare with the engine's epsilon.
constexpr double kEpsilon = 1e-6;

// Seconds as the default float-to-text form writes them ("10", "9.98333").
std::string Seconds(double s) {
  // A stream writes six significant digits by default, so 9.983333 comes out as 9.98333 and 10.0
  // as plain 10.
  std::ostringstream out;
  out << static_cast<float>(s);
  return out.str();
}

void Say(const std::string& line) {
  engine::Log::Info(line);
}

}  // namespace

// --- pacing and gates ---

std::int32_t ADManager::InsertTimeLimitFor(std::int32_t type) {
  // Least wait in seconds between two interstitials for an ad type. Type 3, which getGGType forces
  // outside the domestic market, waits 1 s; type 0 and unknown types give 0, so the wait never
  // holds a request back.
  switch (type) {
    case 1:
      return 60;
    case 2:
      return 20;
    case 3:
      return 1;
    default:
      return 0;
  }
}

// Gate for requests without a wait of their own: true unless ggtype is 0, in which case `line` is
// logged. It leaves the interstitial wait untouched.
bool ADManager::AdsOn(const char* line) const {
  if (ggtype != 0) return true;
  Say(line);
  return false;
}

// Gate shared by the interstitial requests, so one kind also blocks the others. With a limit of
// 60, a granted request sets the count to 60; another one 10 s later finds 50 left and is refused.
bool ADManager::InsertGate(const std::string& what) {
  if (ggtype == 0) {
    Say("==ggtype == 0==");
    return false;
  }
  if (insertTimeCount > kEpsilon) {
    Say("==插屏间隔未到==" + Seconds(insertTimeCount));
    return false;
  }
  // The wait starts again when the request is granted, before the host is called, so it runs
  // whether or not an ad then appears.
  insertTimeCount = insertTimeLimit;
  Say("==" + what + "==");
  return true;
}

// --- banners and interstitials ---

void ADManager::showBanner() {
  if (!AdsOn("==ggtype=0=")) return;
  Host().showBanner();
}

void ADManager::showBanner(std::function<void()> adc) {
  if (!AdsOn("==ggtype=0=")) return;
  // Stored only past the gate: a refused request leaves the earlier callback in place. The plain
  // showBanner does not clear it either, so it also hears the close of banners requested by the
  // timer.
  baneradcallback = std::move(adc);
  Host().showBanner();
}

void ADManager::hideBanner() {
  Host().hideBanner();
}

void ADManager::showInsert() {
  if (InsertGate("showInsert")) Host().showInsert();
}

void ADManager::showInsertId(const std::string& id) {
  if (InsertGate("showInsertId " + id)) Host().showInsertId(id);
}

void ADManager::showInsertIdIndex(std::int32_t id) {
  if (InsertGate("showInsertIdIndex " + std::to_string(id))) Host().showInsertIdIndex(id);
}

void ADManager::showInsertCloseSize(std::int32_t size) {
  if (InsertGate("showInsertCloseSize " + std::to_string(size))) Host().showInsertSzie(size);
}

void ADManager::showFullScreenVideo() {
  if (AdsOn("==ggtype == 0==")) Host().FullScreenVideo();
}

// --- native ads ---

void ADManager::showNative(std::int32_t x, std::int32_t y, std::int32_t size) {
  if (AdsOn("==ggtype == 0==")) Host().showNative(x, y, size);
}

void ADManager::hideNative() {
  Host().hideNative();
}

void ADManager::showNativeImage(std::function<void(const std::string&)> rcb) {
  // Stored before the gate because the refusal is answered through it. With ads off the caller
  // gets an empty string before this call returns; otherwise the answer comes later through
  // onRetrurnBtnStr.
  snircb = std::move(rcb);
  if (!AdsOn("==ggtype == 0==")) {
    if (snircb) snircb("");
    return;
  }
  Host().showNativeImage_self();
}

void ADManager::showNativeImageId(std::function<void(const std::string&)> rcb,
                                  const std::string& id, const std::string& adstr,
                                  const std::string& btnstr, std::int32_t index) {
  snircb = std::move(rcb);
  if (!AdsOn("==ggtype == 0==")) {
    if (snircb) snircb("");
    return;
  }
  Host().showNativeImage_selfId(id, adstr, btnstr, index);
}

void ADManager::nativeImageBtnClicked() {
  Host().nativeImageBtnClicked_self();
}

// --- rewarded videos ---

void ADManager::showVideo(std::function<void()> action1, std::function<void()> falsecb_) {
  // Both callbacks must be in place before the branch: with ggtype 0 no video is shown and
  // onVideoComplete pays the reward inside this call.
  action = std::move(action1);
  falsecb = std::move(falsecb_);
  if (ggtype != 0) {
    Say("==showVideo==");
    Host().showVideo();
  } else {
    onVideoComplete();
  }
}

void ADManager::showVideo(ADCallback* adc, std::int32_t index) {
  // onVideoComplete prefers `action` to the receiver, so one left from an earlier video would take
  // this video's reward.
  action = nullptr;
  Say("==showVideo==");
  adcallback = adc;
  ADIndex = index;
  if (ggtype == 0) {
    Say("==ggtype=0=");
    onVideoComplete();
  } else {
    Host().showVideo();
  }
}

// Unlisted outcomes fall through to the hint to watch the whole video; onVideoShow relies on this
// with "shown".
std::string ADManager::ToastText(std::string_view outcome) const {
  if (outcome == "success") return isGuoNei ? "成功获得奖励" : "Reward for success";
  if (outcome == "failed") return isGuoNei ? "暂时无广告" : "No advertising for the time being";
  if (outcome == "closed") {
    return isGuoNei ? "未观看完整视频无法获得奖励" : "No reward for not watching full video";
  }
  return isGuoNei ? "观看完整视频可获得奖励" : "Watch the full video for a reward";
}

void ADManager::onVideoComplete(const std::string&) {
  engine::GameObject* self = engine::GameObject::Find("ADManager");
  // Without an active object of that name in the scene the completion is dropped: no reward and no
  // toast.
  if (self == nullptr) {
    Say("ADManager");
    return;
  }
  Say("==onVideoComplete==");
  if (action) {
    // A copy: the reward may ask for the next video, which replaces `action`.
    std::function<void()> reward = action;
    reward();
  } else if (ADCallback* receiver = adcallback.get()) {
    receiver->onVideoComplete(ADIndex);
  }
  androidToast(ToastText("success"));
}

// Shared end of a failed and of a closed video. The receiver is told first, then falsecb, and the
// toast comes last; a receiver destroyed meanwhile reads as none and is skipped.
void ADManager::NoReward(const char* message, bool failed) {
  Say(message);
  if (ADCallback* receiver = adcallback.get()) {
    if (failed) {
      receiver->onVideoFailed(ADIndex);
    } else {
      receiver->onVideoClose(ADIndex);
    }
  }
  if (falsecb) {
    // Called through a copy, since the callback may request another video and so replace falsecb
    // while it is still running.
    std::function<void()> cb = falsecb;
    cb();
  }
  androidToast(ToastText(failed ? "failed" : "closed"));
}

void ADManager::onVideoFailed(const std::string&) {
  NoReward("onVideoFailed", true);
}

void ADManager::onVideoClose(const std::string&) {
  NoReward("onVideoClose", false);
}

void ADManager::onVideoShow(const std::string&) {
  Say("onVideoShow");
  if (ADCallback* receiver = adcallback.get()) receiver->onVideoShow(ADIndex);
  androidToast(ToastText("shown"));
}

// --- platform actions ---

void ADManager::enterGame() {
  Host().engterGame();
}
void ADManager::gameOver() {
  Host().overGame();
}
void ADManager::onEvent(const std::string& str) {
  Host().onEvent(str);
}
void ADManager::sendAdAction(const std::string& str) {
  Host().sendAdAction(str);
}
void ADManager::haoping() {
  Host().haoping();
}
void ADManager::more() {
  Host().more();
}
void ADManager::yizc() {
  Host().yszc();
}
void ADManager::showslts(std::int32_t age, const std::string& content) {
  Host().slts(age, content);
}
void ADManager::enterVivoGameCenter(std::function<void()> succcb) {
  evgcsuccb = std::move(succcb);
  Host().enterVivoGameCenter();
}
void ADManager::exitGame() {
  // The interstitial still has to pass the gate; the host is told to exit either way.
  showInsert();
  Host().exitGame();
}
void ADManager::reigstExitCb(std::function<void()> cb) {
  exitcb = std::move(cb);
}
void ADManager::androidToast(const std::string& str) {
  Host().androidToast(str);
}

// --- delayed calls and host queries ---

void ADManager::setTimeOut(CallBackDelegate::Callback<> cb, float seconds) {
  if (!cb) return;  // nothing to call
  // The frame stamp lets Tick pass over an entry in the frame that made it, so the delay is not
  // shortened by time that had already gone by. Without a runtime the stamp is 0.
  const std::int64_t frame =
      engine::Runtime::HasCurrent() ? engine::Runtime::Current().clock().frameCount() : 0;
  for (TimedCall& t : times) {
    if (t.cb == cb) {  // one entry per callback: the later request sets the delay
      t.remaining = seconds;
      t.frame = frame;
      return;
    }
  }
  times.push_back({std::move(cb), seconds, frame});
}

std::int32_t ADManager::getGGType() {
  ggtype = HostPlayerClass::getGGtype();  // opens the class and activity, releases both
  // Outside the domestic market the host's answer is replaced by 3, which turns ads on with the
  // shortest wait. isGuoNei must therefore be set before this call.
  if (!isGuoNei) ggtype = 3;
  Say("==ggtype==" + std::to_string(ggtype));
  return ggtype;
}

void ADManager::initSDK(const std::string& appId, Channel channel, bool isNewUrl) {
  std::int32_t number = 0;
  switch (channel) {
    case Channel::OPPO:
      number = 0;
      break;
    case Channel::HUAWEI:
      number = 1;
      break;
    case Channel::VIVO:
      number = 2;
      break;
  }
  Host().initSDK(appId, number, isNewUrl);
}

// --- host messages ---

void ADManager::onBannerClose(const std::string&) {
  if (baneradcallback) {
    std::function<void()> cb = baneradcallback;
    cb();
  }
}

void ADManager::onRetrurnBtnStr(const std::string& str) {
  if (snircb) {
    // The callback is copied because it may request the next image and replace snircb. It stays
    // stored afterwards, so a further message from the host reaches it again.
    std::function<void(const std::string&)> cb = snircb;
    cb(str);
  }
}

void ADManager::enterVivoGameCenterSucccess(const std::string&) {
  if (evgcsuccb) {
    std::function<void()> cb = evgcsuccb;
    cb();
  }
}

void ADManager::hostExitGame(const std::string&) {
  Say("==hostExitGame==");
  if (exitcb) {
    std::function<void()> cb = exitcb;
    cb();
  }
}

// --- lifecycle ---

void ADManager::Awake() {
  Say("===awake==");
  if (!_instance.alive()) {
    _instance = this;
  } else if (_instance.get() != this) {
    // The first manager keeps the handle. Start and Update test destroyPending, so a later one
    // does no work there while it waits for its removal.
    engine::Object::Destroy(gameObject());
  }
  engine::Object::DontDestroyOnLoad(gameObject());
  // The order matters: getGGType reads isGuoNei, and Start derives the interstitial wait from the
  // ggtype found here.
  isGuoNei = Locale_area != gnhw::EN;
  getGGType();
  if (actionType_open) initSDK(appid, Channel::HUAWEI, false);

  using Handler = void (ADManager::*)(const std::string&);
  const std::pair<std::string_view, Handler> handlers[] = {
      {host_contract::kOnVideoComplete, &ADManager::onVideoComplete},
      {host_contract::kOnVideoFailed, &ADManager::onVideoFailed},
      {host_contract::kOnVideoClose, &ADManager::onVideoClose},
      {host_contract::kOnVideoShow, &ADManager::onVideoShow},
      {host_contract::kOnBannerClose, &ADManager::onBannerClose},
      {host_contract::kEnterVivoGameCenterSucccess, &ADManager::enterVivoGameCenterSucccess},
      {host_contract::kHostExitGame, &ADManager::hostExitGame},
      {host_contract::kOnRetrurnBtnStr, &ADManager::onRetrurnBtnStr},
  };
  for (const auto& [name, method] : handlers) {
    // `m` holds a copy of the member pointer, because the handler outlives this local table.
    engine::HostMessages::Register(
        this, std::string(name), [this, m = method](const std::string& text) { (this->*m)(text); });
  }
}

void ADManager::Start() {
  if (gameObject()->destroyPending()) return;  // a duplicate on its way out asks for nothing
  Say("===Start==");
  // Taken once from the type found in Awake; a later getGGType changes ggtype but not this wait.
  insertTimeLimit = InsertTimeLimitFor(ggtype);

  engine::Transform* self = transform();
  // A missing child gives a warning and an empty handle, so each handle has to be tested before
  // use.
  auto find = [self](const char* path) -> engine::GameObject* {
    engine::Transform* t = self->Find(path);
    if (t == nullptr) engine::Log::Warning(std::string("ADManager: no \"") + path + "\" under it");
    return t != nullptr ? t->gameObject() : nullptr;
  };
  logoimg = find("Canvas_AD/Image");
  nativeobj = find("Canvas_AD/ADTest/native");
  nativeImgobj = find("Canvas_AD/ADTest/nativeImg");
  insertTestobj = find("Canvas_AD/ADTest/InsertTest");
  banerobj = find("Canvas_AD/ADTest/bannerTest");
  videoTestobj = find("Canvas_AD/ADTest/videoTest");
  insertVideoobj = find("Canvas_AD/ADTest/InsertVideo");
  gameCenterDialogobj = find("Canvas_AD/ADTest/gameCenterDialog");

  // The banner placeholder rests on the bottom edge: its centre half its height up.
  if (banerobj) {
    engine::Transform* t = banerobj->transform();
    const engine::RectTransform* rect = banerobj->GetComponent<engine::RectTransform>();
    // A height of 100 puts the centre at y = 50; without a RectTransform it goes to y = 0. The
    // other coordinates stay as placed.
    const float half = rect != nullptr ? rect->rect().height * 0.5f : 0.0f;
    engine::Vec3 p = t->position();
    p.y = half;
    t->SetPosition(p);
  }

  // The domestic build shows the logo for kLogoSeconds, other builds hide it at once, and with
  // isApplication set it stays as the scene has it. logoShown_ starts at 0 along with the timer so
  // that the fade ends about when HideLogo runs.
  if (!isApplication && logoimg) {
    if (isGuoNei) {
      logoimg->SetActive(true);
      logoShown_ = 0.0;
      setTimeOut(CallBackDelegate::Callback<>::Bind(this, &ADManager::HideLogo), kLogoSeconds);
    } else {
      logoimg->SetActive(false);
    }
  }
  showBanner();
}

void ADManager::HideLogo() {
  if (logoimg) logoimg->SetActive(false);
}

void ADManager::FadeLogo(double dt) {
  engine::GameObject* logo = logoimg.get();
  // Once HideLogo has switched the object off, this test ends the fade.
  if (logo == nullptr || !logo->activeSelf()) return;
  // It stays, above the scene change's fade, and fades out over its last moments instead of
  // vanishing at once.
  logoShown_ += dt;
  auto* group = logo->GetComponent<engine::CanvasGroup>();
  if (group == nullptr) group = logo->AddComponent<engine::CanvasGroup>();
  // The time left as a share of the fade span: half of kLogoFadeSeconds left gives 0.5. Before the
  // fade begins the quotient is above 1 and is clamped to full opacity.
  group->alpha = static_cast<float>(
      std::clamp((static_cast<double>(kLogoSeconds) - logoShown_) / kLogoFadeSeconds, 0.0, 1.0));
}

void ADManager::Update() {
  if (gameObject()->destroyPending()) return;
  // Unscaled time keeps the ad waits and delayed calls running while the game's time scale is
  // changed or at zero.
  Tick(engine::Runtime::Current().clock().unscaledDeltaTime());
}

void ADManager::Tick(double dt) {
  if (insertTimeCount > 0.0) insertTimeCount -= dt;
  FadeLogo(dt);

  bjgcount += dt;
  // The epsilon lets a sum that rounding left just short count as due: 29.9999995 passes for 30.
  // The count restarts from 0, so any overshoot is dropped and one Tick requests at most one
  // banner.
  if (bjgcount + kEpsilon >= static_cast<double>(bannertimejg)) {
    bjgcount = 0.0;
    showBanner();
  }

  // Timed interstitials run only outside the domestic market. They still go through InsertGate,
  // and the count restarts even when the gate refuses.
  if (!isGuoNei && hasInsert_Seconds) {
    insertcount += dt;
    if (insertcount + kEpsilon >= static_cast<double>(inserttime)) {
      insertcount = 0.0;
      showInsert();
    }
  }

  // Every pending call counts down once; a call may add or replace calls, so walk a snapshot.
  const std::int64_t frame = engine::Runtime::Current().clock().frameCount();
  const std::vector<TimedCall> snapshot = times;
  for (const TimedCall& s : snapshot) {
    // The live entry is looked up again by callback for each snapshot item, since an earlier call
    // may have grown the list and invalidated its iterators.
    auto it =
        std::find_if(times.begin(), times.end(), [&](const TimedCall& t) { return t.cb == s.cb; });
    if (it == times.end() || it->frame == frame) continue;  // gone, or added this frame
    it->remaining -= dt;
    if (it->remaining <= kEpsilon) {
      // Copied and erased before the call: the callback may then schedule itself again as a new
      // entry, and `it` is not used once the list can change.
      CallBackDelegate::Callback<> cb = it->cb;
      times.erase(it);
      cb();
    }
  }
}

// --- fields ---

void ADManager::Describe(engine::FieldBuilder<ADManager>& f) {
  // The strings are keys in scene files and must stay exactly as spelled, "calssl" included.
  // Running state such as the counters and callbacks is left out.
  f("calssl", &ADManager::calssl);
  f("Locale_area", &ADManager::Locale_area);
  f("hasMore", &ADManager::hasMore);
  f("isApplication", &ADManager::isApplication);
  f("actionType_open", &ADManager::actionType_open);
  f("hasInsert_Seconds", &ADManager::hasInsert_Seconds);
  f("inserttime", &ADManager::inserttime);
  f("bannertimejg", &ADManager::bannertimejg);
  f("startAdtime", &ADManager::startAdtime);
  f("appid", &ADManager::appid);
}
