/*
 * Points a new player at one control and lets pointers reach only that control. showGuide sets
 * Target, which the pointer filter reads, and _material, which OnDisable resets. Start and
 * UseGuide end the guide through HideGuide(true), which destroys the object at once, so neither
 * may use a member after that call.
 */
#include "ui/panels/guide_panel.h"

#include "engine/assets/material.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/core/callback.h"
#include "framework/core/messenger.h"
#include "game_data/game_data.h"

namespace {
// showGuide and OnDisable share these names; if they differed, the reset would miss the values
// that cut the window.
constexpr const char* kCenter = "_Center";
constexpr const char* kSliderX = "_SliderX";
constexpr const char* kSliderY = "_SliderY";
}  // namespace

void GuidePanel::Start() {
  if (GameData::GuideStep() > 0) HideGuide(true);  // nothing may touch this afterwards
}

void GuidePanel::OnEnable() {
  Messenger::AddListener("UseGuide", CallBackDelegate::Bind(this, &GuidePanel::UseGuide));
}

void GuidePanel::OnDisable() {
  Messenger::RemoveListener("UseGuide", CallBackDelegate::Bind(this, &GuidePanel::UseGuide));
  // There is nothing to reset until a step has found a mask material. Half sizes of 0 leave no
  // opening from the last step when the panel is enabled again.
  if (engine::Material* m = _material.get()) {
    m->SetVector(kCenter, engine::Vec4(0.0f));
    m->SetFloat(kSliderX, 0.0f);
    m->SetFloat(kSliderY, 0.0f);
  }
}

void GuidePanel::showGuide(engine::GameObject* target, const std::string& tip) {
  // The image supplies the rectangle for both the window and the pointer test. This check and the
  // next come before any change, so a refused call leaves an earlier step as it was.
  engine::Image* image = target != nullptr ? target->GetComponent<engine::Image>() : nullptr;
  if (image == nullptr) {
    engine::Log::Warning("GuidePanel: showGuide needs a target with an image");
    return;
  }
  if (!mask || !hand) {
    engine::Log::Warning("GuidePanel: mask or hand is not set");
    return;
  }
  mask->gameObject()->SetActive(true);
  hand->gameObject()->SetActive(true);

  Target = image;
  // Placing the hand in world space also converts the target's position: its local position, read
  // back below, becomes the window's centre. The move must therefore come before that read.
  hand->transform()->SetPosition(target->transform()->position());

  if (tipTxt) {
    if (!tip.empty()) {
      tipTxt->text = tip;
      tipTxt->gameObject()->SetActive(true);  // an earlier step may have hidden the line
    } else {
      tipTxt->gameObject()->SetActive(false);
    }
  }

  auto* maskImage = mask->GetComponent<engine::Image>();
  engine::Material* material = maskImage != nullptr ? maskImage->material.get() : nullptr;
  if (material == nullptr) {
    // Forgets any earlier material, so OnDisable will not write to it. Target, hand and tip are
    // already set, so the step still filters pointers, only without a window.
    _material = nullptr;
    engine::Log::Warning("GuidePanel: the mask image has no material to cut the window with");
    return;
  }
  if (!material->resourcePath().empty()) {
    // A loaded asset is shared by every image naming it: cut the window in a copy of our own.
    ownMaterial_ = material->Clone();
    material = ownMaterial_.get();
    maskImage->material = material;
  }
  _material = material;
  const engine::Vec3 h = hand->transform()->localPosition();
  const engine::Vec2 size = image->rectTransform()->sizeDelta();
  _material->SetVector(kCenter, engine::Vec4(h.x, h.y, 0.0f, 0.0f));
  // A target 200 wide and 80 high gives 105 and 45, a window of 210 by 90. The pointer test uses
  // Target's own rectangle, so the 5-unit rim is undimmed but does not let presses through.
  _material->SetFloat(kSliderX, size.x * 0.5f + kWindowMargin);
  _material->SetFloat(kSliderY, size.y * 0.5f + kWindowMargin);
}

void GuidePanel::HideGuide(bool isDes) {
  if (isDes) {
    engine::Object::DestroyImmediate(gameObject());
    return;
  }
  if (mask) mask->gameObject()->SetActive(false);
  if (hand) hand->gameObject()->SetActive(false);
}

void GuidePanel::UseGuide(engine::GameObject* target) {
  if (target == nullptr) return;
  const int step = GameData::GuideStep();
  // At step 0, or above 2, the message leaves the guide standing.
  if (step == 1 || step == 2) HideGuide(true);
}

// True means the panel takes the pointer, hence the negation: a point inside Target gives false
// and falls through to the control.
bool GuidePanel::IsRaycastLocationValid(const engine::Vec2& screenPoint,
                                        const engine::Camera* eventCamera) {
  if (!Target) return true;
  return !engine::RectTransformUtility::RectangleContainsScreenPoint(Target->rectTransform(),
                                                                     screenPoint, eventCamera);
}

// --- fields ---

// The guide's Target is set by each step, so it is not scene content.
void GuidePanel::Describe(engine::FieldBuilder<GuidePanel>& f) {
  f("tipTxt", &GuidePanel::tipTxt);
  f("mask", &GuidePanel::mask);
  f("hand", &GuidePanel::hand);
}
