#include "tools/drag/drag_in.h"

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/ui/rect_transform.h"
#include "framework/audio/audio_mgr.h"
#include "framework/core/messenger.h"
#include "tools/drag/drag_common.h"

void DragIn::Awake() {
  // An anchored position from a file reaches the transform when the rectangle syncs.
  if (auto* r = GetComponent<engine::RectTransform>()) r->Sync();
  OriPos = transform()->localPosition();
}

void DragIn::OnPointerDown(engine::PointerEventData&) {
  DragCommon::BringToFront(transform());
  AudioMgr::Instance()->Play("drag");
}

void DragIn::OnDrag(engine::PointerEventData& eventData) {
  DragCommon::FollowPointer(transform(), eventData);
}

void DragIn::OnEndDrag(engine::PointerEventData&) {
  const float d = glm::distance(transform()->localPosition(), TargetPos);
  if (d > kSnapDistance) {
    transform()->SetLocalPosition(OriPos);
    return;
  }
  transform()->SetLocalPosition(TargetPos);
  Messenger::Broadcast<float>("ShowProgress", progress);
  DragCommon::SetRaycastTarget(transform(), false);
  SetEnabled(false);
}

// --- fields ---

// The place it returns to (OriPos, OriSca) is taken when the piece is created.
void DragIn::Describe(engine::FieldBuilder<DragIn>& f) {
  f("progress", &DragIn::progress);
  f("TargetPos", &DragIn::TargetPos);
}
