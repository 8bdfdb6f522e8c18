// DragOut: a piece to be dragged away. It follows the pointer while dragged; every release
// broadcasts "ShowProgress" (float: progress). Then, with IsMoveOut, it slides to local X 1200
// in 0.5 s and its object is destroyed; without, it locks where it was released (the component
// disables itself and its graphic stops taking the pointer). A press brings it to the front and
// plays "drag".
//
// A piece sliding out takes no more drags (it is locked the same way as it leaves), so one piece
// reports its progress once.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/event_interfaces.h"

class DragOut : public engine::Behaviour,
                public engine::IPointerDownHandler,
                public engine::IDragHandler,
                public engine::IEndDragHandler {
 public:
  static void Describe(engine::FieldBuilder<DragOut>& f);  // fields as scene files name them
  static constexpr float kExitX = 1200.0f;                 // local X the piece slides to
  static constexpr float kExitSeconds = 0.5f;              // length of the slide

  float progress = 0.34f;  // share of progress reported on release
  bool IsMoveOut = true;   // on release: slide out and destroy (true) or lock in place (false)

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;
};
