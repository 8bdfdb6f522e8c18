// ADManager: the ad type and market at creation, the single instance, the interstitial gate and
// pacing, the unscaled banner and interstitial periods, the rewarded flows (plain, indexed,
// mixed, ads off, repeated answers, a receiver that is gone), native answers, the other host
// messages, delayed calls, the start layout and the host operation each call names.
#include "platform/ads/ad_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "tests/platform/ads/ad_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes each message and its index as one text, such as "show 7", so a single comparison checks
// the message, the index and the order together.
class Receiver : public ADCallback {
 public:
  std::vector<std::string> heard;
  void onVideoComplete(int i) override { heard.push_back("complete " + std::to_string(i)); }
  void onVideoFailed(int i) override { heard.push_back("failed " + std::to_string(i)); }
  void onVideoClose(int i) override { heard.push_back("close " + std::to_string(i)); }
  void onVideoShow(int i) override { heard.push_back("show " + std::to_string(i)); }
};

// Drives the manager from both sides. Direct calls on it end up as texts in `calls`, one for each
// host operation, while Send() plays a message from the host, and the tests step a Frame() before
// they look at its effect. The host's ad type must be set before Make(), because the manager takes
// it over while it is being created.
class ADManagerTest : public AdFixture {
 protected:
  // The seconds the last "interval not reached" line reports.
  double RemainingReported() const {
    const std::string marker = "==插屏间隔未到==";
    // Walks from the newest entry back, so an older refusal with a different remaining time can't
    // be picked up.
    for (auto it = log.entries().rbegin(); it != log.entries().rend(); ++it) {
      if (it->message.starts_with(marker)) {
        return std::atof(it->message.c_str() + marker.size());
      }
    }
    // A negative value can't be a remaining time, so a missing line fails the comparison in the
    // test.
    return -1.0;
  }
};

// --- creation ---

TEST_F(ADManagerTest, AdTypeComesFromTheHostInDomesticBuildsAndIsThreeOverseas) {
  struct Case {
    gnhw market;
    int host;
    int expected;
  };
  // The two EN rows give the host different answers and expect 3 both times, which shows that the
  // host's answer has no influence overseas. APP counts as domestic and keeps the host's 0.
  for (const Case c :
       {Case{gnhw::CN, 2, 2}, Case{gnhw::APP, 0, 0}, Case{gnhw::EN, 0, 3}, Case{gnhw::EN, 1, 3}}) {
    host->SetGGtype(c.host);
    // Both EN rows log the same "==ggtype==3"; without clearing, the second would pass on the
    // first one's entry.
    log.Clear();
    ADManager* ad = Make(c.market);
    EXPECT_EQ(ad->isGuoNei, c.market != gnhw::EN);
    EXPECT_EQ(ad->ggtype, c.expected) << static_cast<int>(c.market) << " host " << c.host;
    EXPECT_TRUE(log.Contains("==ggtype==" + std::to_string(c.expected)));
    // Has to go before the next Make(), or the next manager would find this one still in place and
    // remove itself as a duplicate.
    engine::Object::DestroyImmediate(ad->gameObject());
  }
}

TEST_F(ADManagerTest, TheFirstManagerWinsSurvivesLoadsAndADuplicateRemovesItself) {
  ADManager* first = Make(gnhw::EN);
  EXPECT_EQ(ADManager::_instance.get(), first);
  EXPECT_EQ(first->gameObject()->scene(), rt->scenes().persistentScene());
  EXPECT_TRUE(log.Contains("===awake=="));

  ADManager* second = Make(gnhw::EN);
  // The duplicate is only marked here; its object goes during the next frame.
  EXPECT_TRUE(second->gameObject()->destroyPending());
  Frame();
  EXPECT_EQ(ADManager::_instance.get(), first);
  EXPECT_EQ(log.Count("===Start=="), 1);  // the duplicate died before its start
}

TEST_F(ADManagerTest, InitialisesTheSdkWhenAskedWithHuaweiAndTheApplicationId) {
  Make(gnhw::CN, [](ADManager& ad) { ad.actionType_open = true; });
  // No frame has run yet, so the SDK is initialised during creation and not at start. The setting
  // must therefore be in place by then, which is why it goes in through Make().
  EXPECT_EQ(Count("initSDK(\"C100000000\", 1, false)"), 1);
  Make(gnhw::CN);
  EXPECT_EQ(Count("initSDK(\"C100000000\", 1, false)"), 1);  // not without the setting
}

// --- interstitials ---

TEST_F(ADManagerTest, PacingTableSetsTheMinimumInterval) {
  // Ad types 1 to 3 map to a wait in seconds. Anything else gives 0, which the gate treats as no
  // wait at all.
  EXPECT_EQ(ADManager::InsertTimeLimitFor(1), 60);
  EXPECT_EQ(ADManager::InsertTimeLimitFor(2), 20);
  EXPECT_EQ(ADManager::InsertTimeLimitFor(3), 1);
  EXPECT_EQ(ADManager::InsertTimeLimitFor(0), 0);
  EXPECT_EQ(ADManager::InsertTimeLimitFor(7), 0);
}

TEST_F(ADManagerTest, AnInterstitialTooSoonIsDroppedAndALaterOnePasses) {
  host->SetGGtype(2);
  ADManager* ad = Make(gnhw::CN);
  // The limit is filled in at start, so reading it straight after Make() would be too early.
  Frame();  // Start: 20 s minimum
  ASSERT_EQ(ad->insertTimeLimit, 20);

  // The first request passes although 20 s have not gone by since the start; the wait counts from
  // an interstitial that was let through.
  ad->showInsert();
  EXPECT_EQ(Count("showInsert()"), 1);
  Seconds(10.0);
  ad->showInsert();
  ad->showInsertId("home");  // the four requests share the gate
  EXPECT_EQ(Count("showInsert()"), 1);
  EXPECT_THAT(calls, ::testing::Not(::testing::Contains("showInsertId(\"home\")")));
  // 20 s minimum less the 10 s since the first request leaves 10 s; the tolerance absorbs a few
  // frames of rounding.
  EXPECT_NEAR(RemainingReported(), 10.0, 0.05);

  // Now 21 s after the accepted request but only 11 s after the refused ones. Passing here shows
  // that a refusal does not restart the wait.
  Seconds(11.0);
  ad->showInsertIdIndex(4);
  EXPECT_EQ(Count("showInsertIdIndex(4)"), 1);
}

TEST_F(ADManagerTest, AdTypeOutsideTheTableHasNoMinimumInterval) {
  // Type 7 gives a limit of 0, so requests within one frame all pass.
  host->SetGGtype(7);
  ADManager* ad = Make(gnhw::CN);
  Frame();
  ad->showInsert();
  ad->showInsert();
  ad->showInsertCloseSize(2);
  EXPECT_EQ(Count("showInsert()"), 2);
  // The host operation is spelled this way, and the text has to match it letter for letter.
  EXPECT_EQ(Count("showInsertSzie(2)"), 1);
}

TEST_F(ADManagerTest, WithAdsOffGatedRequestsOnlyLog) {
  ADManager* ad = Make(gnhw::CN);  // host answers 0
  Frame();
  // Drops what creation and start asked of the host, leaving just the four requests below to be
  // judged.
  calls.clear();
  ad->showInsert();
  ad->showBanner([] { FAIL() << "stored although the gate failed"; });
  ad->showFullScreenVideo();
  ad->showNative(1, 2, 3);
  EXPECT_THAT(calls, IsEmpty());
  EXPECT_TRUE(log.Contains("==ggtype == 0=="));
  EXPECT_TRUE(log.Contains("==ggtype=0="));
  // This message would run a stored banner callback, and with it the FAIL() above.
  Send("onBannerClose");
  Frame();  // the banner callback was not stored
}

// --- periods (unscaled) ---

TEST_F(ADManagerTest, BannerAtStartAndEvery15sOfUnscaledTimeEvenWithTheClockPaused) {
  ADManager* ad = Make(gnhw::EN);
  // Scaled time stands still from here on, so a banner that still comes can only be timed by the
  // unscaled clock.
  rt->clock().SetTimeScale(0.0);
  Frame();
  EXPECT_EQ(Count("showBanner()"), 1);
  Frame(899);  // 15 s after the start frame's tick began counting
  EXPECT_EQ(Count("showBanner()"), 2);
  // At 60 frames a second, 900 frames are another 15 s. The 899 above plus the start frame made up
  // the first period.
  Frame(900);
  EXPECT_EQ(Count("showBanner()"), 3);
  // The counter has begun again from about zero: one frame is 0.0167 s, so at most that much may
  // be left on it.
  EXPECT_LT(ad->bjgcount, 0.02);
}

TEST_F(ADManagerTest, OverseasBuildsAskForAnInterstitialEveryMinuteDomesticOnesDoNot) {
  Make(gnhw::EN);
  // Just short of the minute nothing is asked; 0.2 s later, at 60.1 s, the first request comes.
  // The 1 s pacing of type 3 never holds back requests a minute apart.
  Seconds(59.9);
  EXPECT_EQ(Count("showInsert()"), 0);
  Seconds(0.2);
  EXPECT_EQ(Count("showInsert()"), 1);
  Seconds(60.0);
  EXPECT_EQ(Count("showInsert()"), 2);

  rt.reset();  // one runtime at a time
  rt = std::make_unique<engine::Runtime>(BURROW_CONTENT_DIR);
  calls.clear();
  // Type 1 keeps ads on, so the zero below is due to the domestic market and not to a closed gate.
  // 130 s would cover two overseas periods.
  host->SetGGtype(1);
  Make(gnhw::CN);
  Seconds(130.0);
  EXPECT_EQ(Count("showInsert()"), 0);
}

// --- rewarded videos ---

TEST_F(ADManagerTest, PlainRequestWithAdsOffRewardsAtOnceWithTheToast) {
  ADManager* ad = Make(gnhw::CN);
  int rewards = 0;
  // The reward runs inside the call, with no frame or host message in between, and an empty
  // refusal callback is accepted.
  ad->showVideo([&] { ++rewards; }, {});
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(Count("androidToast(\"成功获得奖励\")"), 1);
  EXPECT_EQ(Count("showVideo()"), 0);
}

TEST_F(ADManagerTest, PlainRequestRewardsOnEveryCompletionAndFailsThroughFalsecb) {
  ADManager* ad = Make(gnhw::EN);
  int rewards = 0, refusals = 0;
  ad->showVideo([&] { ++rewards; }, [&] { ++refusals; });
  EXPECT_EQ(Count("showVideo()"), 1);
  EXPECT_EQ(rewards, 0);  // waits for the host

  Send("onVideoComplete");
  Send("onVideoComplete");
  Frame();
  EXPECT_EQ(rewards, 2);  // nothing clears the stored reward
  EXPECT_EQ(Count("androidToast(\"Reward for success\")"), 2);

  // Failing and closing early both run the refusal callback, hence 2, but each has a toast of its
  // own.
  Send("onVideoFailed");
  Send("onVideoClose");
  Frame();
  EXPECT_EQ(refusals, 2);
  EXPECT_EQ(rewards, 2);
  EXPECT_EQ(Count("androidToast(\"No advertising for the time being\")"), 1);
  EXPECT_EQ(Count("androidToast(\"No reward for not watching full video\")"), 1);
}

TEST_F(ADManagerTest, IndexedRequestThenPlainOne) {
  ADManager* ad = Make(gnhw::EN);
  Receiver receiver;
  ad->showVideo(&receiver, 7);
  Send("onVideoShow");
  Frame();
  EXPECT_THAT(receiver.heard, ElementsAre("show 7"));
  EXPECT_EQ(Count("androidToast(\"Watch the full video for a reward\")"), 1);

  int rewards = 0, refusals = 0;
  // The plain request leaves the receiver and its index 7 in place. A failure therefore reaches
  // both sides, while a completion goes to the plain action alone.
  ad->showVideo([&] { ++rewards; }, [&] { ++refusals; });
  Send("onVideoFailed");
  Frame();
  EXPECT_THAT(receiver.heard, ElementsAre("show 7", "failed 7"));  // still stored
  EXPECT_EQ(refusals, 1);

  Send("onVideoComplete");
  Frame();
  EXPECT_EQ(rewards, 1);
  EXPECT_THAT(receiver.heard, ElementsAre("show 7", "failed 7"));  // the reward went to action1
}

TEST_F(ADManagerTest, IndexedRequestWithAdsOffCompletesAtOnce) {
  ADManager* ad = Make(gnhw::CN);
  Receiver receiver;
  // With ads off the receiver hears only the completion, carrying its own index, and no show or
  // close message.
  ad->showVideo(&receiver, 3);
  EXPECT_THAT(receiver.heard, ElementsAre("complete 3"));
  EXPECT_TRUE(log.Contains("==ggtype=0="));
}

TEST_F(ADManagerTest, AReceiverThatIsGoneIsNotCalled) {
  ADManager* ad = Make(gnhw::EN);
  auto receiver = std::make_unique<Receiver>();
  ad->showVideo(receiver.get(), 1);
  // The manager does not own the receiver. Its reference turns empty once the receiver is
  // destroyed, and the toast for a completion appears regardless.
  receiver.reset();
  Send("onVideoShow");
  Send("onVideoComplete");
  Send("onVideoClose");
  Frame();  // sanitizers would catch a call into the freed receiver
  EXPECT_FALSE(ad->adcallback);
  EXPECT_EQ(Count("androidToast(\"Reward for success\")"), 1);
}

TEST_F(ADManagerTest, NoRewardWithoutAnActiveADManagerObject) {
  ADManager* ad = Make(gnhw::CN);
  int rewards = 0;
  // Handing out a reward depends on finding an active object named "ADManager"; under another name
  // the manager still takes the request but gives neither reward nor toast.
  ad->gameObject()->SetName("Ads");
  ad->showVideo([&] { ++rewards; }, {});
  EXPECT_EQ(rewards, 0);
  // Compares the whole message, so lines that merely contain the name are not counted.
  EXPECT_EQ(std::count_if(log.entries().begin(), log.entries().end(),
                          [](const engine::LogEntry& e) { return e.message == "ADManager"; }),
            1);
  EXPECT_EQ(Count("androidToast(\"成功获得奖励\")"), 0);
}

// --- native ads and other host messages ---

TEST_F(ADManagerTest, NativeImageRequestsAnswerEmptyWithAdsOffAndTheHostTextWithAdsOn) {
  ADManager* off = Make(gnhw::CN);
  std::vector<std::string> answers;
  // The brackets make a call with an empty text visible as "[]", distinct from no call at all.
  off->showNativeImage([&](const std::string& s) { answers.push_back("[" + s + "]"); });
  EXPECT_THAT(answers, ElementsAre("[]"));
  engine::Object::DestroyImmediate(off->gameObject());

  host->SetGGtype(1);
  ADManager* on = Make(gnhw::CN);
  on->showNativeImageId([&](const std::string& s) { answers.push_back(s); }, "0", "1;2;3;4",
                        "5;6;7;8;btn", 2);
  EXPECT_EQ(Count("showNativeImage_selfId(\"0\", \"1;2;3;4\", \"5;6;7;8;btn\", 2)"), 1);
  // The host's text is handed on whole; splitting it at the comma is left to whoever asked.
  Send("onRetrurnBtnStr", "clickBnText,Go");
  Frame();
  EXPECT_THAT(answers, ElementsAre("[]", "clickBnText,Go"));
}

TEST_F(ADManagerTest, BannerCloseGameCenterAndExitMessagesRunTheirStoredCallbacks) {
  ADManager* ad = Make(gnhw::EN);
  std::vector<std::string> ran;
  Send("onBannerClose");
  Send("enterVivoGameCenterSucccess");
  Send("hostExitGame");
  Frame();  // nothing stored: nothing runs
  EXPECT_THAT(ran, IsEmpty());

  ad->showBanner([&] { ran.push_back("banner"); });
  ad->enterVivoGameCenter([&] { ran.push_back("center"); });
  ad->reigstExitCb([&] { ran.push_back("exit"); });
  // The callbacks run in the order in which the messages were sent, and each message runs its own
  // callback.
  Send("onBannerClose");
  Send("enterVivoGameCenterSucccess");
  Send("hostExitGame");
  Frame();
  EXPECT_THAT(ran, ElementsAre("banner", "center", "exit"));
  EXPECT_TRUE(log.Contains("==hostExitGame=="));
}

TEST_F(ADManagerTest, ExitGameAsksForAnInterstitialFirst) {
  ADManager* ad = Make(gnhw::EN);
  Frame();
  // Removes the banner request made at start, so the list shows only what leaving the game asks
  // for, in order.
  calls.clear();
  ad->exitGame();
  EXPECT_THAT(calls, ElementsAre("showInsert()", "exitGame()"));
}

// --- delayed calls ---

class Counter : public engine::Behaviour {
 public:
  // Two methods on one component give two callbacks that differ only in the method. The manager
  // must keep them as separate entries.
  int a = 0, b = 0;
  void A() { ++a; }
  void B() { ++b; }
};

TEST_F(ADManagerTest, DelayedCallsRunInTheFirstTickThatReachesThemOneEntryPerCallback) {
  ADManager* ad = Make(gnhw::EN);
  auto* counter = engine::GameObject::Create("Counter")->AddComponent<Counter>();
  using CB = CallBackDelegate::Callback<>;
  ad->setTimeOut(CB::Bind(counter, &Counter::A), 0.01f);
  ad->setTimeOut(CB::Bind(counter, &Counter::B), 0.015f);
  Frame();  // 1/60 s covers both
  EXPECT_EQ(counter->a, 1);
  EXPECT_EQ(counter->b, 1);
  EXPECT_THAT(ad->times, IsEmpty());

  ad->setTimeOut(CB::Bind(counter, &Counter::A), 0.05f);
  ad->setTimeOut(CB::Bind(counter, &Counter::A), 0.5f);  // replaces the delay
  EXPECT_EQ(ad->times.size(), 1u);
  // 10 frames are 0.167 s, past the old 0.05 s but short of 0.5 s, so an unreplaced delay would
  // show up here. After 30 frames, at 0.5 s, the call has run once.
  Frame(10);
  EXPECT_EQ(counter->a, 1);
  Frame(20);
  EXPECT_EQ(counter->a, 2);
}

TEST_F(ADManagerTest, ADelayedCallIsNotCountedInTheFrameItWasAdded) {
  ADManager* ad = Make(gnhw::EN);
  auto* counter = engine::GameObject::Create("Counter")->AddComponent<Counter>();
  Frame();
  // Added during a frame, before the manager's tick.
  int hook = rt->AddHook(engine::Runtime::Phase::Input, [&] {
    // Adds the call once, while nothing is waiting and it has not run. A delay of 0.001 s is far
    // below one frame of 0.0167 s, so it would run in this same frame if that frame counted.
    if (ad->times.empty() && counter->a == 0) {
      ad->setTimeOut(CallBackDelegate::Callback<>::Bind(counter, &Counter::A), 0.001f);
    }
  });
  Frame();
  EXPECT_EQ(counter->a, 0);
  rt->RemoveHook(hook);
  Frame();
  EXPECT_EQ(counter->a, 1);
}

// --- start ---

TEST_F(ADManagerTest, TheShippedTemplateStartsWithTheLogoForDomesticBuildsOnly) {
  struct Case {
    gnhw market;
    bool isApplication;
    bool logoAtStart;
  };
  for (const Case c :
       {Case{gnhw::CN, false, true}, Case{gnhw::EN, false, false}, Case{gnhw::CN, true, false}}) {
    rt.reset();  // one runtime at a time
    rt = std::make_unique<engine::Runtime>(BURROW_CONTENT_DIR);
    engine::GameObject* tpl = engine::Resources::Load<engine::GameObject>("Services/ADManager");
    ASSERT_NE(tpl, nullptr);
    ADManager* ad = tpl->GetComponent<ADManager>();
    // Set on the template because the copy takes its values from there and needs them while it is
    // being created.
    ad->Locale_area = c.market;
    ad->isApplication = c.isApplication;
    engine::GameObject* go = engine::Instantiate(tpl);
    go->SetName("ADManager");
    ad = go->GetComponent<ADManager>();
    Frame();
    ASSERT_TRUE(ad->logoimg);
    EXPECT_EQ(ad->logoimg->activeSelf(), c.logoAtStart);
    ASSERT_TRUE(ad->banerobj);
    EXPECT_FLOAT_EQ(ad->banerobj->transform()->position().y, 75.0f);  // half of 150
    EXPECT_TRUE(ad->nativeobj && ad->nativeImgobj && ad->insertTestobj && ad->videoTestobj &&
                ad->insertVideoobj && ad->gameCenterDialogobj);
    // By 2.5 s after the start the logo must be gone, whether or not it was shown.
    Seconds(2.5);
    EXPECT_FALSE(ad->logoimg->activeSelf());
  }
}

// The domestic logo stays through the start scene's fade into the home screen (its canvas is
// above the loader's overlay) and fades out over its last 0.3 s instead of vanishing at once.
TEST_F(ADManagerTest, TheLogoStaysAboveTheSceneChangeAndFadesOut) {
  rt.reset();
  rt = std::make_unique<engine::Runtime>(BURROW_CONTENT_DIR);
  engine::GameObject* tpl = engine::Resources::Load<engine::GameObject>("Services/ADManager");
  ASSERT_NE(tpl, nullptr);
  tpl->GetComponent<ADManager>()->Locale_area = gnhw::CN;
  engine::GameObject* go = engine::Instantiate(tpl);
  go->SetName("ADManager");
  ADManager* ad = go->GetComponent<ADManager>();
  Frame();
  ASSERT_TRUE(ad->logoimg && ad->logoimg->activeSelf());
  const auto* canvas = ad->logoimg->GetComponentInParent<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_GT(canvas->sortingOrder, 1000) << "above the loader's overlay";
  // Without a CanvasGroup nothing dims the logo, so that case counts as fully opaque.
  auto alpha = [&] {
    const auto* g = ad->logoimg->GetComponent<engine::CanvasGroup>();
    return g != nullptr ? g->alpha : 1.0f;
  };
  // The fade runs from 2.2 s to 2.5 s, so at 2.1 s the logo is still untouched.
  Seconds(2.1);
  EXPECT_FLOAT_EQ(alpha(), 1.0f);
  Seconds(0.25);  // 2.35 s: half-way out
  // 0.15 s of the 0.3 s fade remain, which gives 0.5. The tolerance of 0.1 equals 0.03 s, a little
  // under two frames.
  EXPECT_NEAR(alpha(), 0.5f, 0.1f);
  EXPECT_TRUE(ad->logoimg->activeSelf());
  Seconds(0.2);
  EXPECT_FALSE(ad->logoimg->activeSelf());
}

// --- the host operation each call names ---

TEST_F(ADManagerTest, EveryOperationReachesItsHostOperation) {
  // Any type that turns ads on would do for the gated calls; with 0 they would only log and never
  // reach the host.
  host->SetGGtype(3);
  ADManager* ad = Make(gnhw::CN);
  Frame();
  log.Clear();
  calls.clear();
  ad->hideBanner();
  ad->showFullScreenVideo();
  ad->showNative(10, 20, 30);
  ad->hideNative();
  ad->showNativeImage({});
  ad->nativeImageBtnClicked();
  ad->enterGame();
  ad->gameOver();
  ad->onEvent("dig");
  ad->sendAdAction("act");
  ad->haoping();
  ad->more();
  ad->yizc();
  ad->showslts(12, "tip");
  ad->androidToast("hi");
  ad->initSDK("C123456789", Channel::VIVO, true);
  // A channel value outside the known ones is passed to the host as 0, while VIVO above goes out
  // as 2.
  ad->initSDK("C123456789", static_cast<Channel>(9), false);
  EXPECT_THAT(
      calls,
      ElementsAre("hideBanner()", "FullScreenVideo()", "showNative(10, 20, 30)", "hideNative()",
                  "showNativeImage_self()", "nativeImageBtnClicked_self()", "engterGame()",
                  "overGame()", "onEvent(\"dig\")", "sendAdAction(\"act\")", "haoping()", "more()",
                  "yszc()", "slts(12, \"tip\")", "androidToast(\"hi\")",
                  "initSDK(\"C123456789\", 2, true)", "initSDK(\"C123456789\", 0, false)"));
  // The log was cleared after the start, so a warning found here comes from one of the calls
  // above.
  for (const engine::LogEntry& e : log.entries()) {
    EXPECT_NE(e.level, engine::LogLevel::Warning) << e.message;  // the contract knows each call
  }
}

}  // namespace
