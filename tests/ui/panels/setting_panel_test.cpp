// SettingPanel: the switches mirror the store on every opening without firing, each switch saves
// at once and applies to the sound service (cutting its own click), the hidden logo after five
// title presses, closing, and the interstitial asked for when it first starts.
#include "ui/panels/setting_panel.h"

#include <gtest/gtest.h>

#include "game_data/game_data.h"
#include "platform/ads/ad_enums.h"
#include "platform/ads/ad_manager.h"
#include "tests/ui/panels/menu_fixture.h"

namespace {

class SettingPanelTest : public MenuFixture {
 protected:
  SettingPanel* Open() {
    SettingPanel* panel = MakeSettings();
    panel->ShowPanel(0.15f, {});
    Frame(10);
    return panel;
  }
};

TEST_F(SettingPanelTest, AnEmptyStoreShowsBothSwitchesOffWithSoundAndMusicPlaying) {
  SettingPanel* panel = Open();
  EXPECT_FALSE(panel->AudioBtn->isOn());
  EXPECT_FALSE(panel->MusicBtn->isOn());
  EXPECT_TRUE(Sounding("musicPlayer"));
  EXPECT_EQ(Played("btn"), 0);  // mirroring is not a press
}

TEST_F(SettingPanelTest, MutingEffectsSavesAndCutsTheClickOfThatPress) {
  SettingPanel* panel = Open();
  ASSERT_TRUE(Click(panel->AudioBtn.get()));
  EXPECT_EQ(GameData::SoundOn(), 1);
  EXPECT_EQ(Played("btn"), 1);  // played before the switch applied ...
  Frame();
  EXPECT_FALSE(Sounding("audioPlayer"));  // ... and stopped at once
  EXPECT_TRUE(Sounding("musicPlayer"));

  ASSERT_TRUE(Click(panel->AudioBtn.get()));  // back on
  EXPECT_EQ(GameData::SoundOn(), 0);
  EXPECT_EQ(Played("btn"), 2);
}

TEST_F(SettingPanelTest, MutingMusicSavesAndStopsTheMusic) {
  SettingPanel* panel = Open();
  ASSERT_TRUE(Click(panel->MusicBtn.get()));
  Frame();
  EXPECT_EQ(GameData::MusicOn(), 1);
  EXPECT_FALSE(Sounding("musicPlayer"));
  ASSERT_TRUE(Click(panel->MusicBtn.get()));
  Frame();
  EXPECT_EQ(GameData::MusicOn(), 0);
  EXPECT_TRUE(Sounding("musicPlayer"));
}

TEST_F(SettingPanelTest, ReopeningShowsTheSwitchesAsStored) {
  SettingPanel* panel = Open();
  ASSERT_TRUE(Click(panel->MusicBtn.get()));
  ASSERT_TRUE(Click(panel->CloseBtn.get()));
  Frame(10);
  ASSERT_FALSE(panel->gameObject()->activeSelf());

  GameData::SetSoundOn(1);  // written elsewhere meanwhile
  const int clicks = Played("btn");
  panel->ShowPanel(0.15f, {});
  EXPECT_TRUE(panel->AudioBtn->isOn());
  EXPECT_TRUE(panel->MusicBtn->isOn());
  EXPECT_EQ(Played("btn"), clicks);  // no handler ran
  EXPECT_EQ(GameData::MusicOn(), 1);
}

TEST_F(SettingPanelTest, FiveTitlePressesRevealTheLogoAndTheCountOutlivesClosing) {
  SettingPanel* panel = Open();
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(Click(panel->SetBtn.get()));
  panel->HidePanel(0.1f, {});
  Frame(10);
  panel->ShowPanel(0.15f, {});
  Frame(10);
  EXPECT_EQ(panel->pressCount(), 3);
  ASSERT_TRUE(Click(panel->SetBtn.get()));
  EXPECT_FALSE(panel->Logo->activeSelf());
  ASSERT_TRUE(Click(panel->SetBtn.get()));
  EXPECT_TRUE(panel->Logo->activeSelf());
  EXPECT_EQ(panel->pressCount(), 0);
  EXPECT_EQ(Played("btn"), 0);  // the title button is silent

  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(Click(panel->SetBtn.get()));
  EXPECT_TRUE(panel->Logo->activeSelf());
  EXPECT_EQ(panel->pressCount(), 0);
}

TEST_F(SettingPanelTest, CloseClicksAndHides) {
  SettingPanel* panel = Open();
  ASSERT_TRUE(Click(panel->CloseBtn.get()));
  EXPECT_EQ(Played("btn"), 1);
  EXPECT_TRUE(panel->gameObject()->activeSelf());  // shrinking
  Frame(7);
  EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST_F(SettingPanelTest, FirstStartAsksForAnInterstitialOnce) {
  StartDomesticAds();

  SettingPanel* panel = Open();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "showInsert"), 1);
  panel->HidePanel(0.1f, {});
  Frame(10);
  panel->ShowPanel(0.15f, {});
  Frame(10);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "showInsert"), 1);
}

TEST_F(SettingPanelTest, StartsWithoutAnAdManager) {
  Open();
  EXPECT_TRUE(log.Contains("SettingPanel: no ADManager"));
}

}  // namespace
