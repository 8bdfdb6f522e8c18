// RenderState: what the game tells the renderer beyond the scene itself: the object the player
// is looking at (drawn brighter, with a warm rim) and the full-screen image effects that run
// after the camera has rendered the scene, before the UI is painted.
//
// An image effect is a callback a component registers (usually in OnEnable, removed in
// OnDisable). Once a frame it returns the material to draw the picture through, or none to leave
// the picture as it is. The material's shader names a full-screen program of the renderer
// (kColorAdjustShader is the built-in one); its floats and vectors reach the shader as uniforms
// of the same name, its colour as "_Color".
#pragma once

#include <functional>
#include <vector>

#include "engine/assets/material.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace engine {

class RenderState final : public RuntimeService {
 public:
  // Brightness, saturation and contrast ("_Brightness", "_Saturation", "_Contrast"; each 1 when
  // the material doesn't set it). At 1, 1, 1 the picture comes out unchanged.
  static constexpr const char* kColorAdjustShader = "ImageEffect/BrightnessSaturationContrast";

  using ImageEffect = std::function<const Material*()>;

  explicit RenderState(Runtime& /*runtime*/) {}

  // The current runtime's state.
  static RenderState& Current();

  // The focused object: it and its children are drawn highlighted. None draws nothing special.
  Ref<GameObject> highlighted;

  // Effects run in ascending order, then in order of adding. Returns an id for RemoveImageEffect.
  int AddImageEffect(ImageEffect effect, int order = 0);
  void RemoveImageEffect(int id);
  int imageEffectCount() const { return static_cast<int>(effects_.size()); }

  // Calls every effect once (effects added meanwhile count from the next
  // frame; one removed meanwhile is skipped) and returns the materials they asked for, in order.
  // The renderer calls it.
  std::vector<const Material*> RunImageEffects();

 private:
  struct Entry {
    int id;
    int order;
    ImageEffect fn;
  };
  std::vector<Entry> effects_;
  int next_id_ = 1;
};

}  // namespace engine
