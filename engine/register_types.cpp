/*
 * Fills the global type registry in one pass: the loaders first, then the component and UI types,
 * the alpha accessors, and last the asset and render types. An entry pairs a name with a callback
 * that describes the type's fields, and a derived UI type adds the name of its base as a last
 * argument. The function keeps no state of its own; everything goes into the registry or through
 * the register helpers it calls.
 */
#include "engine/register_types.h"

#include "engine/animation/animator.h"
#include "engine/animation/particle_system.h"
#include "engine/animation/skeleton_animation.h"
#include "engine/animation/skeleton_data.h"
#include "engine/assets/material.h"
#include "engine/assets/mesh_filter.h"
#include "engine/assets/texture.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/character/first_person_controller.h"
#include "engine/core/type_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween_alpha.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/wants_pointer.h"

namespace engine {

void RegisterEngineTypes() {
  TypeRegistry& r = TypeRegistry::Global();
  // loaders: images (sprites and textures name them), sounds
  RegisterImageLoaders();
  RegisterAudioLoaders();
  // audio, tweens
  r.Register<AudioSource>("AudioSource", &AudioSource::Describe);
  r.Register<TweenAnimation>("TweenAnimation", &TweenAnimation::Describe);
  // animation
  r.Register<Animator>("Animator", &Animator::Describe);
  r.Register<SkeletonData>("SkeletonData", &SkeletonData::Describe);
  r.Register<SkeletonAnimation>("SkeletonAnimation", &SkeletonAnimation::Describe);
  r.Register<ParticleSystem>("ParticleSystem", &ParticleSystem::Describe);
  // physics, camera, character
  r.Register<BoxCollider>("BoxCollider", &BoxCollider::Describe);
  r.Register<MeshCollider>("MeshCollider", &MeshCollider::Describe);
  r.Register<Camera>("Camera", &Camera::Describe);
  r.Register<FirstPersonController>("FirstPersonController", &FirstPersonController::Describe);
  // UI
  r.Register<RectTransform>("RectTransform", [](auto& f) { RectTransform::DescribeFields(f); });
  r.Register<Canvas>("Canvas", &Canvas::Describe);
  // No describe callback is passed, so the type is registered by name alone and lists no fields.
  r.Register<WantsPointer>("WantsPointer");
  r.Register<CanvasGroup>("CanvasGroup", &CanvasGroup::Describe);
  // Comes ahead of Image, RawImage and Text, which name it as their base.
  r.Register<Graphic>("Graphic", &Graphic::Describe);
  r.Register<Image>(
      "Image", [](auto& f) { Image::DescribeFields(f); }, "Graphic");
  r.Register<RawImage>("RawImage", &RawImage::Describe, "Graphic");
  r.Register<Font>("Font", &Font::Describe);
  r.Register<Text>("Text", &Text::Describe, "Graphic");
  // DescribeFields is called through a generic lambda, which accepts whatever builder type the
  // registry passes in. This entry has to stay above Button, Toggle and Slider, which build on it.
  r.Register<Selectable>("Selectable", [](auto& f) { Selectable::DescribeFields(f); });
  // The empty braces hold the place of the describe callback so that the base name can follow;
  // Button adds no fields of its own here.
  r.Register<Button>("Button", {}, "Selectable");
  r.Register<Toggle>(
      "Toggle", [](auto& f) { Toggle::DescribeFields(f); }, "Selectable");
  r.Register<Slider>(
      "Slider", [](auto& f) { Slider::DescribeFields(f); }, "Selectable");
  // Fades: a canvas group's alpha, a graphic's colour alpha.
  RegisterAlphaProperty<CanvasGroup>([](const CanvasGroup& g) { return g.alpha; },
                                     [](CanvasGroup& g, float a) { g.alpha = a; });
  // Getter and setter touch only color.a, so a fade leaves red, green and blue as they are.
  RegisterAlphaProperty<Graphic>([](const Graphic& g) { return g.color.a; },
                                 [](Graphic& g, float a) { g.color.a = a; });
  // assets and render
  r.Register<Material>("Material", &Material::Describe);
  r.Register<MeshFilter>("MeshFilter", &MeshFilter::Describe);
  r.Register<MeshRenderer>("MeshRenderer", &MeshRenderer::Describe);
  r.Register<Light>("Light", &Light::Describe);
  r.Register<RenderSettings>("RenderSettings", &RenderSettings::Describe);
}

}  // namespace engine
