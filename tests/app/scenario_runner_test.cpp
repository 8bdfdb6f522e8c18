// burrow --scenario FILE as CTest and a tester run it: the exit code, the message that names the
// failing line, script errors found before or while the game runs, and the player's own save
// left alone.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_command.h"

namespace {

namespace fs = std::filesystem;

// Runs the scenario with the save folders pointed at `home`, so a run that wrote the save would
// leave a file there.
test_support::RunResult Scenario(const std::string& file, const fs::path& home) {
  return test_support::RunCommand("env -u BURROW_DATA_DIR XDG_DATA_HOME='" + home.string() +
                                  "' HOME='" + home.string() + "' " + BURROW_BINARY +
                                  " --scenario '" + file + "'");
}

class ScenarioRunnerTest : public ::testing::Test {
 protected:
  ScenarioRunnerTest() { fs::create_directories(home); }
  ~ScenarioRunnerTest() override { fs::remove_all(home); }

  std::string Write(const std::string& name, const std::string& text) {
    const fs::path file = home / name;
    std::ofstream(file) << text;
    return file.string();
  }

  // One folder per test: CTest runs the tests of this file side by side.
  const fs::path home =
      fs::path(::testing::TempDir()) /
      ("scenario-home-" +
       std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
       std::to_string(getpid()));
};

TEST_F(ScenarioRunnerTest, AFailingExpectationExitsWithOneAndNamesTheLine) {
  const std::string file = std::string(BURROW_TEST_FIXTURES) + "/scenarios/failing.scn";
  const test_support::RunResult r = Scenario(file, home);
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_NE(r.output.find(file + ":7: expected scene == \"cell\", actual \"start\""),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("before the failing line"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("never reached"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("passed"), std::string::npos) << r.output;
}

TEST_F(ScenarioRunnerTest, ScriptErrorsExitWithTwo) {
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      // found while reading the script
      {"boot\nframes 2\nfram 3\n", ":3: unknown command \"fram\""},
      // found before the game starts
      {"boot\nframes 2\nexpect Nope.count == 1\n", ":3: there is no component type \"Nope\""},
      {"boot\nexpect LevelMgr.nofield == 1\n", ":2: in LevelMgr.nofield, LevelMgr has no field"},
      // found while it runs
      {"boot\nframes 2\nexpect @SDKManager.nofield == 1\n",
       ":3: in @SDKManager.nofield, the object \"SDKManager\" has no field"},
      {"boot\nframes 2\nclick AudioMgr\n", ":3: AudioMgr is not an interface element"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string file = Write("bad" + std::to_string(++n) + ".scn", c.text);
    const test_support::RunResult r = Scenario(file, home);
    EXPECT_EQ(r.exit_code, 2) << c.text << "\n" << r.output;
    EXPECT_NE(r.output.find(file + c.says), std::string::npos) << c.text << "\n" << r.output;
  }
  const test_support::RunResult missing = Scenario((home / "nowhere.scn").string(), home);
  EXPECT_EQ(missing.exit_code, 2) << missing.output;
  EXPECT_NE(missing.output.find("can't read the scenario"), std::string::npos) << missing.output;
}

TEST_F(ScenarioRunnerTest, TiltSetsTheAccelerometersReadingUntilTheNextTilt) {
  const std::string file = Write("tilt.scn",
                                 "boot\n"
                                 "expect acceleration.y == -1\n"  // lying flat
                                 "tilt 0.5 -0.25 0.75\n"
                                 "wait 0.5\n"
                                 "expect acceleration.x == 0.5\n"
                                 "expect acceleration.y == -0.25\n"
                                 "expect acceleration.z == 0.75\n"
                                 "tilt 0 -1 0\n"
                                 "expect acceleration.x == 0\n");
  const test_support::RunResult r = Scenario(file, home);
  EXPECT_EQ(r.exit_code, 0) << r.output;
}

// `teleport` and `approach` put the player on free floor: beside the toilet when asked into it,
// and a clear error naming the place where there is none.
TEST_F(ScenarioRunnerTest, TeleportLandsOnFreeFloorOrNamesThePlace) {
  const std::string cell = "seed 3\nopen cell\n";
  const std::string into = Write("into.scn", cell +
                                                 "teleport 2.5 -0.24 -2.95\n"  // the toilet
                                                 "expect @Player.x > 1.8\n"
                                                 "expect @Player.x < 1.96\n"
                                                 "expect @Player.y == -0.24\n"
                                                 "approach /Cell/马桶 0.1\n"
                                                 "expect @Player.x < 1.96\n");
  const test_support::RunResult ok = Scenario(into, home);
  EXPECT_EQ(ok.exit_code, 0) << ok.output;
  const std::string nowhere = Write("nowhere.scn", cell + "teleport 100 -0.24 100\n");
  const test_support::RunResult bad = Scenario(nowhere, home);
  EXPECT_EQ(bad.exit_code, 2) << bad.output;
  EXPECT_NE(bad.output.find(nowhere + ":3: there is no free floor near 100 -0.24 100"),
            std::string::npos)
      << bad.output;
}

TEST_F(ScenarioRunnerTest, PassesWithoutTouchingTheSave) {
  const std::string file = Write("ok.scn",
                                 "prefs roll 250\n"
                                 "say \"set up\"\n"
                                 "open home\n"
                                 "expect scene == \"home\"\n"
                                 "expect prefs.roll == 250\n"
                                 "print prefs.roll\n"
                                 "screenshot shot.png\n");
  const test_support::RunResult r = Scenario(file, home);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("set up"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("prefs.roll is 250"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("screenshots need the window"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("passed, 2 checks"), std::string::npos) << r.output;
  // Nothing but the script itself in the folders the save would go to.
  for (const auto& entry : fs::recursive_directory_iterator(home)) {
    EXPECT_TRUE(entry.path().extension() == ".scn") << entry.path();
  }
}

}  // namespace
