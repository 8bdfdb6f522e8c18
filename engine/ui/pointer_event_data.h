// PointerEventData: what a pointer (the mouse or one finger) is doing, handed to every pointer
// event. The event system keeps one per pointer for as long as it exists, so handlers see the
// same object from press to release.
#pragma once

#include <vector>

#include "engine/core/game_object.h"

namespace engine {

class Graphic;

// What the pointer hit: the top-most graphic under it.
struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<Graphic> graphic;
  int sortingOrder = 0;  // of the root canvas
  int depth = 0;         // draw order inside the canvas

  bool isValid() const { return gameObject.alive(); }
};

struct PointerEventData {
  enum class InputButton { Left = 0, Right = 1, Middle = 2 };

  int pointerId = -1;  // -1 the mouse, else the finger id
  InputButton button = InputButton::Left;
  Vec2 position{0.0f};       // screen pixels, origin bottom-left
  Vec2 delta{0.0f};          // since the last frame
  Vec2 pressPosition{0.0f};  // where the current press began

  bool eligibleForClick = false;  // pressed and not turned into a drag of another object
  bool dragging = false;
  bool useDragThreshold = true;
  int clickCount = 0;  // presses on the same object less than 0.3 s apart
  float clickTime = 0.0f;

  Ref<GameObject> pointerEnter;     // the object the pointer is over (that got the enter)
  Ref<GameObject> pointerPress;     // the object that took the press
  Ref<GameObject> rawPointerPress;  // the object under the pointer at the press
  Ref<GameObject> lastPress;        // the object that took the press before
  Ref<GameObject> pointerDrag;      // the object being dragged
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  std::vector<Ref<GameObject>> hovered;  // every object that got an enter and no exit yet

  bool IsPointerMoving() const { return delta.x != 0.0f || delta.y != 0.0f; }
};

}  // namespace engine
