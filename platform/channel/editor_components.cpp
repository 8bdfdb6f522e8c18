/*
 * Logs a rectangle's corners when its component starts, and names the fields that hold an object's
 * look in the editor list.
 */
#include "platform/channel/editor_components.h"

#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/ui/rect_transform.h"

void NewBehaviourScript::Start() {
  const auto* rect = GetComponent<engine::RectTransform>();
  if (rect == nullptr) {
    engine::Log::Warning("NewBehaviourScript on \"" + gameObject()->name() +
                         "\": no RectTransform, no corners to log");
    return;
  }
  for (const engine::Vec3& c : rect->GetWorldCorners()) {
    // snprintf cuts a longer line to 95 characters plus the terminator, so huge coordinates can't
    // overrun the buffer. A corner at (0, 1080, 0) logs as "(0.0, 1080.0, 0.0)".
    char line[96];
    std::snprintf(line, sizeof line, "(%.1f, %.1f, %.1f)", static_cast<double>(c.x),
                  static_cast<double>(c.y), static_cast<double>(c.z));
    engine::Debug::Log(line);
  }
}

// --- fields ---

void ColorObj::Describe(engine::FieldBuilder<ColorObj>& f) {
  // RegisterChannelTypes lists the same eight keys; keep the two alike.
  f("isCustomNameColor", &ColorObj::isCustomNameColor);
  f("isCustomBackColor", &ColorObj::isCustomBackColor);
  f("isCustomDescription", &ColorObj::isCustomDescription);
  f("nameColor", &ColorObj::nameColor);
  f("icon", &ColorObj::icon);
  f("backColor", &ColorObj::backColor);
  f("descriptionColor", &ColorObj::descriptionColor);
  f("description", &ColorObj::description);
}
