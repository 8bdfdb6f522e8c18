// Desktop ads: the banner strip (refresh, hide, its close message), interstitials with a close
// button that take the pointer, the rewarded video's countdown and each configured outcome
// reaching the ad manager, its skip button, the market setting, native answers, notices and exit,
// and the option parsers.
#include "platform/desktop_host/desktop_ads.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/transform.h"
#include "engine/ui/event_system.h"
#include "engine/ui/wants_pointer.h"
#include "tests/platform/ads/ad_fixture.h"

namespace {

using ::testing::ElementsAre;

class DesktopAdsTest : public AdFixture {
 protected:
  DesktopAdsOverlay& overlay() { return rt->Service<DesktopAdsOverlay>(); }
  // Installs the simulation (after the host, so the call recorder is replaced; put it back).
  void Install(DesktopAdsSettings settings = {}) {
    ads = InstallDesktopAds(host, settings);
    auto inner = ads;
    host->SetStaticCallObserver([this, inner](const std::string& cls, const std::string& method,
                                              const std::vector<engine::JavaArg>& args) {
      inner->OnStaticCall(cls, method, args);
      calls.push_back(method);
    });
  }
  bool Click(engine::GameObject* parent, const char* child) {
    engine::Transform* t = parent->transform()->Find(child);
    return t != nullptr && engine::EventSystem::current().SimulateClick(t->gameObject());
  }

  std::shared_ptr<DesktopAds> ads;
};

TEST_F(DesktopAdsTest, TheBannerShowsAtStartStaysOnRefreshAndItsCloseTellsTheGame) {
  Install();
  ADManager* ad = Make(gnhw::EN);
  int closed = 0;
  Frame();  // the manager starts and asks for the banner
  EXPECT_TRUE(overlay().bannerShown());
  ad->showBanner([&] { ++closed; });
  Frame();
  EXPECT_TRUE(overlay().bannerShown());
  EXPECT_EQ(overlay().bannerRequests(), 2);

  ASSERT_TRUE(Click(overlay().banner(), "Close"));
  EXPECT_FALSE(overlay().bannerShown());
  Frame(2);  // the host's message arrives in the next frame
  EXPECT_EQ(closed, 1);

  ad->showBanner();
  Frame();
  ad->hideBanner();
  Frame();
  EXPECT_FALSE(overlay().bannerShown());
  EXPECT_EQ(overlay().root()->scene(), rt->scenes().persistentScene());
}

TEST_F(DesktopAdsTest, AnInterstitialCoversTheScreenUntilClosed) {
  Install();
  ADManager* ad = Make(gnhw::EN);
  Frame();
  ad->showInsertId("shop");
  Frame();
  ASSERT_TRUE(overlay().interstitialShown());
  EXPECT_EQ(overlay().interstitialText(), "Interstitial ad shop");
  // It takes the pointer in the middle of the screen.
  engine::GameObject* top = engine::EventSystem::current().RaycastTop({960, 540});
  ASSERT_NE(top, nullptr);
  EXPECT_TRUE(top->transform()->IsChildOf(overlay().interstitial()->transform()) ||
              top == overlay().interstitial());
  EXPECT_EQ(engine::WantsPointer::ActiveCount(), 1);  // a captured cursor is freed for it

  ASSERT_TRUE(Click(overlay().interstitial(), "Close"));
  EXPECT_FALSE(overlay().interstitialShown());
  EXPECT_EQ(engine::WantsPointer::ActiveCount(), 0);
}

TEST_F(DesktopAdsTest, TheRewardedVideoCountsDownThenSendsTheConfiguredOutcome) {
  struct Case {
    DesktopVideoOutcome outcome;
    int rewards;
    int refusals;
  };
  for (const Case c :
       {Case{DesktopVideoOutcome::Complete, 1, 0}, Case{DesktopVideoOutcome::Fail, 0, 1},
        Case{DesktopVideoOutcome::Close, 0, 1}, Case{DesktopVideoOutcome::Never, 0, 0}}) {
    rt.reset();
    rt = std::make_unique<engine::Runtime>(BURROW_CONTENT_DIR);
    Install({.video = c.outcome});
    ADManager* ad = Make(gnhw::EN);
    Frame();
    int rewards = 0, refusals = 0;
    ad->showVideo([&] { ++rewards; }, [&] { ++refusals; });
    Frame();
    ASSERT_TRUE(overlay().videoShown());
    EXPECT_EQ(overlay().videoText(), "Video… 3");
    Frame();  // "onVideoShow" arrives: the game's toast says what to do
    EXPECT_TRUE(overlay().noticeShown());
    EXPECT_EQ(overlay().noticeText(), "Watch the full video for a reward");

    ad->showVideo([&] { ++rewards; }, [&] { ++refusals; });  // ignored while one shows
    Seconds(2.0);
    EXPECT_EQ(overlay().videoText(), "Video… 1");
    EXPECT_EQ(rewards + refusals, 0);
    Seconds(1.1);
    EXPECT_FALSE(overlay().videoShown());
    EXPECT_EQ(rewards, c.rewards) << static_cast<int>(c.outcome);
    EXPECT_EQ(refusals, c.refusals) << static_cast<int>(c.outcome);
  }
}

TEST_F(DesktopAdsTest, SkippingTheVideoClosesItWithoutAReward) {
  Install();
  ADManager* ad = Make(gnhw::EN);
  Frame();
  int rewards = 0, refusals = 0;
  ad->showVideo([&] { ++rewards; }, [&] { ++refusals; });
  Frame();
  ASSERT_TRUE(Click(overlay().video(), "Skip"));
  Frame(2);
  EXPECT_FALSE(overlay().videoShown());
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(refusals, 1);
  Seconds(4.0);
  EXPECT_EQ(refusals, 1);  // the countdown ended with the skip
}

TEST_F(DesktopAdsTest, TheMarketAndAdTypeSettingsReachTheManagerBeforeItStarts) {
  Install({.ggtype = 2, .market = gnhw::CN});
  ADManager* ad = Make(gnhw::EN);  // the content says overseas
  EXPECT_EQ(ad->ggtype, 3);
  Frame();
  EXPECT_TRUE(ad->isGuoNei);
  EXPECT_EQ(ad->ggtype, 2);
  EXPECT_EQ(ad->insertTimeLimit, 20);
}

TEST_F(DesktopAdsTest, NativeAnswersNoticesGameCenterAndExit) {
  Install();
  ADManager* ad = Make(gnhw::EN);
  Frame();
  std::vector<std::string> answers;
  ad->showNativeImageId([&](const std::string& s) { answers.push_back(s); }, "0", "a", "b", 1);
  ad->showNative(10, 20, 300);
  int center = 0;
  ad->enterVivoGameCenter([&] { ++center; });
  Frame(2);
  EXPECT_TRUE(answers.empty());  // the SDK takes a moment
  EXPECT_EQ(overlay().nativePending(), 1);
  EXPECT_TRUE(overlay().nativeShown());
  EXPECT_EQ(center, 1);
  Seconds(0.5);
  const std::string folder = "file://" + engine::Application::streamingAssetsPath();
  EXPECT_THAT(answers, ElementsAre("clickBnText,Install;logo," + folder + "/native_logo.png;img," +
                                   folder + "/native_img.png;icon," + folder + "/native_icon.png"));
  ad->hideNative();
  ad->androidToast("hello");
  Frame();
  EXPECT_FALSE(overlay().nativeShown());
  EXPECT_EQ(overlay().noticeText(), "hello");
  Seconds(2.1);
  EXPECT_FALSE(overlay().noticeShown());

  ad->exitGame();
  Frame();
  EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(DesktopAdsTest, TheHostsBookkeepingCallsShowANotice) {
  Install();
  ADManager* ad = Make(gnhw::EN);
  Frame();
  struct Case {
    std::function<void()> call;
    const char* notice;
  };
  const Case cases[] = {
      {[ad] { ad->enterGame(); }, "Host: game entered"},
      {[ad] { ad->gameOver(); }, "Host: game over"},
      {[ad] { ad->onEvent("enterGame"); }, "Host: event enterGame"},
      {[ad] { ad->sendAdAction("1"); }, "Host: ad action 1"},
      {[ad] { ad->nativeImageBtnClicked(); }, "Host: native ad clicked"},
  };
  for (const Case& c : cases) {
    c.call();
    Frame();
    EXPECT_TRUE(overlay().noticeShown()) << c.notice;
    EXPECT_EQ(overlay().noticeText(), c.notice);
  }
}

// The desktop game's default: every call still reaches the host, nothing of an ad is drawn, a
// rewarded video pays at once, and a toast still shows.
TEST_F(DesktopAdsTest, UnseenAdsAreAnsweredWithoutAPicture) {
  Install({.visible = false});
  ADManager* ad = Make(gnhw::EN);
  Frame();  // the manager starts and asks for the banner
  ad->showInsertId("shop");
  ad->showNative(10, 20, 300);
  ad->enterGame();
  int rewards = 0, refusals = 0;
  ad->showVideo([&] { ++rewards; }, [&] { ++refusals; });
  Frame(3);
  EXPECT_THAT(calls, ::testing::IsSupersetOf(
                         {"showBanner", "showInsertId", "showNative", "engterGame", "showVideo"}));
  EXPECT_EQ(overlay().bannerRequests(), 1);
  EXPECT_FALSE(overlay().bannerShown());
  EXPECT_FALSE(overlay().interstitialShown());
  EXPECT_FALSE(overlay().nativeShown());
  EXPECT_FALSE(overlay().videoShown());
  EXPECT_EQ(engine::WantsPointer::ActiveCount(), 0);  // the cursor stays captured
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(refusals, 0);
  EXPECT_NE(overlay().noticeText(), "Host: game entered");

  ad->androidToast("hello");
  Frame();
  EXPECT_TRUE(overlay().noticeShown());
  EXPECT_EQ(overlay().noticeText(), "hello");
}

TEST_F(DesktopAdsTest, OptionParsers) {
  EXPECT_EQ(ParseVideoOutcome("complete"), DesktopVideoOutcome::Complete);
  EXPECT_EQ(ParseVideoOutcome("fail"), DesktopVideoOutcome::Fail);
  EXPECT_EQ(ParseVideoOutcome("close"), DesktopVideoOutcome::Close);
  EXPECT_EQ(ParseVideoOutcome("never"), DesktopVideoOutcome::Never);
  EXPECT_EQ(ParseVideoOutcome("Complete"), std::nullopt);
  EXPECT_EQ(ParseMarket("EN"), gnhw::EN);
  EXPECT_EQ(ParseMarket("CN"), gnhw::CN);
  EXPECT_EQ(ParseMarket("cn"), std::nullopt);
}

}  // namespace
