#include "game/guard/register.h"

#include "engine/animation/animator.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "game/dig/ui_virtual_button.h"
#include "game/guard/farmer.h"

// The virtual button's events are bound in code by whoever owns the touch controls; it has no
// fields of its own to load.
void RegisterGuardTypes() {
  auto& r = engine::TypeRegistry::Global();
  r.Register<Farmer>("Farmer", [](auto& f) {
    f("ani", &Farmer::ani);
    f("paper", &Farmer::paper);
    f("target", &Farmer::target);
    f("Paths", &Farmer::Paths);
  });
  r.Register<UIVirtualButton>("UIVirtualButton");
}
