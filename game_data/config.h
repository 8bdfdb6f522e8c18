// Tuning constants of the cell, fixed in code.
#pragma once

#include <cstdint>

struct Config {
  static constexpr std::int32_t GameTime = 600;  // the game panel's countdown start, seconds
  static constexpr float High = 8.0f;            // world height of a sold object's flight apex
  static constexpr float audioVolume = 1.0f;     // effects volume
  static constexpr float musicVolume = 0.5f;     // music volume
  static constexpr float recoverTime = 30.0f;    // one unit of energy comes back every 30 s
  static constexpr float InteractionDis = 2.0f;  // reach of the player's focus ray
  static constexpr float flySpeed = 1.5f;        // rising platform speed, units per second
  static constexpr std::int32_t PowerMax = 20;   // energy maximum
};
