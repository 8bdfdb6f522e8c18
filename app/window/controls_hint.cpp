/*
 * Shows a strip of key names when the view turns first-person, and fades it by a countdown. Update
 * drives it all: on the change into first person it builds the objects if there are none, writes
 * the text afresh and refills left_; on each later frame left_ alone decides the opacity and
 * whether the root is active. Build only lays out the objects and leaves the label empty.
 */
#include "app/window/controls_hint.h"

#include <algorithm>
#include <string>

#include "app/pause/key_bindings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/ads/ad_manager.h"

namespace {

// The hint names the keys the player bound (W, A, S, D and the others by default).
std::string HintText(bool chinese) {
  auto key = [](std::size_t i) { return KeyBindings::KeyName(KeyBindings::Bound(i)); };
  std::string move;
  // Four one-character names are run together as "WASD"; one longer name puts slashes between all
  // four, as in "Up/Left/Down/Right".
  bool letters = true;
  for (std::size_t i : {0u, 2u, 1u, 3u})  // forward, left, back, right: "WASD"
    letters = letters && key(i).size() == 1;
  for (std::size_t i : {0u, 2u, 1u, 3u})
    move += (move.empty() || letters ? "" : "/") + key(i);
  if (chinese) {
    return move + " 移动 · " + key(5) + " 跑 · 鼠标 环顾 · " + key(6) + " 挖掘 · " + key(7) +
           " 交互 · " + key(8) + " 呼叫狱警 · " + key(9) + " 扩充背包 · " + key(10) +
           " 商店 · 按住 " + key(11) + " 上升 · " + key(4) + " 跳 · Tab 鼠标 · Esc 暂停";
  }
  return move + " move · " + key(5) + " run · mouse look · " + key(6) + " dig · " + key(7) +
         " interact · " + key(8) + " call guard · " + key(9) + " bigger bag · " + key(10) +
         " shop · hold " + key(11) + " rise · " + key(4) + " jump · Tab cursor · Esc pause";
}

// Lets text() return a reference even when there is no label to refer to.
const std::string& Empty() {
  static const std::string empty;
  return empty;
}

}  // namespace

void ControlsHint::Build() {
  engine::GameObject* root = engine::GameObject::Create("ControlsHint");
  root->AddComponent<engine::Canvas>()->sortingOrder = kSortingOrder;
  auto* group = root->AddComponent<engine::CanvasGroup>();
  group->blocksRaycasts = false;  // a hint never takes a click
  // The hint outlives scene changes, so root_ can be used again on the next entry.
  engine::Object::DontDestroyOnLoad(root);

  engine::GameObject* strip = engine::GameObject::Create("Strip", root->transform());
  engine::RectTransform* rt = engine::RectTransform::Ensure(strip);
  // Bottom left, clear of the HUD's buttons on the right.
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({0, 0});
  rt->SetPivot({0, 0});
  rt->SetSizeDelta({1240, 64});
  rt->SetAnchoredPosition({24, 24});
  auto* back = strip->AddComponent<engine::Image>();
  back->color = engine::Color{0, 0, 0, 0.55f};
  back->raycastTarget = false;

  engine::GameObject* label = engine::GameObject::Create("Text", strip->transform());
  engine::RectTransform* lt = engine::RectTransform::Ensure(label);
  lt->SetAnchorMin({0, 0});
  // The anchors span the whole strip and the zero size delta adds nothing, so the label takes the
  // strip's size.
  lt->SetAnchorMax({1, 1});
  lt->SetSizeDelta({0, 0});
  lt->SetAnchoredPosition({0, 0});  // centred in the strip (its pivot is a corner)
  auto* text = label->AddComponent<engine::Text>();
  text->fontSize = 30;
  text->alignment = engine::TextAnchor::MiddleCenter;
  text->color = engine::Color{1, 1, 1, 0.95f};
  text->raycastTarget = false;
  root_ = root;
}

void ControlsHint::Update(bool firstPerson, double dt) {
  if (firstPerson && !wasFirstPerson_) {
    if (!root_) Build();
    const ADManager* ads = ADManager::_instance.get();
    const bool chinese = ads != nullptr && ads->isGuoNei;
    // Written at each entry, so keys bound since the last one show up. The search includes
    // inactive objects because the root was switched off when the hint last ran out.
    root_->GetComponentInChildren<engine::Text>(true)->text = HintText(chinese);
    left_ = kShowSeconds;
  }
  // Recorded before the early return, so the next frame compares with this one even if nothing was
  // ever built.
  wasFirstPerson_ = firstPerson;
  if (!root_) return;
  // Leaving first person hides the hint at once, without the fade.
  if (!firstPerson) left_ = 0.0;
  left_ = std::max(0.0, left_ - dt);
  // Full opacity until the last kFadeSeconds, then a straight line down: with 0.25 s left of a 1 s
  // fade, alpha is 0.25.
  root_->GetComponent<engine::CanvasGroup>()->alpha =
      static_cast<float>(std::min(1.0, left_ / kFadeSeconds));
  root_->SetActive(left_ > 0.0);
}

// Stays true during the fade, until left_ reaches zero.
bool ControlsHint::shown() const {
  return root_ && root_->activeSelf();
}

const std::string& ControlsHint::text() const {
  if (!root_) return Empty();
  const engine::Text* t = root_->GetComponentInChildren<engine::Text>(true);
  return t != nullptr ? t->text : Empty();
}
