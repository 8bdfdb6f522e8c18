#include "framework/timers/effect_manager.h"

#include <utility>

#include "engine/animation/particle_system.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "framework/core/pool_manager.h"
#include "framework/timers/time_manager.h"

void EffectManager::OnInstanceAwake() {
}

void EffectManager::Start() {
  // A missing template is editor content left empty: warn once instead of throwing in Start.
  if (engine::GameObject* tpl = Effect.get()) {
    PoolManager::PrePool(tpl, transform(), kEffectCount);
  } else {
    engine::Log::Warning("EffectManager: no Effect template set");
  }
  if (engine::GameObject* tpl = Circle.get()) {
    PoolManager::PrePool(tpl, transform(), kCircleCount);
  } else {
    engine::Log::Warning("EffectManager: no Circle template set");
  }
}

void EffectManager::PlayEffect(const std::string& name, engine::Vec3 pos,
                               std::function<void()> cb) {
  engine::GameObject* node = PoolManager::GetNode(name);
  if (node == nullptr) {
    // No such pool, or every copy is out: nothing to show, but the caller's chain goes on.
    if (cb) cb();
    return;
  }
  node->transform()->SetPosition(pos);
  node->SetActive(true);
  float duration = 0.0f;
  if (auto* ps = node->GetComponent<engine::ParticleSystem>()) {
    ps->Play();
    duration = ps->main.duration;
  }
  engine::Ref<engine::GameObject> copy = node;
  TimeManager::Instance()->DelayCallBack(duration, [copy, cb = std::move(cb)] {
    if (engine::GameObject* go = copy.get()) PoolManager::PutNode(go);
    if (cb) cb();
  });
}

// --- fields ---

void EffectManager::Describe(engine::FieldBuilder<EffectManager>& f) {
  f("Effect", &EffectManager::Effect);
  f("Circle", &EffectManager::Circle);
}
