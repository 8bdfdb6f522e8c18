// The level's panels in code, on top of the start screen's fixture (fresh store, the shipped
// sound service, the desktop host, a canvas): a running GameManager, helpers that build the
// game panel, the finish panel and the guide panel with their controls, and frames of any length.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/material.h"
#include "engine/tween/tween_animation.h"
#include "engine/ui/text.h"
#include "framework/core/messenger.h"
#include "framework/scene/game_manager.h"
#include "tests/ui/panels/menu_fixture.h"
#include "ui/panels/finish_panel.h"
#include "ui/panels/game_panel.h"
#include "ui/panels/guide_panel.h"
#include "ui/register_types.h"

class LevelFixture : public MenuFixture {
 protected:
  LevelFixture() {
    Messenger::ClearAllForTests();
    RegisterPanelTypes();
  }
  ~LevelFixture() override {
    rt.reset();
    Messenger::ClearAllForTests();
  }

  void Step(double dt, int n = 1) { rt->StepFrames(n, dt); }

  // The countdown text with its pulse (not playing until asked) and the pause button.
  GamePanel* MakeGame() {
    engine::GameObject* root = engine::GameObject::Create("GamePanel", canvas->transform());
    root->SetActive(false);
    engine::RectTransform::Ensure(root);
    auto* panel = root->AddComponent<GamePanel>();
    panel->canvasGroup = root->AddComponent<engine::CanvasGroup>();
    panel->target = root->transform();
    engine::GameObject* timer = engine::GameObject::Create("Timer", root->transform());
    engine::RectTransform::Ensure(timer);
    panel->TimerTxt = timer->AddComponent<engine::Text>();
    auto* pulse = timer->AddComponent<engine::TweenAnimation>();
    pulse->animationType = engine::TweenAnimationType::Scale;
    pulse->endValue = engine::Vec3(1.2f);
    pulse->duration = 0.5f;
    pulse->loops = -1;
    pulse->loopType = engine::LoopType::Yoyo;
    pulse->autoPlay = false;
    panel->TimerTextEffect = pulse;
    panel->PauseBtn = Widget("PauseBtn", root->transform())->AddComponent<engine::Button>();
    panel->PauseBtn->GetComponent<engine::RectTransform>()->SetAnchoredPosition({700, 400});
    root->SetActive(true);
    return panel;
  }

  // Hidden until shown; its body holds the three buttons side by side.
  FinishPanel* MakeFinish() {
    engine::GameObject* root = engine::GameObject::Create("FinishPanel", canvas->transform());
    root->SetActive(false);
    engine::RectTransform::Ensure(root);
    auto* panel = root->AddComponent<FinishPanel>();
    panel->canvasGroup = root->AddComponent<engine::CanvasGroup>();
    engine::GameObject* body = engine::GameObject::Create("Body", root->transform());
    engine::RectTransform::Ensure(body)->SetSizeDelta({1000, 600});
    panel->target = body->transform();
    panel->NextLvBtn = Widget("NextLvBtn", body->transform())->AddComponent<engine::Button>();
    panel->ReStartBtn = Widget("ReStartBtn", body->transform())->AddComponent<engine::Button>();
    panel->ReLiveBtn = Widget("ReLiveBtn", body->transform())->AddComponent<engine::Button>();
    panel->ReStartBtn->GetComponent<engine::RectTransform>()->SetAnchoredPosition({-300, 0});
    panel->ReLiveBtn->GetComponent<engine::RectTransform>()->SetAnchoredPosition({300, 0});
    return panel;
  }

  // A full-screen panel over the canvas: the dimming mask (with `maskMaterial`), the hand and
  // the tip line, all hidden until a step shows. The highlighted control is a button under the
  // panel, 200 x 100 at (300, -200) from the screen's centre.
  GuidePanel* MakeGuide() {
    target = Widget("Target", canvas->transform())->AddComponent<engine::Button>();
    auto* targetRect = target->GetComponent<engine::RectTransform>();
    targetRect->SetSizeDelta({200, 100});
    targetRect->SetAnchoredPosition({300, -200});
    target->onClick.AddListener([this] { ++targetClicks; });

    engine::GameObject* root = engine::GameObject::Create("GuidePanel", canvas->transform());
    engine::RectTransform::Ensure(root)->SetSizeDelta({1920, 1080});
    auto* guide = root->AddComponent<GuidePanel>();
    engine::GameObject* maskGo = Widget("Mask", root->transform());
    maskGo->GetComponent<engine::RectTransform>()->SetSizeDelta({1920, 1080});
    maskGo->GetComponent<engine::Image>()->material = maskMaterial.get();
    maskGo->SetActive(false);
    guide->mask = maskGo->GetComponent<engine::RectTransform>();
    engine::GameObject* handGo = Widget("Hand", root->transform());
    handGo->GetComponent<engine::RectTransform>()->SetSizeDelta({60, 60});
    handGo->SetActive(false);
    guide->hand = handGo->GetComponent<engine::RectTransform>();
    engine::GameObject* tipGo = engine::GameObject::Create("Tip", root->transform());
    engine::RectTransform::Ensure(tipGo)->SetAnchoredPosition({0, 400});
    guide->tipTxt = tipGo->AddComponent<engine::Text>();
    return guide;
  }

  std::unique_ptr<engine::Material> maskMaterial = [] {
    auto m = std::make_unique<engine::Material>();
    m->shader = "UI/GuideMask";
    return m;
  }();
  engine::Button* target = nullptr;
  int targetClicks = 0;
};
