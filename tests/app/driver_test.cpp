// The burrow executable, run as a player or a test script would run it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "app/options.h"
#include "engine/core/application.h"
#include "support/own_folder.h"
#include "support/run_command.h"

namespace {

// This process's own folder: the save folder of its runs (one game per save) and its files.
const std::string& Own() {
  // Both statics are built once, on the first call, and last until the process exits, so the
  // returned reference stays valid in all tests. The path is copied from the folder object, which
  // therefore has to be declared first.
  static const test_support::OwnFolder folder("driver");
  static const std::string path = folder.str();
  return path;
}

// Runs of one process share the data folder, so a later run opens the save an earlier one left.
// The args text is appended as it stands: a caller has to quote any value that contains spaces.
test_support::RunResult Burrow(const std::string& args) {
  return test_support::RunCommand(std::string(BURROW_BINARY) + " --data-dir '" + Own() + "/data' " +
                                  args);
}

TEST(DriverTest, BrokenContentStopsTheStartWithTheMessage) {
  const std::string scene = Own() + "/unknown.scene.json";
  // The stream is a temporary that closes at the end of this statement, so the scene is complete
  // on disk before the game is started to read it.
  std::ofstream(scene) << R"({"objects": [ {"name": "X", "components": [{"type": "Nope"}]} ]})";
  test_support::RunResult r = Burrow("--headless --frames 5 --scene " + scene);
  EXPECT_EQ(r.exit_code, 1) << r.output;
  // The message gives the file and then the path inside its JSON: first object, first component,
  // its type, hence /objects/0/components/0/type.
  EXPECT_NE(r.output.find(scene + ": /objects/0/components/0/type: unknown component type"),
            std::string::npos)
      << r.output;
  // Content without the configuration assets does not start either.
  r = Burrow("--headless --frames 5 --content " + std::string(BURROW_TEST_FIXTURES));
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_NE(r.output.find("ItemConfig.json"), std::string::npos) << r.output;
  // Nor does a content folder that is not there: the message says where it looked.
  r = Burrow("--headless --frames 5 --content " + Own() + "/no-such-content");
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_NE(
      r.output.find("can't find the game's content; looked in:\n  " + Own() + "/no-such-content"),
      std::string::npos)
      << r.output;
}

TEST(DriverTest, DemoSceneRunsHeadlessAndExitsCleanly) {
  // The frame limit makes the run end by itself, and the fixed seed keeps its random choices the
  // same from run to run.
  const test_support::RunResult r =
      Burrow("--headless --frames 90 --seed 3 --scene " + std::string(BURROW_CONTENT_DIR) +
             "/scenes/demo.scene.json");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("[info] Scene loaded: demo"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("built a floor of 576 blocks"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("dug block"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("finished after 90 frames"), std::string::npos) << r.output;
}

// Without --scene the game runs: the start scene loads the registries and fades into home.
TEST(DriverTest, GameBootsTheStartSceneAndFadesIntoHome) {
  const test_support::RunResult r = Burrow("--headless --frames 200");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("[info] Scene loaded: start"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Ui加载完成!"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("[info] Scene loaded: home"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("LevelMgr.LoadTime 加载: "), std::string::npos) << r.output;
  // The comparison is reversed here: npos means that no error line was printed anywhere in the 200
  // frames.
  EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
}

TEST(DriverTest, BadArgumentsExitWithTwo) {
  // One entry for each way to be wrong: a missing value, a negative count, an unknown option, a
  // seed that is no number and an unknown quality name. Exit code 2 sets these apart from the 1
  // that broken content gives.
  for (const char* args : {"--frames", "--frames -3", "--bogus", "--seed x", "--quality ultra"}) {
    const test_support::RunResult r = Burrow(args);
    EXPECT_EQ(r.exit_code, 2) << args << "\n" << r.output;
    EXPECT_NE(r.output.find("usage: burrow"), std::string::npos) << args;
  }
}

// A value that would run forever, shoot at once or read without end is refused, naming the option.
TEST(OptionsTest, RefusesUnboundedValuesNamingTheOption) {
  const std::string dir = Own() + "/options-dir";
  std::filesystem::create_directories(dir);
  const std::string big = Own() + "/options-big.scn";
  // One byte over the limit, the smallest file that has to be refused for its size.
  std::ofstream(big) << std::string(kMaxScenarioBytes + 1, '#');
  const std::string fine = Own() + "/options-fine.scn";
  std::ofstream(fine) << "boot\n";
  struct Case {
    std::vector<std::string> args;
    const char* option;
  };
  // 1e308 is finite, so a check for infinity alone would let it through, and nan compares false
  // with any bound, so a plain "greater than the maximum" test would miss it. The scenario paths
  // cover a folder, a device that never ends, a file that is too long and a file that does not
  // exist.
  const Case cases[] = {
      {{"--at", "inf"}, "--at"},
      {{"--at", "1e308"}, "--at"},
      {{"--at", "nan"}, "--at"},
      {{"--at", "-1"}, "--at"},
      {{"--at", "3600.5"}, "--at"},
      {{"--scenario", dir}, "--scenario"},
      {{"--scenario", "/dev/zero"}, "--scenario"},
      {{"--scenario", big}, "--scenario"},
      {{"--scenario", dir + "/none.scn"}, "--scenario"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseOptions(c.args, error).has_value()) << c.args[1];
    // rfind with position 0 can match only at the very start, so a result of 0 means that the
    // message begins with the option's name.
    EXPECT_EQ(error.rfind(c.option, 0), 0u) << error;
  }
  std::string error;
  // The counterpart to the refusals: the same two options with ordinary values parse, so it was
  // the values that were turned down.
  const auto o = ParseOptions({"--at", "2.5", "--scenario", fine}, error);
  ASSERT_TRUE(o.has_value()) << error;
  EXPECT_EQ(o->screenshotAt, 2.5);
  EXPECT_EQ(o->scenario, fine);
  // The executable exits with 2 on each.
  const test_support::RunResult r = Burrow("--scenario /dev/zero");
  EXPECT_EQ(r.exit_code, 2) << r.output;
  EXPECT_NE(r.output.find("--scenario"), std::string::npos) << r.output;
}

TEST(OptionsTest, ParsesEveryOption) {
  std::string error;
  const auto o = ParseOptions(
      {"--headless", "--scene", "a.scene.json", "--frames", "12", "--seed", "9", "--data-dir",
       "/tmp/x", "--content", "/c", "--debug-overlay", "--gles", "--quality", "low"},
      error);
  ASSERT_TRUE(o.has_value()) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->scene, "a.scene.json");
  EXPECT_EQ(o->frames, 12);
  EXPECT_EQ(o->seed, 9u);
  EXPECT_EQ(o->dataDir, "/tmp/x");
  EXPECT_EQ(o->contentDir, "/c");
  EXPECT_TRUE(o->debugOverlay);
  EXPECT_TRUE(o->gles);
  EXPECT_EQ(o->quality, "low");
  // An empty command line is valid and leaves both switches off, which shows that the true values
  // above came from the arguments.
  EXPECT_FALSE(ParseOptions({}, error)->debugOverlay);
  EXPECT_FALSE(ParseOptions({}, error)->gles);

  // Platform and host are separate choices: the game can behave as on Android while the desktop
  // host serves it, so one flag is set and the other is not.
  const auto phone = ParseOptions({"--platform", "android", "--host", "desktop"}, error);
  ASSERT_TRUE(phone.has_value()) << error;
  EXPECT_TRUE(phone->androidPlatform);
  EXPECT_FALSE(phone->jvmHost);
  for (const char* bad : {"phone", "ios"}) {
    EXPECT_FALSE(ParseOptions({"--platform", bad}, error));
    EXPECT_FALSE(ParseOptions({"--host", bad}, error));
  }
#ifdef BURROW_HAS_JNI
  EXPECT_TRUE(ParseOptions({"--host", "jvm"}, error)->jvmHost);
#else
  EXPECT_FALSE(ParseOptions({"--host", "jvm"}, error));
  // Reads the message left by the call just above, so no other parse may come between the two.
  EXPECT_NE(error.find("needs a build with JNI"), std::string::npos);
#endif
}

TEST(GameSessionTest, OnAndroidTheSaveLivesInTheHostsFolderUnlessOneIsGiven) {
  namespace fs = std::filesystem;
  const fs::path root =
      fs::path(::testing::TempDir()) / ("burrow-files-" + std::to_string(::getpid()));
  fs::remove_all(root);
  GameSessionSettings s;
  s.contentDir = BURROW_CONTENT_DIR;
  s.android = true;
  s.host.filesDir = (root / "files").string();
  {
    // The block ends the first session before the save file is looked for and before a second
    // session starts. The platform is a static query, so it is asked while this session is still
    // alive.
    GameSession phone(s);
    EXPECT_EQ(phone.runtime().app().persistentDataPath, (root / "files").string());
    EXPECT_EQ(engine::Application::platform(), engine::RuntimePlatform::Android);
  }
  EXPECT_TRUE(fs::exists(root / "files" / "burrow.db"));
  // The host's folder stays set from the first half, so the second session has both to choose from
  // and must take the given one.
  s.dataDir = (root / "given").string();
  {
    GameSession given(s);
    EXPECT_EQ(given.runtime().app().persistentDataPath, (root / "given").string());
  }
  fs::remove_all(root);
}

TEST(OptionsTest, AdsAreDrawnOnlyWhenAsked) {
  struct Case {
    std::vector<std::string> args;
    bool visible;
  };
  // Asking for a certain video result or ad type turns the drawing on by itself, while a market
  // does not. An explicit --ads has the last word: "--ads-video fail" alone gives true, and adding
  // "--ads hide" gives false.
  const Case cases[] = {
      {{}, false},
      {{"--market", "EN"}, false},
      {{"--ads", "show"}, true},
      {{"--ads-video", "fail"}, true},
      {{"--ads-ggtype", "2"}, true},
      {{"--ads-video", "fail", "--ads", "hide"}, false},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto o = ParseOptions(c.args, error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_EQ(AdsVisible(*o), c.visible) << ::testing::PrintToString(c.args);
  }
  std::string error;
  EXPECT_FALSE(ParseOptions({"--ads", "maybe"}, error).has_value());
  EXPECT_NE(std::string(kUsage).find("--ads show"), std::string::npos);
}

}  // namespace
