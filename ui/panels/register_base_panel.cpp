/*
 * Registers BasePanel and its two fields under the names scene files use for them.
 */
#include "ui/panels/register_base_panel.h"

#include "engine/core/type_registry.h"
#include "engine/ui/canvas_group.h"
#include "ui/panels/base_panel.h"

void RegisterBasePanelTypes() {
  engine::TypeRegistry::Global().Register<BasePanel>("BasePanel", [](auto& f) {
    f("canvasGroup", &BasePanel::canvasGroup);
    f("target", &BasePanel::target);
  });
}
