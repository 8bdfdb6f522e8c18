#include "engine/register_types.h"

#include "engine/animation/register.h"
#include "engine/assets/material.h"
#include "engine/assets/mesh_filter.h"
#include "engine/assets/texture.h"
#include "engine/audio/register.h"
#include "engine/character/register.h"
#include "engine/core/type_registry.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/register.h"
#include "engine/tween/tween_alpha.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/register.h"

namespace engine {

// Each engine facility registers its components and loaders here.
void RegisterEngineTypes() {
  TypeRegistry& r = TypeRegistry::Global();
  RegisterImageLoaders();
  RegisterAudioTypes();
  RegisterTweenTypes();
  RegisterAnimationTypes();
  RegisterCharacterTypes();  // colliders and the camera too
  RegisterUiTypes();
  // Fades: a canvas group's alpha, a graphic's colour alpha.
  RegisterAlphaProperty<CanvasGroup>([](const CanvasGroup& g) { return g.alpha; },
                                     [](CanvasGroup& g, float a) { g.alpha = a; });
  RegisterAlphaProperty<Graphic>([](const Graphic& g) { return g.color.a; },
                                 [](Graphic& g, float a) { g.color.a = a; });
  r.Register<Material>("Material", [](auto& f) {
    f("shader", &Material::shader);
    f("color", &Material::color);
    f("mainTexture", &Material::mainTexture);
    f("floats", &Material::floats);
    f("vectors", &Material::vectors);
  });
  r.Register<MeshFilter>("MeshFilter", [](auto& f) {
    f("primitive", &MeshFilter::primitive);
    f("mesh", &MeshFilter::mesh);
  });
  r.Register<MeshRenderer>("MeshRenderer", [](auto& f) {
    f("material", &MeshRenderer::material);
    f("color", &MeshRenderer::color);
    f("unlit", &MeshRenderer::unlit);
    f("castShadows", &MeshRenderer::castShadows);
  });
  r.Register<Light>("Light", [](auto& f) {
    f("type", &Light::type);
    f("color", &Light::color);
    f("intensity", &Light::intensity);
    f("range", &Light::range);
  });
  r.Register<RenderSettings>("RenderSettings", [](auto& f) {
    f("ambientLight", &RenderSettings::ambientLight);
    f("background", &RenderSettings::background);
    f("fog", &RenderSettings::fog);
    f("fogColor", &RenderSettings::fogColor);
    f("fogDensity", &RenderSettings::fogDensity);
  });
}

}  // namespace engine
