// What the window does for a phone's sensors and screen on the desktop:
//   - the numeric keypad tilts the simulated accelerometer (4/6 left and right, 8/2 forward and
//     back, 5 levels it), a quarter of g a press, each axis held within ±1 g;
//   - a requested screen orientation turns the window: a portrait request makes a wide window
//     tall (its sides swap), a landscape request makes a tall one wide; auto-rotation keeps it.
#pragma once

#include <utility>

#include "engine/core/application.h"
#include "engine/core/math.h"

// The resting reading: the phone lying flat, gravity along -y (as InputState starts).
inline const engine::Vec3 kLevelAcceleration{0.0f, -1.0f, 0.0f};

// Applies a tilt key to `acceleration`; false for any other key.
bool TiltFromSdl(int sdlKeycode, engine::Vec3& acceleration);

// The window size that honours `orientation` for a window of `width` x `height`.
std::pair<int, int> OrientedSize(engine::ScreenOrientation orientation, int width, int height);
