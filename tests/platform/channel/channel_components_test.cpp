// The channel components: the once-a-day game-center reward, the more-games and privacy buttons,
// objects hidden when ads are off or shown in one language, the interstitial trigger counted
// over all its objects, the loading cover that hides itself, and the rectangle corner log.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/scene_loader.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "platform/channel/channel_buttons.h"
#include "platform/channel/editor_components.h"
#include "tests/platform/channel/channel_fixture.h"

namespace {

using engine::GameObject;

// Builds small objects, attaches one channel component and steps frames to see what it shows,
// hides or asks of the host. Clicks go through the event system to real buttons, and host answers
// arrive through Send() and take effect in a later frame. Some components keep static state, such
// as a count of enables or a shown-once flag, which outlives their objects and even a replaced
// runtime.
class ChannelComponentsTest : public ChannelFixture {
 protected:
  // A clickable object (a Button with an Image under a canvas).
  static GameObject* ButtonObject(const char* name, bool active = true) {
    GameObject* go = GameObject::Create(name, Canvas()->transform());
    engine::RectTransform::Ensure(go)->SetSizeDelta({200, 80});
    go->AddComponent<engine::Image>();
    go->AddComponent<engine::Button>();
    go->SetActive(active);
    return go;
  }
  static GameObject* Canvas() {
    // Looked up by name on each use, so all buttons of a test share one canvas and a replaced
    // runtime gets a new one on demand.
    if (GameObject* c = GameObject::Find("Canvas")) return c;
    GameObject* c = GameObject::Create("Canvas");
    c->AddComponent<engine::Canvas>();
    return c;
  }
  static bool Click(GameObject* go) { return engine::EventSystem::current().SimulateClick(go); }
};

// --- VivoScript ---

TEST_F(ChannelComponentsTest, TheRewardButtonShowsOnlyOnADayOfTheMonthOtherThanTheStoredOne) {
  struct Case {
    int stored;  // 0 = never
    int today;
    bool shown;
  };
  // Only the day of the month counts: the 5th of the next month reads as the same day.
  const Case cases[] = {{0, 5, true}, {5, 5, false}, {4, 5, true}, {31, 1, true}};
  // The test is plain inequality, not order: after a stored 31, day 1 shows the button again. A
  // stored 0 matches no real day and so works as "never".
  for (const Case& c : cases) {
    engine::PlayerPrefs::SetInt(VivoScript::kDayKey, c.stored);
    GameObject* btn1 = ButtonObject("btn1", !c.shown);  // starts the other way round
    Add<VivoScript>("Vivo", [&](VivoScript& v) {
      v.btn1 = btn1;
      // Replaces the calendar with a fixed day. The day is copied into the function, because it
      // can be called after this setup has returned.
      v.today = [d = c.today] { return d; };
    });
    Frame();
    EXPECT_EQ(btn1->activeSelf(), c.shown) << "stored " << c.stored << ", today " << c.today;
    EXPECT_TRUE(log.Contains("=======recourdday:" + std::to_string(c.stored)));
  }
}

TEST_F(ChannelComponentsTest, TheGameCenterVisitHidesBothButtonsToastsAndStoresToday) {
  Make(gnhw::CN);
  GameObject* layer = GameObject::Create("Layer");
  layer->SetActive(false);
  GameObject* btn1 = ButtonObject("btn1");
  GameObject* btn2 = ButtonObject("btn2");
  Add<VivoScript>("Vivo", [&](VivoScript& v) {
    v.gamecenterLayer = layer;
    v.btn1 = btn1;
    v.btn2 = btn2;
    v.today = [] { return 17; };
  });
  // The component starts in this frame and decides whether btn1 shows; the clicks must come after
  // it.
  Frame();
  ASSERT_TRUE(btn1->activeSelf());

  ASSERT_TRUE(Click(btn1));  // the entry opens the dialog
  EXPECT_TRUE(layer->activeSelf());
  ASSERT_TRUE(Click(btn2));  // the dialog sends the player to the game center
  EXPECT_EQ(Count("enterVivoGameCenter()"), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(VivoScript::kDayKey), 0);  // not before the host answers

  // Only this answer grants the reward. A player whose visit the host never confirms keeps the
  // button and can try again on the same day.
  Send("enterVivoGameCenterSucccess");
  Frame(2);
  EXPECT_TRUE(log.Contains(" == enter=="));
  EXPECT_FALSE(btn1->activeSelf());
  EXPECT_FALSE(btn2->activeSelf());
  EXPECT_EQ(Count("androidToast(\"恭喜获得奖励\")"), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(VivoScript::kDayKey), 17);
}

TEST_F(ChannelComponentsTest, TheRewardIsStoredEvenWhenTheButtonsAreGoneBeforeTheAnswer) {
  Make(gnhw::CN);
  auto* vivo = Add<VivoScript>("Vivo", [](VivoScript& v) { v.today = [] { return 9; }; });
  Frame();
  vivo->open();
  // The callback waiting for the host must work without its component: the day still comes from
  // the replaced function, giving 9, and the toast still appears, while there are no buttons left
  // to hide.
  engine::Object::Destroy(vivo->gameObject());
  Send("enterVivoGameCenterSucccess");
  Frame(2);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(VivoScript::kDayKey), 9);
  EXPECT_EQ(Count("androidToast(\"恭喜获得奖励\")"), 1);
}

// --- MoreScript, YszcScripte ---

TEST_F(ChannelComponentsTest, MoreGamesShowsOnlyInADomesticBuildWithMoreAndNotAnApplication) {
  struct Case {
    gnhw market;
    bool hasMore;
    bool isApplication;
    bool shown;
  };
  // The second to fourth rows each change one condition of the first, and each change alone hides
  // the button. The last row shows that APP counts as domestic.
  const Case cases[] = {{gnhw::CN, true, false, true},
                        {gnhw::EN, true, false, false},
                        {gnhw::CN, false, false, false},
                        {gnhw::CN, true, true, false},
                        {gnhw::APP, true, false, true}};
  for (const Case& c : cases) {
    rt.reset();  // a fresh game for each build
    rt = std::make_unique<engine::Runtime>(BURROW_CONTENT_DIR);
    Make(c.market, [&](ADManager& ad) {
      ad.hasMore = c.hasMore;
      ad.isApplication = c.isApplication;
    });
    // Starts out visible, so a hidden button in the result is the component's doing.
    GameObject* btn = ButtonObject("More");
    btn->AddComponent<MoreScript>();
    Frame();
    EXPECT_EQ(btn->activeSelf(), c.shown)
        << static_cast<int>(c.market) << c.hasMore << c.isApplication;
  }
}

TEST_F(ChannelComponentsTest, ThePlatformButtonsOpenTheirPagesWhenClicked) {
  // Without this setting the more-games button would hide itself at start and could not be
  // clicked.
  Make(gnhw::CN, [](ADManager& ad) { ad.hasMore = true; });
  GameObject* more = ButtonObject("More");
  more->AddComponent<MoreScript>();
  GameObject* privacy = ButtonObject("Privacy");
  privacy->AddComponent<YszcScripte>();
  Frame();
  ASSERT_TRUE(Click(more));
  ASSERT_TRUE(Click(privacy));
  EXPECT_EQ(Count("more()"), 1);
  EXPECT_EQ(Count("yszc()"), 1);
}

TEST_F(ChannelComponentsTest, WithoutAnAdManagerTheButtonsWarnAndMoreGamesHides) {
  GameObject* more = ButtonObject("More");
  auto* script = more->AddComponent<MoreScript>();
  Frame();
  EXPECT_FALSE(more->activeSelf());
  // Called directly because the button is hidden by now. With no manager it must only warn and ask
  // nothing of the host.
  script->clickMore();
  EXPECT_TRUE(log.Contains("MoreScript: no ADManager"));
  EXPECT_TRUE(calls.empty());
}

// --- ADGGType ---

TEST_F(ChannelComponentsTest, AdsOffHidesTheObjectAHundredthOfASecondAfterEachEnable) {
  host->SetGGtype(0);
  ADManager* ad = Make(gnhw::CN);
  auto* tag = Add<ADGGType>("AdsOnly");
  GameObject* go = tag->gameObject();
  EXPECT_TRUE(go->activeSelf());  // not at once
  // One frame lasts 0.0167 s, longer than the delay of 0.01 s, so a single step is enough.
  Frame();
  EXPECT_FALSE(go->activeSelf());

  ad->ggtype = 2;  // ads on: shown again and left alone
  // The ad type is looked at again after each enable, so changing it takes effect only once the
  // object is switched on anew.
  go->SetActive(true);
  Frame(3);
  EXPECT_TRUE(go->activeSelf());

  ad->ggtype = 0;
  go->SetActive(false);
  // Switching off first is needed: activating an object that is already active would be no new
  // enable.
  go->SetActive(true);
  Frame();
  EXPECT_FALSE(go->activeSelf());
}

// --- InertEnable ---

TEST_F(ChannelComponentsTest, InterstitialsAreAskedFromTheEnableCountedOverAllTriggersOn) {
  // ggtype 7 has no interval, so each ask that passes reaches the host.
  host->SetGGtype(7);
  // The first two enables stay silent and each one from the third on asks, whichever object it
  // comes from.
  Make(gnhw::CN, [](ADManager& ad) { ad.startAdtime = 3; });
  Frame();
  calls.clear();
  auto* a = Add<InertEnable>("PanelA");
  auto* b = Add<InertEnable>("PanelB");
  EXPECT_EQ(Count("showInsert()"), 0);  // enables 1 and 2
  EXPECT_TRUE(log.Contains("PanelB==onenable2"));
  a->gameObject()->SetActive(false);
  a->gameObject()->SetActive(true);  // enable 3
  EXPECT_EQ(Count("showInsert()"), 1);
  // Toggling the component counts just like toggling its object. The sequence is A 1, B 2, A 3, B
  // 4, with one shared count.
  b->SetEnabled(false);
  b->SetEnabled(true);  // enable 4
  EXPECT_EQ(Count("showInsert()"), 2);
  EXPECT_EQ(InertEnable::intime, 4);
}

TEST_F(ChannelComponentsTest, ADelayedTriggerAsksAHundredthOfASecondLaterAndTheGateStillApplies) {
  host->SetGGtype(2);  // 20 s between interstitials
  Make(gnhw::CN);
  Frame();
  calls.clear();
  Add<InertEnable>("Panel", [](InertEnable& t) { t.isdelay = true; });
  EXPECT_EQ(Count("showInsert()"), 0);
  // The enable was counted at once or in this frame, but the request itself waits 0.01 s and so
  // falls into this 0.0167 s step.
  Frame();
  EXPECT_EQ(Count("showInsert()"), 1);
  EXPECT_TRUE(log.Contains("Panel==onenable1"));
  // The trigger does not look at the pacing itself; the manager refuses the request and logs the
  // remaining wait.
  Add<InertEnable>("Other");  // at once, but too soon after the first
  EXPECT_EQ(Count("showInsert()"), 1);
  EXPECT_TRUE(log.Contains("==插屏间隔未到=="));
}

// --- guoneishow, loadingEnable ---

TEST_F(ChannelComponentsTest, InChineseTheLoadingCoverShowsOncePerRunHoweverOftenTheSceneLoads) {
  for (int load = 0; load < 2; ++load) {
    rt.reset();  // the scene loads again in the same run: hasshow stays
    rt = std::make_unique<engine::Runtime>(BURROW_CONTENT_DIR);
    Make(gnhw::CN);
    GameObject* loading = GameObject::Create("Loading");
    // Hidden to begin with, so a visible cover can only have been switched on by the component.
    loading->SetActive(false);
    auto* tag = Add<guoneishow>("Domestic", [&](guoneishow& g) { g.loading = loading; });
    Frame();
    EXPECT_TRUE(tag->gameObject()->activeSelf()) << "load " << load;
    // The static flag survives the new runtime: the first load finds it false and shows the cover,
    // the second finds it set and leaves the cover hidden.
    EXPECT_EQ(loading->activeSelf(), load == 0) << "load " << load;
  }
  EXPECT_TRUE(guoneishow::hasshow);
}

TEST_F(ChannelComponentsTest, OverseasTheDomesticObjectAndItsLoadingCoverHide) {
  Make(gnhw::EN);
  GameObject* loading = GameObject::Create("Loading");
  auto* tag = Add<guoneishow>("Domestic", [&](guoneishow& g) { g.loading = loading; });
  // The cover is optional; without one the object must still hide itself.
  auto* bare = Add<guoneishow>("NoCover");
  Frame();
  EXPECT_FALSE(tag->gameObject()->activeSelf());
  EXPECT_FALSE(loading->activeSelf());
  EXPECT_FALSE(bare->gameObject()->activeSelf());
  // Hiding overseas does not use up the one showing per run.
  EXPECT_FALSE(guoneishow::hasshow);
}

TEST_F(ChannelComponentsTest, TheLoadingCoverHidesTwoSecondsAfterItStarts) {
  auto* cover = Add<loadingEnable>("Cover");
  Frame();  // starts
  // 118 frames after the start frame the 2 s are not yet over; the two further frames below carry
  // the count past them.
  Seconds(2.0 - 2.0 / 60.0);
  EXPECT_TRUE(cover->gameObject()->activeSelf());
  Frame(2);
  EXPECT_FALSE(cover->gameObject()->activeSelf());
}

// --- NewBehaviourScript, ColorObj ---

TEST_F(ChannelComponentsTest, TheCornerLoggerWritesFourWorldCornersAndWarnsWithoutARectangle) {
  GameObject* go = GameObject::Create("Box");
  // Inactive while it is put together, so size and position are final when the component starts
  // and logs.
  go->SetActive(false);
  engine::RectTransform::Ensure(go)->SetSizeDelta({200, 100});
  // The corners lie half the size away from this point: 10 ± 100 gives -90 and 110, and 20 ± 50
  // gives -30 and 70.
  go->transform()->SetPosition({10, 20, 0});
  go->AddComponent<NewBehaviourScript>();
  go->SetActive(true);
  // Without a rectangle the component must warn with the object's name instead of reading corners.
  Add<NewBehaviourScript>("Plain");
  Frame();
  for (const char* corner :
       {"(-90.0, -30.0, 0.0)", "(-90.0, 70.0, 0.0)", "(110.0, 70.0, 0.0)", "(110.0, -30.0, 0.0)"}) {
    EXPECT_TRUE(log.Contains(corner)) << corner;
  }
  EXPECT_TRUE(log.Contains("NewBehaviourScript on \"Plain\": no RectTransform"));
}

TEST_F(ChannelComponentsTest, TheEditorDisplaySettingsLoadFromAFileOverTheirDefaults) {
  // The text sets a single field. All others must keep the defaults from the class, which the
  // checks on the name colour and description confirm.
  auto objects =
      engine::LoadSceneObjectsFromText("colors.scene.json",
                                       R"({ "objects": [ { "name": "ADManager", "components": [
           { "type": "ColorObj", "fields": { "isCustomBackColor": false } } ] } ] })");
  const auto* c = objects.at(0)->GetComponent<ColorObj>();
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->isCustomBackColor);
  EXPECT_TRUE(c->isCustomNameColor && c->isCustomDescription);
  EXPECT_EQ(c->nameColor, (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(c->description, "广告接入管理类(Singleton)");
}

}  // namespace
