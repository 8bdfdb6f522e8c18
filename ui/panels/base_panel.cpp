/*
 * Shows and hides a panel by tweening the scale of its body or the alpha of its canvas group.
 * ShowPanel picks between the two by the parent's name, while HidePanel uses the scale. Each
 * animation sets its start value, runs the tween, then writes the exact end value and calls the
 * callback last. A missing reference skips the animation but still reaches the final active state
 * and the callback.
 */
#include "ui/panels/base_panel.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/tween/ease.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_alpha.h"
#include "engine/ui/canvas_group.h"

namespace {
// Matched exactly against the name of the body's parent, so renaming that object in a scene
// switches its panels from fading to scaling.
constexpr const char* kFadeParent = "GamePanel";
const engine::Vec3 kShown{1.0f, 1.0f, 1.0f};
const engine::Vec3 kHidden{0.0f, 0.0f, 0.0f};
}  // namespace

void BasePanel::ShowPanel(float duration, std::function<void()> cb) {
  // A dead target gives no parent and so takes the scale path, where Missing reports it.
  const engine::Transform* parent = target.alive() ? target->parent() : nullptr;
  if (parent != nullptr && parent->gameObject()->name() == kFadeParent) {
    ShowFadeAni(duration, std::move(cb));
  } else {
    ShowScaleAni(duration, std::move(cb));
  }
}

void BasePanel::HidePanel(float duration, std::function<void()> cb) {
  HideScaleAni(duration, std::move(cb));
}

// Returns true when the caller must stop. By then the panel is already in its end state, active
// for a show and inactive for a hide, and the callback has run, so code waiting for it is not left
// hanging. Callers invoke this before moving cb away, while it is still usable.
bool BasePanel::Missing(bool present, const char* field, bool activeAtEnd,
                        const std::function<void()>& cb) {
  if (present) return false;
  engine::Log::Error("BasePanel on '" + gameObject()->name() + "' has no " + field);
  gameObject()->SetActive(activeAtEnd);
  if (cb) cb();
  return true;
}

// Each completion holds the panel weakly and the caller's callback; the tween itself dies with
// the body or the group it animates.

void BasePanel::ShowScaleAni(float duration, std::function<void()> cb) {
  if (Missing(target.alive(), "target", true, cb)) return;
  // The body is shrunk before the object is activated, so it does not appear at full size first.
  target->SetLocalScale(kHidden);
  gameObject()->SetActive(true);
  engine::Ref<engine::Transform> body = target;
  engine::DOScale(target.get(), kShown, duration)
      .SetEase(engine::Ease::OutQuint)
      .OnComplete([body, cb = std::move(cb)] {
        if (body.alive()) body->SetLocalScale(kShown);
        if (cb) cb();
      });
}

void BasePanel::HideScaleAni(float duration, std::function<void()> cb) {
  if (Missing(target.alive(), "target", false, cb)) return;
  // Starts from full size whatever the current scale: hiding a panel that is half grown jumps to 1
  // before shrinking.
  target->SetLocalScale(kShown);
  engine::Ref<engine::Transform> body = target;
  engine::Ref<BasePanel> self = this;
  engine::DOScale(target.get(), kHidden, duration)
      .SetEase(engine::Ease::OutQuint)
      .OnComplete([body, self, cb = std::move(cb)] {
        if (body.alive()) body->SetLocalScale(kHidden);
        // Deactivated before the callback runs, so the callback finds the panel already hidden and
        // may show it again without being undone here.
        if (self.alive()) self->gameObject()->SetActive(false);
        if (cb) cb();
      });
}

void BasePanel::ShowFadeAni(float duration, std::function<void()> cb) {
  if (Missing(canvasGroup.alive(), "canvasGroup", true, cb)) return;
  // A panel faded in, then shrunk by HidePanel, still has its body at scale 0.
  if (target.alive() && target->localScale() == kHidden) target->SetLocalScale(kShown);
  // Made transparent before activation, for the same reason as the zero scale in ShowScaleAni.
  canvasGroup->alpha = 0.0f;
  gameObject()->SetActive(true);
  engine::Ref<engine::CanvasGroup> group = canvasGroup;
  engine::DOFade(canvasGroup.get(), 1.0f, duration).OnComplete([group, cb = std::move(cb)] {
    if (group.alive()) group->alpha = 1.0f;
    if (cb) cb();
  });
}

void BasePanel::HideFadeAni(float duration, std::function<void()> cb) {
  if (Missing(canvasGroup.alive(), "canvasGroup", false, cb)) return;
  canvasGroup->alpha = 1.0f;
  engine::Ref<engine::CanvasGroup> group = canvasGroup;
  engine::Ref<BasePanel> self = this;
  // Only the alpha is animated; the body keeps its scale, so a later fade-in has nothing to
  // restore.
  engine::DOFade(canvasGroup.get(), 0.0f, duration).OnComplete([group, self, cb = std::move(cb)] {
    if (group.alive()) group->alpha = 0.0f;
    if (self.alive()) self->gameObject()->SetActive(false);
    if (cb) cb();
  });
}

// --- fields ---

void BasePanel::Describe(engine::FieldBuilder<BasePanel>& f) {
  f("canvasGroup", &BasePanel::canvasGroup);
  f("target", &BasePanel::target);
}
