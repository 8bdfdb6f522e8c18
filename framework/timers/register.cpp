/*
 * Ties the timer and effect type names to their classes and binds the references content files may
 * set.
 */
#include "framework/timers/register.h"

#include "engine/core/type_registry.h"
#include "framework/timers/coroutine_mgr.h"
#include "framework/timers/effect_manager.h"
#include "framework/timers/time_manager.h"

void RegisterTimerTypes() {
  auto& registry = engine::TypeRegistry::Global();
  registry.Register<TimeManager>("TimeManager");
  registry.Register<CoroutineMgr>(
      "CoroutineMgr", [](auto& f) { f("mCorouineUnit", &CoroutineMgr::mCorouineUnit); });
  // Registered apart from CoroutineMgr, whose mCorouineUnit field refers to a component of this
  // type.
  registry.Register<CoroutineUnit>("CoroutineUnit");
  // The field names match those in EffectManager::Describe; change both together.
  registry.Register<EffectManager>("EffectManager", [](auto& f) {
    f("Effect", &EffectManager::Effect);
    f("Circle", &EffectManager::Circle);
  });
}
