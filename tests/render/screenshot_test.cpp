// `burrow --screenshot FILE --at SECONDS`, run as a script would run it: the PNG shows the
// window's picture, and the errors are plain.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/texture.h"
#include "render/window_fixture.h"
#include "support/own_folder.h"
#include "support/run_command.h"

namespace render_testing {
namespace {

// This process's own folder: the save folder of its runs (one game per save) and its pictures.
const std::string& Own() {
  static const test_support::OwnFolder folder("screenshot");
  static const std::string path = folder.str();
  return path;
}

test_support::RunResult Burrow(const std::string& args) {
  const std::string data = Own() + "/data";
  // Leaks are not checked in this run: the window's exit unloads the GL driver, whose one-off
  // allocations then can't be told from ours by library name. The window's own code is checked
  // for leaks in this binary, which keeps the driver loaded (lsan_options.cpp).
  return test_support::RunCommand("ASAN_OPTIONS=detect_leaks=0 " + std::string(BURROW_BINARY) +
                                  " --data-dir '" + data + "' " + args);
}

const std::string kScene = std::string(BURROW_TEST_FIXTURES) + "/render/red_cube.scene.json";

TEST(ScreenshotTest, WritesThePictureOfTheWindowAsAPng) {
  if (!HasDisplay()) GTEST_SKIP() << "no display: run this suite under xvfb-run -a";
  const std::string file = Own() + "/burrow-shot.png";
  std::filesystem::remove(file);
  const test_support::RunResult r =
      Burrow("--scene " + kScene + " --screenshot " + file + " --at 0.25");
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("Screenshot written to " + file), std::string::npos) << r.output;
  std::string error;
  const auto png = engine::Texture2D::LoadFile(file, error);
  ASSERT_NE(png, nullptr) << error;
  EXPECT_EQ(png->width(), 1280);
  EXPECT_EQ(png->height(), 720);
  const engine::Color mid = png->GetPixel(640, 360);
  EXPECT_GT(mid.r, 0.5f);
  EXPECT_LT(mid.g, 0.15f);
  EXPECT_EQ(png->GetPixel(3, 3), (engine::Color{32 / 255.0f, 80 / 255.0f, 192 / 255.0f, 1}));
  EXPECT_FALSE(std::filesystem::exists(file + ".partial"));
}

TEST(ScreenshotTest, RefusesWithoutAWindowAndReportsAFileItCantWrite) {
  test_support::RunResult r =
      Burrow("--headless --scene " + kScene + " --screenshot /tmp/never.png");
  EXPECT_EQ(r.exit_code, 2) << r.output;
  EXPECT_NE(r.output.find("--screenshot needs the window"), std::string::npos) << r.output;
  if (!HasDisplay()) return;
  r = Burrow("--scene " + kScene + " --screenshot /nonexistent-folder/shot.png --at 0.05");
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_NE(r.output.find("can't write /nonexistent-folder/shot.png"), std::string::npos)
      << r.output;
}

}  // namespace
}  // namespace render_testing
