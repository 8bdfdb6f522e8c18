// The window's stand-ins for a phone: keypad tilt steps held within ±1 g, and the window's sides
// for each orientation request.
#include "app/window/phone_sim.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using engine::ScreenOrientation;

// Feeds key codes and window sizes to two helpers and compares the results. The first test keeps
// one acceleration vector that TiltFromSdl edits in place, so each expectation depends on the
// presses before it. The second is a table in which each row stands alone.
TEST(PhoneSimTest, KeypadTiltsTheAccelerometerAQuarterOfGAPress) {
  engine::Vec3 a = kLevelAcceleration;
  EXPECT_TRUE(TiltFromSdl(SDLK_KP_6, a));
  EXPECT_TRUE(TiltFromSdl(SDLK_KP_8, a));
  EXPECT_EQ(a, engine::Vec3(0.25f, -0.75f, 0.0f));
  // From x = 0.25 the first five presses take off 0.25 each and reach -1; the other five must
  // leave it there.
  for (int i = 0; i < 10; ++i)
    TiltFromSdl(SDLK_KP_4, a);
  EXPECT_EQ(a.x, -1.0f);  // held at -1 g
  EXPECT_TRUE(TiltFromSdl(SDLK_KP_5, a));
  EXPECT_EQ(a, kLevelAcceleration);
  // A key that isn't a tilt key returns false.
  EXPECT_FALSE(TiltFromSdl(SDLK_a, a));
}

TEST(PhoneSimTest, AnOrientationRequestSwapsTheWindowsSidesWhereItMust) {
  struct Case {
    ScreenOrientation orientation;
    int w, h, wantW, wantH;
  };
  const Case cases[] = {
      {ScreenOrientation::Portrait, 1280, 720, 720, 1280},
      {ScreenOrientation::PortraitUpsideDown, 1280, 720, 720, 1280},
      {ScreenOrientation::Portrait, 720, 1280, 720, 1280},  // already tall
      {ScreenOrientation::LandscapeLeft, 720, 1280, 1280, 720},
      {ScreenOrientation::LandscapeRight, 1280, 720, 1280, 720},
      {ScreenOrientation::AutoRotation, 720, 1280, 720, 1280},
  };
  for (const Case& c : cases) {
    const auto [w, h] = OrientedSize(c.orientation, c.w, c.h);
    EXPECT_EQ(w, c.wantW) << static_cast<int>(c.orientation);
    EXPECT_EQ(h, c.wantH) << static_cast<int>(c.orientation);
  }
}

}  // namespace
