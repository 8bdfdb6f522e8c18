// Graphic: the base of everything a canvas draws (images, raw images, texts). It holds the
// colour, the material and whether it takes the pointer, and tells the renderer the colour to
// draw with: its own colour times the tint of a button's state, the check mark's fade and the
// alpha of the canvas groups above it.
#pragma once

#include "engine/assets/material.h"
#include "engine/core/change_stamps.h"
#include "engine/core/game_object.h"
#include "engine/ui/event_interfaces.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
 public:
  static void Describe(FieldBuilder<Graphic>& f);  // fields as scene files name them
  Color color = Color::White();
  Counted<bool> raycastTarget = true;  // takes the pointer (even when fully transparent)
  Ref<Material> material;              // none: the renderer's default UI material

  RectTransform* rectTransform() const;
  // The nearest enabled canvas at or above this object.
  Canvas* canvas() const;

  // Set by a selectable's colour tint; white when none applies.
  Color transitionTint() const { return transition_tint_; }
  void SetTransitionTint(const Color& tint) { transition_tint_ = tint; }
  // Set by a toggle on its check mark: 1 shown, 0 hidden.
  float transitionAlpha() const { return transition_alpha_; }
  void SetTransitionAlpha(float alpha) { transition_alpha_ = alpha; }

  // Product of the alphas of the enabled canvas groups above (up to one ignoring its parents).
  float groupAlpha() const;
  // What the renderer multiplies the graphic's colours (or its text runs' colours) with.
  Color renderMultiplier() const;
  Color drawColor() const;
  float effectiveAlpha() const { return drawColor().a; }

  // Whether a pointer at this screen point may hit the graphic: every raycast filter on this
  // object and its parents must agree (canvas groups count as filters with blocksRaycasts).
  bool Raycast(const Vec2& screenPoint, const Camera* eventCamera) const;
  // The same, telling whether a filter other than a canvas group had a say: such a filter is
  // game code whose answer may change without any change of the scene.
  bool Raycast(const Vec2& screenPoint, const Camera* eventCamera, bool& askedCodeFilter) const;

 protected:
  Graphic() = default;
  void Awake() override;

 private:
  Color transition_tint_ = Color::White();
  float transition_alpha_ = 1.0f;
};

}  // namespace engine
