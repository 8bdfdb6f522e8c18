#include "game_data/game_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/storage/player_prefs.h"
#include "engine/storage/save_store.h"

namespace {

namespace fs = std::filesystem;
using engine::PlayerPrefs;
using engine::SaveStore;

// Each test plays on its own save file in a temp folder.
class GameDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "burrow-gamedata-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    PlayerPrefs::Install(SaveStore::Open(file()));
    ASSERT_TRUE(PlayerPrefs::Store().persistent());
  }
  void TearDown() override {
    PlayerPrefs::Install(nullptr);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path file() const { return dir_ / "burrow.db"; }

  fs::path dir_;
};

struct Property {
  const char* key;
  std::int32_t (*get)();
  void (*set)(std::int32_t);  // null for the read-only ones
  std::int32_t fresh;         // value on a fresh install
};

const Property kProperties[] = {
    {"lv", &GameData::Lv, &GameData::SetLv, 1},
    {"SoundOn", &GameData::SoundOn, &GameData::SetSoundOn, 0},
    {"MusicOn", &GameData::MusicOn, &GameData::SetMusicOn, 0},
    {"GuideStep", &GameData::GuideStep, nullptr, 0},
    {"roll", &GameData::Roll, &GameData::SetRoll, 0},
    {"bagmaxnum", &GameData::BagMaxNum, &GameData::SetBagMaxNum, 5},
    {"shovelId", &GameData::ShovelId, &GameData::SetShovelId, 0},
};

TEST_F(GameDataTest, FreshInstallReadsTheDefaultsAndWritesNothing) {
  for (const Property& p : kProperties) {
    SCOPED_TRACE(p.key);
    EXPECT_EQ(p.get(), p.fresh);
    EXPECT_FALSE(PlayerPrefs::HasKey(p.key));  // reading a default does not store it
  }
}

TEST_F(GameDataTest, EachPropertyLivesUnderItsOwnKey) {
  // Distinct values per property, so a setter writing a neighbour's key shows up.
  std::int32_t value = 40;
  for (const Property& p : kProperties) {
    SCOPED_TRACE(p.key);
    ++value;
    if (p.set != nullptr) {
      p.set(value);
    } else {
      PlayerPrefs::SetInt(p.key, value);  // read-only: only a store that already holds it
    }
    EXPECT_EQ(PlayerPrefs::GetInt(p.key, -1), value);
    EXPECT_EQ(p.get(), value);
  }
  value = 40;
  for (const Property& p : kProperties) {
    SCOPED_TRACE(p.key);
    EXPECT_EQ(p.get(), ++value);
  }
}

TEST_F(GameDataTest, WritesAreOnDiskForTheNextRun) {
  GameData::SetRoll(250);
  GameData::SetLv(4);
  GameData::SetMusicOn(1);
  GameData::SetShovelId(2);                         // the shovel chosen in the shop
  PlayerPrefs::Install(SaveStore::OpenInMemory());  // closes the file, as quitting would
  EXPECT_EQ(GameData::Roll(), 0);

  PlayerPrefs::Install(SaveStore::Open(file()));
  EXPECT_EQ(GameData::Roll(), 250);
  EXPECT_EQ(GameData::Lv(), 4);
  EXPECT_EQ(GameData::MusicOn(), 1);
  EXPECT_EQ(GameData::ShovelId(), 2);
  EXPECT_EQ(GameData::SoundOn(), 0);
}

}  // namespace
