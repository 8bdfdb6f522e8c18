#include "tools/buttons/register.h"

#include "engine/core/type_registry.h"
#include "tools/buttons/btn_tools.h"

// The three events are bound in code by the element's owner; the timings come from the scene.
void RegisterButtonTools() {
  engine::TypeRegistry::Global().Register<BtnTools>("BtnTools", [](auto& f) {
    f("longPressTime", &BtnTools::longPressTime);
    f("doubleClickInterval", &BtnTools::doubleClickInterval);
  });
}
