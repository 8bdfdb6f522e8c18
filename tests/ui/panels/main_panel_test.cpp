// MainPanel: Start loads the cell through the scene loader, Settings opens the settings panel;
// both click first; a missing settings panel is reported, not a crash.
#include "ui/panels/main_panel.h"

#include <gtest/gtest.h>

#include "tests/ui/panels/menu_fixture.h"

namespace {

class MainPanelTest : public MenuFixture {};

TEST_F(MainPanelTest, StartClicksAndLoadsTheCell) {
  MainPanel* main = MakeMain();
  Frame();  // binds when it starts
  ASSERT_TRUE(Click(main->StartBtn.get()));
  EXPECT_EQ(Played("btn"), 1);
  EXPECT_TRUE(LevelMgr::IsLoad);
  EXPECT_EQ(LevelMgr::tmpLv, 2);
}

TEST_F(MainPanelTest, SettingsClicksAndShowsTheSettingsPanel) {
  SettingPanel* settings = MakeSettings();
  UiManager::Instance()->settingPanel = settings;
  MainPanel* main = MakeMain();
  Frame();
  ASSERT_TRUE(Click(main->SetBtn.get()));
  EXPECT_EQ(Played("btn"), 1);
  EXPECT_TRUE(settings->gameObject()->activeSelf());
  Frame(10);  // 0.15 s
  EXPECT_EQ(settings->target->localScale(), engine::Vec3(1.0f));
}

TEST_F(MainPanelTest, SettingsWithoutASettingsPanelOnlyWarns) {
  MainPanel* main = MakeMain();
  Frame();
  ASSERT_TRUE(Click(main->SetBtn.get()));
  EXPECT_TRUE(log.Contains("MainPanel: UiManager has no settingPanel"));
}

}  // namespace
