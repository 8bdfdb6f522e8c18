// The desktop's key bindings and settings: a key moved to another action, the swap when the key
// was taken, the game's own key of a moved action going quiet, a held key released after its
// binding changed, everything read back from the save file by the next run, and no service made
// where a scene has none.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/pause/desktop_settings.h"
#include "app/pause/key_bindings.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/storage/player_prefs.h"
#include "engine/storage/save_store.h"

namespace {

using engine::KeyCode;
using engine::PlayerPrefs;

constexpr std::size_t kForward = 0, kJump = 4, kCall = 8;

class KeyBindingsTest : public ::testing::Test {
 protected:
  KeyBindingsTest() { PlayerPrefs::Install(nullptr); }
  ~KeyBindingsTest() override { PlayerPrefs::Install(nullptr); }
  KeyBindings keys;
};

TEST_F(KeyBindingsTest, AMovedActionHearsItsNewKeyAndItsOldKeyGoesQuiet) {
  for (std::size_t i = 0; i < KeyBindings::kActions; ++i)
    EXPECT_EQ(KeyBindings::Bound(i), KeyBindings::Actions()[i].key) << i;
  EXPECT_EQ(keys.Translate(KeyCode::C, true), KeyCode::C);
  EXPECT_EQ(keys.Translate(KeyCode::C, false), KeyCode::C);

  ASSERT_TRUE(KeyBindings::Bind(kCall, KeyCode::G));
  EXPECT_EQ(keys.Translate(KeyCode::G, true), KeyCode::C);  // the game still reads C
  EXPECT_EQ(keys.Translate(KeyCode::G, false), KeyCode::C);
  EXPECT_EQ(keys.Translate(KeyCode::C, true), KeyCode::None);
  EXPECT_EQ(keys.Translate(KeyCode::Escape, true), KeyCode::Escape);  // not an action's: as is
  EXPECT_EQ(keys.Translate(KeyCode::UpArrow, true), KeyCode::UpArrow);
}

TEST_F(KeyBindingsTest, TakingAnotherActionsKeySwapsTheTwo) {
  ASSERT_TRUE(KeyBindings::Bind(kJump, KeyCode::W));
  EXPECT_EQ(KeyBindings::Bound(kJump), KeyCode::W);
  EXPECT_EQ(KeyBindings::Bound(kForward), KeyCode::Space);
  EXPECT_EQ(keys.Translate(KeyCode::W, true), KeyCode::Space);
  EXPECT_EQ(keys.Translate(KeyCode::Space, true), KeyCode::W);
}

TEST_F(KeyBindingsTest, KeysThatStayWhereTheyAreCannotBeBound) {
  for (KeyCode k :
       {KeyCode::Escape, KeyCode::Tab, KeyCode::F10, KeyCode::F11, KeyCode::Mouse0, KeyCode::None})
    EXPECT_FALSE(KeyBindings::Bind(kCall, k)) << static_cast<int>(k);
  EXPECT_EQ(KeyBindings::Bound(kCall), KeyCode::C);
  PlayerPrefs::SetInt("KeyCall", 9999);  // a save that names no key reads as the game's own
  EXPECT_EQ(KeyBindings::Bound(kCall), KeyCode::C);
}

TEST_F(KeyBindingsTest, AHeldKeyIsReleasedAsItWasPressedAfterItsBindingChanged) {
  EXPECT_EQ(keys.Translate(KeyCode::W, true), KeyCode::W);
  ASSERT_TRUE(KeyBindings::Bind(kForward, KeyCode::UpArrow));  // W is nobody's now
  EXPECT_EQ(keys.Translate(KeyCode::W, false), KeyCode::W);    // the game's W comes up
  EXPECT_EQ(keys.Translate(KeyCode::W, true), KeyCode::None);
}

TEST_F(KeyBindingsTest, ListeningTakesTheNextKeyAndEscapeCancels) {
  EXPECT_FALSE(keys.Capture(KeyCode::G));  // nothing listens
  keys.Listen(kCall);
  EXPECT_TRUE(keys.Capture(KeyCode::Tab));  // taken, but no action's key: still listening
  EXPECT_TRUE(keys.listening().has_value());
  EXPECT_TRUE(keys.Capture(KeyCode::Escape));
  EXPECT_FALSE(keys.listening().has_value());
  EXPECT_EQ(KeyBindings::Bound(kCall), KeyCode::C);
  keys.Listen(kCall);
  EXPECT_TRUE(keys.Capture(KeyCode::G));
  EXPECT_EQ(KeyBindings::Bound(kCall), KeyCode::G);
  EXPECT_FALSE(keys.listening().has_value());
}

TEST(DesktopSettingsTest, TheSettingsAndKeysAreReadBackByTheNextRun) {
  const auto file = std::filesystem::temp_directory_path() /
                    ("burrow_desktop_settings_" +
                     std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".db");
  std::filesystem::remove(file);
  PlayerPrefs::Install(engine::SaveStore::Open(file));
  EXPECT_EQ(DesktopSettings::MusicVolume(), 10);
  EXPECT_FALSE(DesktopSettings::InvertY());
  EXPECT_EQ(DesktopSettings::Quality(), 2);
  PlayerPrefs::SetInt(DesktopSettings::kMusicVolumeKey, 3);
  PlayerPrefs::SetInt(DesktopSettings::kInvertYKey, 1);
  PlayerPrefs::SetInt(DesktopSettings::kQualityKey, 0);
  ASSERT_TRUE(KeyBindings::Bind(kJump, KeyCode::J));
  PlayerPrefs::Install(nullptr);  // the game ends

  PlayerPrefs::Install(engine::SaveStore::Open(file));  // and starts again
  EXPECT_EQ(DesktopSettings::MusicVolume(), 3);
  EXPECT_TRUE(DesktopSettings::InvertY());
  EXPECT_EQ(DesktopSettings::Quality(), 0);
  EXPECT_EQ(KeyBindings::Bound(kJump), KeyCode::J);
  PlayerPrefs::SetInt(DesktopSettings::kMusicVolumeKey, 40);  // out of range reads clamped
  EXPECT_EQ(DesktopSettings::MusicVolume(), 10);
  PlayerPrefs::Install(nullptr);
  std::filesystem::remove(file);
}

// The settings are applied every frame to the music, the effects and the player's look; a scene
// without them (the menus) must not get them made by asking.
TEST(DesktopSettingsTest, ApplyingTheSettingsMakesNoPlayerOrSoundWhereTheSceneHasNone) {
  PlayerPrefs::Install(nullptr);
  auto rt = std::make_unique<engine::Runtime>();
  rt->scenes().SetActiveScene(rt->scenes().CreateScene("menu"));
  rt->Service<DesktopSettings>();
  rt->StepFrames(3);
  EXPECT_EQ(engine::GameObject::Find("H_Player"), nullptr);
  EXPECT_EQ(engine::GameObject::Find("AudioMgr"), nullptr);
  rt.reset();
}

}  // namespace
