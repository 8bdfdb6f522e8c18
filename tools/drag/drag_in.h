// DragIn: a piece to be dropped on a target place. It follows the pointer while dragged; dropped
// within 50 interface units of TargetPos (its parent's local units) it snaps there, broadcasts
// "ShowProgress" (float: progress), stops taking the pointer and disables itself for good;
// dropped farther away it jumps back to where it was created (OriPos) and stays draggable.
// A press brings it to the front and plays "drag".
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/event_interfaces.h"

class DragIn : public engine::Behaviour,
               public engine::IPointerDownHandler,
               public engine::IDragHandler,
               public engine::IEndDragHandler {
 public:
  static void Describe(engine::FieldBuilder<DragIn>& f);  // fields as scene files name them
  static constexpr float kSnapDistance = 50.0f;           // interface units, inclusive

  engine::Vec3 OriPos{0.0f};     // local position when created: the return place
  float progress = 0.34f;        // share of progress reported on a successful drop
  engine::Vec3 TargetPos{0.0f};  // local position of the drop place (scene content)

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

 protected:
  void Awake() override;
};
