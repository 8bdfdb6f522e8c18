// What the render suite needs around its tests: a display, and leak checking that a GL driver
// in the process doesn't drown.
//
// Display: without one the suite runs itself again under a virtual display (with_display.sh:
// xvfb-run, one at a time), so `ctest` works on a machine without a desktop. Where xvfb-run is
// missing the tests skip.
//
// Leaks: Mesa, LLVM, D-Bus and SDL keep allocations for the life of the process; tests/lsan.supp
// lists them. Those reports can only be matched by library name while the libraries are still
// loaded, so the suite keeps SDL's video and one hidden OpenGL window open until the process
// ends: windows the tests open and close then never unload the driver.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "render/window_fixture.h"

// The leak checker's options are the suites' own (support/leak_options.cpp) with use_tls=0
// added for this one (tests/CMakeLists.txt): its scan of thread-local storage crashed now and then
// at exit once the GL driver was loaded (its tracer took a fault in the dynamic TLS of the
// driver's libraries), which failed a passing test. Without that scan, what libraries keep only
// in their thread-local storage reads as leaked; lsan.supp names those libraries (never our code).

namespace {

// --- a display ---
[[maybe_unused]] const bool kRunsUnderADisplay = [] {
  if (render_testing::HasDisplay() || std::getenv("BURROW_RENDER_TESTS_WRAPPED") != nullptr) {
    return true;
  }
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end = all.find('\0', at);
    args.push_back(all.substr(at, end - at));
    at = end == std::string::npos ? all.size() : end + 1;
  }
  for (const std::string& a : args) {
    if (a == "--gtest_list_tests") return false;  // listing needs no display
  }
  static std::string script = BURROW_TEST_FIXTURES "/../render/with_display.sh";
  static std::string self(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
  if (n <= 0) return false;
  self.resize(static_cast<std::size_t>(n));
  std::vector<char*> argv{script.data(), self.data()};
  for (std::size_t i = 1; i < args.size(); ++i)
    argv.push_back(args[i].data());
  argv.push_back(nullptr);
  setenv("BURROW_RENDER_TESTS_WRAPPED", "1", 1);
  execv(script.c_str(), argv.data());
  return false;  // no wrapper: the tests skip
}();

// --- leaks ---
class KeepGlLoaded : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!render_testing::HasDisplay() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    SDL_CreateWindow("keep", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  }
};

[[maybe_unused]] const auto* const kKeepGlLoaded =
    ::testing::AddGlobalTestEnvironment(new KeepGlLoaded);

}  // namespace
