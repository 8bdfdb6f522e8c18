/*
 * Ties the field names used in scene files to the members of the light and scene-look components;
 * changing a string here cuts off files that use the old one.
 */
#include "engine/render/light.h"

#include "engine/core/type_registry.h"

namespace engine {

// --- fields ---

void Light::Describe(FieldBuilder<Light>& f) {
  f("type", &Light::type);
  f("color", &Light::color);
  f("intensity", &Light::intensity);
  f("range", &Light::range);
}

void RenderSettings::Describe(FieldBuilder<RenderSettings>& f) {
  f("ambientLight", &RenderSettings::ambientLight);
  f("background", &RenderSettings::background);
  f("fog", &RenderSettings::fog);
  f("fogColor", &RenderSettings::fogColor);
  f("fogDensity", &RenderSettings::fogDensity);
}

}  // namespace engine
