// CanvasGroup: settings for a whole subtree of UI: an alpha multiplied into every graphic below,
// whether its selectables can be used, and whether its graphics take the pointer. A group with
// ignoreParentGroups ends the influence of the groups above it.
#pragma once

#include "engine/core/change_stamps.h"
#include "engine/core/game_object.h"
#include "engine/ui/event_interfaces.h"

namespace engine {

class CanvasGroup final : public Behaviour, public ICanvasRaycastFilter {
 public:
  static void Describe(FieldBuilder<CanvasGroup>& f);  // fields as scene files name them
  float alpha = 1.0f;
  bool interactable = true;
  // Counted: the pointer's hit depends on them (ChangeStamps).
  Counted<bool> blocksRaycasts = true;
  Counted<bool> ignoreParentGroups = false;

  bool IsRaycastLocationValid(const Vec2&, const Camera*) override { return blocksRaycasts; }

  // Alpha of the enabled groups at and above `go`.
  static float AlphaAt(const GameObject* go);
  // Whether the enabled groups at and above `go` allow interaction.
  static bool InteractableAt(const GameObject* go);
};

}  // namespace engine
