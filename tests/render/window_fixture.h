// A hidden 320 x 180 game window over a game session (in-memory save, no sound, the cursor
// left free unless a test opens it otherwise), for tests that draw. Skips when there is no display
// or no OpenGL 3.3 context; run the suite under `xvfb-run -a` on a machine without a desktop.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "app/window/game_window.h"
#include "engine/core/runtime.h"

namespace render_testing {

using Rgb = std::array<int, 3>;

inline bool HasDisplay() {
  for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(var);
    if (v != nullptr && *v != '\0') return true;
  }
  return false;
}

class WindowTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 180;

  void SetUp() override {
    WindowSettings w;
    w.captureCursor = false;
    Open(w);
  }
  void TearDown() override {
    window.reset();
    session.reset();
  }

  // (Re)opens with `w`, at the fixture's size unless told, a hidden window, no sound and no vsync.
  void Open(WindowSettings w, int width = kWidth, int height = kHeight) {
    if (!HasDisplay()) GTEST_SKIP() << "no display: run this suite under xvfb-run -a";
    window.reset();
    session.reset();
    GameSessionSettings s;
    s.contentDir = BURROW_CONTENT_DIR;
    s.inMemorySave = true;
    s.seed = 1;
    session = std::make_unique<GameSession>(s);
    w.width = width;
    w.height = height;
    w.hidden = true;
    w.vsync = false;
    w.sound = false;
    try {
      window = std::make_unique<GameWindow>(*session, w);
    } catch (const std::exception& e) {
      GTEST_SKIP() << "no OpenGL 3.3 window here: " << e.what();
    }
  }

  engine::Runtime& rt() { return session->runtime(); }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i)
      window->Frame(1.0 / 60.0);
  }
  // Frames, then reads the picture back.
  void Draw(int frames = 1) {
    Frame(frames);
    picture = window->renderer().ReadPixels();
  }
  // A pixel of the last Draw, from the top-left corner.
  Rgb At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
    return {picture[i], picture[i + 1], picture[i + 2]};
  }
  Rgb Center() const { return At(kWidth / 2, kHeight / 2); }

  std::unique_ptr<GameSession> session;
  std::unique_ptr<GameWindow> window;
  std::vector<std::uint8_t> picture;
};

inline bool Near(const Rgb& a, const Rgb& b, int tolerance = 2) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(a[static_cast<std::size_t>(i)] - b[static_cast<std::size_t>(i)]) > tolerance)
      return false;
  }
  return true;
}

inline std::string Show(const Rgb& c) {
  return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) +
         ")";
}

}  // namespace render_testing
