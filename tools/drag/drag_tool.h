// DragTool: a tool picked up with the pointer. A press brings it to the front, enlarges it to 1.2
// times its scale and shows its first child (a highlight, say); when the pointer is over the
// enlarged tool it also broadcasts "OnPointerDown" (PointerEventData*, toolId) and starts the
// looping sound audioName. While dragged it follows the pointer and broadcasts "OnDrag"
// (PointerEventData*) when the pointer is over it. Releasing puts it back at once (place, size,
// child hidden); "OnPointerUp" (PointerEventData*) goes out when the pointer is over it at its
// place again, and the looping sound is stopped in every case. Reusable any number of times.
//
// The bus payload points at the event system's pointer data; it is valid during the broadcast.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/event_interfaces.h"

namespace engine {
class RectTransform;
}

class DragTool : public engine::Behaviour,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler {
 public:
  static void Describe(engine::FieldBuilder<DragTool>& f);  // fields as scene files name them
  static constexpr float kHeldScale = 1.2f;

  std::int32_t toolId = 0;    // sent with "OnPointerDown" (scene content)
  std::string audioName;      // effect looped while the tool is held (scene content)
  engine::Vec3 OriPos{0.0f};  // local position when created
  engine::Vec3 OriSca{1.0f};  // local scale when created

  // Sets the first child active or not; without children, nothing.
  void ShowChild(bool isShow);

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  // Rect, looked up now if a press comes before Start.
  const engine::RectTransform* rect();
  void PutBack();

  engine::Ref<engine::RectTransform> Rect;
};
