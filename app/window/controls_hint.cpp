#include "app/window/controls_hint.h"

#include <algorithm>
#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/ads/ad_manager.h"

namespace {

constexpr const char* kChinese =
    "WASD 移动 · Shift 跑 · 鼠标 环顾 · H 挖掘 · I 交互 · C 呼叫狱警 · B 扩充背包 · P 商店 · "
    "按住 R 上升 · Space 跳 · Tab 鼠标 · Esc 暂停";
constexpr const char* kEnglish =
    "WASD move · Shift run · mouse look · H dig · I interact · C call guard · B bigger bag · "
    "P shop · hold R rise · Space jump · Tab cursor · Esc pause";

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
    root_->GetComponentInChildren<engine::Text>(true)->text = chinese ? kChinese : kEnglish;
    left_ = kShowSeconds;
  }
  wasFirstPerson_ = firstPerson;
  if (!root_) return;
  if (!firstPerson) left_ = 0.0;
  left_ = std::max(0.0, left_ - dt);
  root_->GetComponent<engine::CanvasGroup>()->alpha =
      static_cast<float>(std::min(1.0, left_ / kFadeSeconds));
  root_->SetActive(left_ > 0.0);
}

bool ControlsHint::shown() const {
  return root_ && root_->activeSelf();
}

const std::string& ControlsHint::text() const {
  if (!root_) return Empty();
  const engine::Text* t = root_->GetComponentInChildren<engine::Text>(true);
  return t != nullptr ? t->text : Empty();
}
