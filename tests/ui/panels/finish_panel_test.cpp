// FinishPanel: showing by outcome (sound, countdown stopped, callback at once), the buttons (click,
// hide, then the level change), one press per showing, and the interstitial on first start.
#include "ui/panels/finish_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game_data/game_data.h"
#include "platform/ads/ad_enums.h"
#include "platform/ads/ad_manager.h"
#include "tests/ui/panels/level_fixture.h"

namespace {

// Opens the finish panel on the level fixture, presses its buttons through the event system and
// checks what follows once the hide has run. Sounds are counted from the fixture's recorder, while
// level changes are read from the static state of LevelMgr and GameData. That state outlives a
// panel, so the table test resets it for every case. Checks made right after a press, before any
// frame, show that the level change waits for the hide.
class FinishPanelTest : public LevelFixture {
 protected:
  FinishPanel* Shown() {
    FinishPanel* panel = MakeFinish();
    panel->ShowPanel(FinishType::失败, {});
    Frame(10);
    rec().Clear();
    return panel;
  }
  static int Loads() { return LevelMgr::IsLoad ? LevelMgr::tmpLv : 0; }
};

TEST_F(FinishPanelTest, ShowingPlaysTheOutcomesSoundStopsTheClockAndCallsBackAtOnce) {
  struct Case {
    FinishType type;
    const char* sound;  // empty: silent
  };
  const Case cases[] = {
      {FinishType::成功, "success"}, {FinishType::失败, "fail"}, {FinishType::没位置, "fail"},
      {FinishType::时间到, ""},      {FinishType::None, ""},
  };
  // One panel serves all the cases. From the second on its body starts at full size, so the scale
  // of 0 seen in the callback proves that each showing resets it.
  FinishPanel* panel = MakeFinish();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    GameManager::Instance()->IsStart = true;
    rec().Clear();
    // No showing produces -1, so a callback that never ran fails the check below.
    engine::Vec3 scaleAtCallback{-1.0f};
    panel->ShowPanel(c.type, [&] { scaleAtCallback = panel->target->localScale(); });
    EXPECT_EQ(scaleAtCallback, engine::Vec3(0.0f));  // before the show has run
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_FALSE(GameManager::Instance()->IsStart);
    Frame(10);
    EXPECT_EQ(panel->target->localScale(), engine::Vec3(1.0f));
    const std::string sound = c.sound;
    EXPECT_EQ(Played("success"), sound == "success" ? 1 : 0);
    EXPECT_EQ(Played("fail"), sound == "fail" ? 1 : 0);
  }
}

TEST_F(FinishPanelTest, EachButtonClicksHidesThenChangesTheLevel) {
  struct Case {
    const char* button;  // "home" for ReturnHome
    int lvBefore, lvAfter;
    int loads;  // level loaded once hidden; 0 for none
  };
  // Level 6 and level 9 both lead to 1, so the wrap is not tied to 6 alone. ReLiveBtn hides the
  // panel but loads nothing.
  const Case cases[] = {
      {"NextLvBtn", 3, 4, 2},  {"NextLvBtn", 6, 1, 2}, {"NextLvBtn", 9, 1, 2},
      {"ReStartBtn", 3, 3, 2}, {"ReLiveBtn", 3, 3, 0}, {"home", 3, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " from level " + std::to_string(c.lvBefore));
    // Clears the load request of the previous case, which Loads would otherwise still report.
    LevelMgr::ResetForTests();
    GameData::SetLv(c.lvBefore);
    FinishPanel* panel = Shown();
    const std::string which = c.button;
    if (which == "home") {
      panel->ReturnHome();
    } else {
      ASSERT_TRUE(engine::EventSystem::current().SimulateClick(
          panel->target->Find(c.button)->gameObject()));
    }
    EXPECT_EQ(Played("btn"), 1);
    EXPECT_EQ(Loads(), 0);  // not before the panel is gone
    // Seven frames of 1/60 s make about 0.117 s, just past the hide.
    Frame(7);               // 0.1 s
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_EQ(GameData::Lv(), c.lvAfter);
    EXPECT_EQ(Loads(), c.loads);
    engine::Object::DestroyImmediate(panel->gameObject());
  }
}

TEST_F(FinishPanelTest, ADoubleTapMovesOnOneLevelAndTheNextShowingTakesPressesAgain) {
  GameData::SetLv(2);
  FinishPanel* panel = Shown();
  ASSERT_TRUE(Click(panel->NextLvBtn.get()));
  Frame();
  // The click still reaches the button, but the panel ignores it: the level ends at 3, not 4, with
  // one sound.
  EXPECT_TRUE(Click(panel->NextLvBtn.get()));  // still there, shrinking
  Frame(7);
  EXPECT_EQ(GameData::Lv(), 3);
  EXPECT_EQ(Played("btn"), 1);

  panel->ShowPanel(FinishType::None, {});
  Frame(10);
  ASSERT_TRUE(Click(panel->ReLiveBtn.get()));
  Frame(7);
  EXPECT_EQ(Played("btn"), 2);
  EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST_F(FinishPanelTest, FirstStartAsksForAnInterstitialOnce) {
  StartDomesticAds();

  FinishPanel* panel = Shown();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "showInsert"), 1);
  panel->ReturnHome();
  Frame(10);
  // Showing the same panel again must not repeat the request, which belongs to its first start.
  panel->ShowPanel(FinishType::成功, {});
  Frame(10);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "showInsert"), 1);
}

}  // namespace
