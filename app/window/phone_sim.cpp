/*
 * Two stateless helpers: one edits the caller's acceleration in place on a keypad press, the other
 * picks a window size for an orientation and leaves applying it to the caller.
 */
#include "app/window/phone_sim.h"

#include <SDL.h>

#include <algorithm>

namespace {

constexpr float kStep = 0.25f;  // g a press

float Nudged(float v, float by) {
  return std::clamp(v + by, -1.0f, 1.0f);
}

}  // namespace

bool TiltFromSdl(int sdlKeycode, engine::Vec3& acceleration) {
  switch (sdlKeycode) {
    case SDLK_KP_4:
      acceleration.x = Nudged(acceleration.x, -kStep);
      return true;
    case SDLK_KP_6:
      acceleration.x = Nudged(acceleration.x, kStep);
      return true;
    case SDLK_KP_8:
      acceleration.y = Nudged(acceleration.y, kStep);
      return true;
    case SDLK_KP_2:
      acceleration.y = Nudged(acceleration.y, -kStep);
      return true;
    // Replaces the whole vector, z included, which the other keys leave alone.
    case SDLK_KP_5:
      acceleration = kLevelAcceleration;
      return true;
    default:
      return false;
  }
}

std::pair<int, int> OrientedSize(engine::ScreenOrientation orientation, int width, int height) {
  using engine::ScreenOrientation;
  const bool portrait = orientation == ScreenOrientation::Portrait ||
                        orientation == ScreenOrientation::PortraitUpsideDown;
  const bool landscape = orientation == ScreenOrientation::LandscapeLeft ||
                         orientation == ScreenOrientation::LandscapeRight;
  // A portrait request turns 1280x720 into 720x1280; a square window, or an orientation in neither
  // group, falls through unchanged.
  if ((portrait && width > height) || (landscape && height > width)) return {height, width};
  return {width, height};
}
