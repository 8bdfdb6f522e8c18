/*
 * Checks that the static PlayerPrefs calls go to whichever store is installed: a default in-memory
 * one, a file store, then another in-memory one. The installed store is shared by the whole
 * process, so the fixture installs nullptr before and after each test, and lets go of the store
 * before it removes the temp folder.
 */
#include "engine/storage/player_prefs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace engine {
namespace {

namespace fs = std::filesystem;

class PlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "burrow-prefs-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("mkdtemp failed");
    }
    dir_ = pattern;
    PlayerPrefs::Install(nullptr);
  }
  void TearDown() override {
    PlayerPrefs::Install(nullptr);
    // The error_code overload keeps a failed cleanup from throwing out of the teardown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fs::path dir_;
};

TEST_F(PlayerPrefsTest, WithNothingInstalledUsesAFreshInMemoryStore) {
  EXPECT_FALSE(PlayerPrefs::Store().persistent());
  EXPECT_EQ(PlayerPrefs::GetInt("lv", 1), 1);
  PlayerPrefs::SetInt("lv", 2);
  EXPECT_EQ(PlayerPrefs::GetInt("lv", 1), 2);
  // Installing nullptr a second time has to drop the value just set, so the next use starts empty.
  PlayerPrefs::Install(nullptr);
  EXPECT_FALSE(PlayerPrefs::HasKey("lv"));
}

TEST_F(PlayerPrefsTest, CallsReachTheInstalledStoreAndItsFile) {
  const fs::path file = dir_ / "burrow.db";
  PlayerPrefs::Install(SaveStore::Open(file));
  ASSERT_TRUE(PlayerPrefs::Store().persistent());
  PlayerPrefs::SetInt("lv", 3);
  PlayerPrefs::SetFloat("vol", 0.25f);
  PlayerPrefs::SetString("who", "老王");
  PlayerPrefs::SetInt("gone", 1);
  PlayerPrefs::DeleteKey("gone");
  EXPECT_EQ(PlayerPrefs::GetInt("lv", 1), 3);
  EXPECT_EQ(PlayerPrefs::GetFloat("vol"), 0.25f);
  EXPECT_EQ(PlayerPrefs::GetString("who"), "老王");
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
  EXPECT_TRUE(PlayerPrefs::Save());

  PlayerPrefs::Install(SaveStore::OpenInMemory());  // closes the file store
  EXPECT_FALSE(PlayerPrefs::HasKey("lv"));

  // Reads through a second store object, so the values can come from nowhere but the file.
  auto reopened = SaveStore::Open(file);
  EXPECT_EQ(reopened->GetInt("lv"), 3);
  EXPECT_EQ(reopened->GetFloat("vol"), 0.25f);
  EXPECT_EQ(reopened->GetString("who"), "老王");
  EXPECT_FALSE(reopened->HasKey("gone"));

  PlayerPrefs::Install(std::move(reopened));
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("lv"));
}

}  // namespace
}  // namespace engine
