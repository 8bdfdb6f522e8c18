// GuidePanel: dims the screen except for one highlighted control, with a pointing hand on it
// and an instruction line, to walk a new player through a first step.
//
// The mask is a full-screen image whose material cuts the window: showGuide sets on it
//   "_Center"  = (hand's local X, hand's local Y, 0, 0)   the window's centre
//   "_SliderX" = Target's width / 2 + 5                   half the window's width
//   "_SliderY" = Target's height / 2 + 5                  half the window's height
// in the mask's local units (the hand and the mask share a parent in the panel's layout); the
// painter draws the mask everywhere but that window. A mask whose material is a loaded asset
// (shared by every image that names it, e.g. "Materials/GuideMask") is given a copy of its own,
// kept by the panel, before anything is written. Disabling the panel sets all three back to 0.
//
// The panel is a raycast filter for itself and everything under it: with a Target, a pointer
// inside Target's rectangle passes through to the control beneath and everywhere else it is
// swallowed by the mask; with none, the panel takes every pointer.
//
// Guide steps: at start a stored GuideStep above 0 destroys the panel at once; while enabled it
// listens to "UseGuide" (GameObject*), which destroys it at once when the step is 1 or 2.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/material.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/event_interfaces.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

class GuidePanel : public engine::Behaviour, public engine::ICanvasRaycastFilter {
 public:
  static void Describe(engine::FieldBuilder<GuidePanel>& f);  // fields as scene files name them
  static constexpr float kWindowMargin = 5.0f;  // interface units around Target on each side

  engine::Ref<engine::Text> tipTxt;         // the instruction line
  engine::Ref<engine::RectTransform> mask;  // full-screen dimming image that cuts a window
  engine::Ref<engine::RectTransform> hand;  // the pointing hand
  engine::Ref<engine::Image> Target;        // the highlighted control; none while no step shows

  // Shows a step on `target` (which must carry an image; one without is refused with a log line
  // and nothing changes). An empty tip hides the instruction line.
  void showGuide(engine::GameObject* target, const std::string& tip);
  // isDes: destroys the panel's object at once; else hides the mask and the hand.
  void HideGuide(bool isDes);
  // "UseGuide": ends the guide when the step is 1 or 2; a missing target does nothing.
  void UseGuide(engine::GameObject* target);

  bool IsRaycastLocationValid(const engine::Vec2& screenPoint,
                              const engine::Camera* eventCamera) override;

  // The mask material the last step wrote to, for tests and the renderer.
  engine::Material* material() const { return _material.get(); }

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Ref<engine::Material> _material;
  std::unique_ptr<engine::Material> ownMaterial_;  // the mask's copy of a shared asset
};
