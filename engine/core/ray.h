// Ray: a half-line from an origin along a direction, as cameras make them and ray casts take them.
#pragma once

#include "engine/core/math.h"

namespace engine {

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};  // unit length when a camera made it

  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
