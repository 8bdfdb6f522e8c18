/*
 * Handles a piece that counts wherever it is dropped: the release broadcasts its progress, locks
 * it and, with IsMoveOut set, slides it along x and destroys it at the end.
 */
#include "tools/drag/drag_out.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "framework/audio/audio_mgr.h"
#include "framework/core/messenger.h"
#include "tools/drag/drag_common.h"
#include "tools/motion/motion_tool.h"

void DragOut::OnPointerDown(engine::PointerEventData&) {
  DragCommon::BringToFront(transform());
  AudioMgr::Instance()->Play("drag");
}

void DragOut::OnDrag(engine::PointerEventData& eventData) {
  DragCommon::FollowPointer(transform(), eventData);
}

void DragOut::OnEndDrag(engine::PointerEventData&) {
  Messenger::Broadcast<float>("ShowProgress", progress);
  // Locked either way: a piece on its way out must not be grabbed and counted again.
  SetEnabled(false);
  DragCommon::SetRaycastTarget(transform(), false);
  if (!IsMoveOut) return;
  // The piece may be destroyed before the slide ends, so the callback holds a Ref and checks
  // alive() instead of using this.
  engine::Ref<engine::GameObject> piece = gameObject();
  MotionTool::MoveToX(transform(), kExitX, kExitSeconds, [piece] {
    if (piece.alive()) engine::Object::Destroy(piece.get());
  });
}

// --- fields ---

void DragOut::Describe(engine::FieldBuilder<DragOut>& f) {
  f("progress", &DragOut::progress);
  f("IsMoveOut", &DragOut::IsMoveOut);
}
