// Light: one directional light (the first enabled one counts; it shines along its object's
// forward, +Z) and any number of point lights (the renderer uses the nearest few). The ambient
// light of a scene is the `RenderSettings` component's.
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
};

}  // namespace engine
