// DragCommon: the steps the drag components share: following the pointer on the main canvas's
// plane, the pointer-over-the-element test and bringing an element to the front.
#pragma once

#include "engine/core/math.h"

namespace engine {
class Graphic;
class RectTransform;
class Transform;
struct PointerEventData;
}  // namespace engine

class DragCommon {
 public:
  DragCommon() = delete;

  // Puts the element's centre (its pivot) under the pointer, on the plane of UiManager's
  // MainCanvas as the main camera sees it; the grab offset is not kept. Without a main canvas
  // the plane of the element's own root canvas serves, said once per
  // element. A point off the plane leaves the element where it is.
  static void FollowPointer(engine::Transform* element, const engine::PointerEventData& data);
  // The pointer (the last touch, else the mouse) lies inside the element's own rectangle.
  static bool IsPointerOver(const engine::RectTransform* rect);
  // Makes the element the last child of its parent, so it draws over its siblings.
  static void BringToFront(engine::Transform* element);
  // The element's graphic stops (or starts) taking the pointer; no graphic: nothing.
  static void SetRaycastTarget(engine::Transform* element, bool on);
};
