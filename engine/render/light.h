// Light: one directional light (the first enabled one counts; it shines along its object's
// forward, +Z) and any number of point lights (the renderer uses the nearest few). A point light
// with `shadows` on casts the scene's shadow (the nearest such light, when there are several): it
// sees the scene along its object's forward through a cone of `shadowAngle` degrees, and what lies
// outside the cone is lit without a shadow (a lamp hanging from the ceiling looks down). The
// ambient light of a scene is the `RenderSettings` component's.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

namespace engine {

enum class LightType { Directional, Point };

template <>
struct EnumNames<LightType> {
  static constexpr std::array<std::pair<std::string_view, LightType>, 2> values{{
      {"Directional", LightType::Directional},
      {"Point", LightType::Point},
  }};
};

class Light : public Behaviour {
 public:
  static void Describe(FieldBuilder<Light>& f);  // fields as scene files name them
  LightType type = LightType::Point;
  Color color = Color::White();
  float intensity = 1.0f;
  float range = 10.0f;  // point lights: no light beyond this distance
  bool shadows = false;
  float shadowAngle = 150.0f;  // degrees, 10 to 170
};

// Scene-wide look: ambient light, background and fog. The first enabled one on an active object
// counts; without one the renderer uses these defaults.
class RenderSettings : public Behaviour {
 public:
  static void Describe(FieldBuilder<RenderSettings>& f);  // fields as scene files name them
  Color ambientLight{0.25f, 0.25f, 0.28f, 1.0f};
  Color background{0.05f, 0.05f, 0.06f, 1.0f};
  bool fog = false;
  Color fogColor{0.05f, 0.05f, 0.06f, 1.0f};
  float fogDensity = 0.02f;  // exponential squared
  // Below groundHeight (metres, world y) the light falls off by exp(-depthDarkening * depth).
  float groundHeight = 0.0f;
  float depthDarkening = 0.0f;  // per metre; 0 keeps the light as it is
};

}  // namespace engine
