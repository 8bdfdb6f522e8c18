// PostEffect: a full-screen brightness, saturation and contrast filter on a camera. While it is
// enabled it asks the renderer, once a frame after the camera has rendered the scene, to draw the
// picture through `briSatConMaterial` with "_Brightness", "_Saturation" and "_Contrast" set to its
// three fields. Without a material the picture stays as it is and a warning is logged each frame,
// so a scene that forgot its material says so.
//
// The material is the shared asset: the three values are written onto it every frame, as the
// effect's own settings. Its shader (ImageEffect/BrightnessSaturationContrast, the renderer's
// built-in one) leaves the picture unchanged at 1, 1, 1.
#pragma once

#include <string>

#include "engine/assets/material.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

class PostEffect : public engine::Behaviour {
 public:
  static void Describe(engine::FieldBuilder<PostEffect>& f);  // fields as scene files name them
  static constexpr const char* kTypeName = "PostEffect";
  static constexpr const char* kNoMaterialWarning = "Please input your Material!";

  std::string briSatConShader;  // the shader the material was made for; not read by the code
  engine::Ref<engine::Material> briSatConMaterial;  // may be none
  float brightness = 1.0f;
  float saturation = 1.0f;
  float contrast = 1.0f;

  // The step after the camera's image is rendered: the material to draw the picture through,
  // with this frame's values set on it, or none to leave the picture unchanged. Nothing (and no
  // warning) when the object has no enabled camera.
  const engine::Material* OnRenderImage();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int effect_ = 0;  // the renderer's id for our pass; 0 while none is registered
};
