// The game on saves it cannot write: another game's, a read-only disk, a full disk. Each says so
// plainly; none loses what the save holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/game_session.h"
#include "engine/storage/save_store.h"
#include "support/own_folder.h"
#include "support/run_command.h"
#include "support/small_disk.h"

namespace {

namespace fs = std::filesystem;

test_support::RunResult Burrow(const fs::path& dataDir, const std::string& args) {
  return test_support::RunCommand(std::string(BURROW_BINARY) + " --data-dir '" + dataDir.string() +
                                  "' " + args);
}

// This process's own folder, for its saves and scripts.
const fs::path& Own() {
  static const test_support::OwnFolder folder("save-places");
  return folder.path();
}

// A scenario that boots into home and checks a tip and a saved value.
std::string Scenario(const std::string& name, const std::string& checks) {
  const std::string file = (Own() / (name + ".scn")).string();
  std::ofstream(file) << "boot\nwhile scene != \"home\"\nend\nwait 0.2\n" << checks;
  return file;
}

TEST(SavePlacesTest, SecondGameOnASaveRefusesToStartAndSaysWhy) {
  const fs::path dir = Own() / "held-save";
  auto first = engine::SaveStore::Open(dir / "burrow.db");  // this process is the first game
  first->SetInt("roll", 3);
  const test_support::RunResult r = Burrow(dir, "--headless --frames 5");
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_NE(r.output.find("another game holds this save"), std::string::npos) << r.output;
  const test_support::RunResult s =
      Burrow(dir, "--scenario " + Scenario("held", "expect prefs.roll == 3\n"));
  EXPECT_EQ(s.exit_code, 1) << s.output;
  EXPECT_NE(s.output.find("another game holds this save"), std::string::npos) << s.output;
  EXPECT_EQ(first->GetInt("roll"), 3);
}

TEST(SavePlacesTest, ReadOnlyDiskLoadsTheSaveAndTellsThePlayer) {
  test_support::SmallDisk disk(1 << 20);
  if (!disk.available()) GTEST_SKIP() << disk.why();
  engine::SaveStore::Open(disk.path() / "burrow.db")->SetInt("roll", 250);
  ASSERT_TRUE(disk.SetReadOnly(true));
  const std::string checks = std::string("expect prefs.roll == 250\nexpect tip \"") +
                             GameSession::kSaveReadOnlyTip + "\"\n";
  const test_support::RunResult r = Burrow(disk.path(), "--scenario " + Scenario("ro", checks));
  EXPECT_EQ(r.exit_code, 0) << r.output;
}

TEST(SavePlacesTest, FullDiskAtTheStartTellsThePlayerProgressIsSavedLater) {
  test_support::SmallDisk disk;
  if (!disk.available()) GTEST_SKIP() << disk.why();
  disk.Fill();
  const std::string checks = std::string("expect tip \"") + GameSession::kSaveLaterTip + "\"\n";
  const test_support::RunResult r = Burrow(disk.path(), "--scenario " + Scenario("full", checks));
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("progress is kept in memory and saved once the file opens"),
            std::string::npos)
      << r.output;
}

}  // namespace
