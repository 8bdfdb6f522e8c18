/*
 * Turns pointer input into changes on an interface element for the drag components. While
 * following, the screen position is projected onto the plane PlaneFor picks, and the resulting
 * world position goes to the element. The set of elements already warned about is the only state
 * kept between calls.
 */
#include "tools/drag/drag_common.h"

#include <cstdint>
#include <set>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/rect_transform.h"
#include "framework/scene/ui_manager.h"
#include "tools/motion/my_tools.h"

namespace {

// The plane the pointer is projected on: the main canvas's, else the element's root canvas's.
const engine::RectTransform* PlaneFor(engine::Transform* element) {
  // A main canvas without a rectangle also falls through to the element's own canvas.
  if (engine::Canvas* main = UiManager::Instance()->MainCanvas.get()) {
    if (const engine::RectTransform* r = main->rectTransform()) return r;
  }
  engine::Canvas* own = element->gameObject()->GetComponentInParent<engine::Canvas>();
  if (own != nullptr) own = own->rootCanvas();
  // Said once per element, not on every frame of every drag.
  static std::set<std::int64_t> warned;
  // insert reports true only for an instance id not yet in the set, so 100 frames of dragging one
  // element log one line.
  if (warned.insert(element->gameObject()->GetInstanceID()).second) {
    engine::Log::Warning("Drag: UiManager has no MainCanvas; \"" + element->gameObject()->name() +
                         "\" follows the pointer on its own canvas");
  }
  return own != nullptr ? own->rectTransform() : nullptr;
}

}  // namespace

void DragCommon::FollowPointer(engine::Transform* element, const engine::PointerEventData& data) {
  if (element == nullptr) return;
  const engine::RectTransform* plane = PlaneFor(element);
  engine::Vec3 world{0.0f};
  // The zero start value of world is never applied: SetPosition runs only when a plane exists and
  // the projection succeeded.
  if (plane != nullptr && engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(
                              plane, data.position, engine::Camera::main(), world)) {
    element->SetPosition(world);
  }
}

bool DragCommon::IsPointerOver(const engine::RectTransform* rect) {
  return MyTools::IsMouseOverUI(rect);
}

void DragCommon::BringToFront(engine::Transform* element) {
  if (element != nullptr) element->SetAsLastSibling();
}

void DragCommon::SetRaycastTarget(engine::Transform* element, bool on) {
  if (element == nullptr) return;
  if (auto* g = element->gameObject()->GetComponent<engine::Graphic>()) g->raycastTarget = on;
}
