/*
 * Awake captures the resting place and scale, and the pointer handlers work from that shared pair:
 * a press enlarges from it and a release writes it back. Visual changes happen unconditionally,
 * while the bus messages depend on whether the pointer is over the rectangle. Both release
 * handlers go through PutBack, which writes absolute values, so running it twice or in either
 * order ends the same.
 */
#include "tools/drag/drag_tool.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/rect_transform.h"
#include "framework/audio/audio_mgr.h"
#include "framework/core/messenger.h"
#include "tools/drag/drag_common.h"

void DragTool::Awake() {
  if (auto* r = GetComponent<engine::RectTransform>()) r->Sync();
  OriPos = transform()->localPosition();
  OriSca = transform()->localScale();
}

void DragTool::Start() {
  Rect = GetComponent<engine::RectTransform>();
}

const engine::RectTransform* DragTool::rect() {
  if (!Rect.alive()) Rect = GetComponent<engine::RectTransform>();
  return Rect.get();
}

void DragTool::ShowChild(bool isShow) {
  if (transform()->childCount() == 0) return;
  engine::GameObject* child = transform()->GetChild(0)->gameObject();
  if (child->activeSelf() != isShow) child->SetActive(isShow);
}

void DragTool::PutBack() {
  transform()->SetLocalPosition(OriPos);
  transform()->SetLocalScale(OriSca);
  ShowChild(false);
}

void DragTool::OnPointerDown(engine::PointerEventData& eventData) {
  DragCommon::BringToFront(transform());
  // Scaled from the stored OriSca rather than the current scale, so repeated presses don't
  // compound: a scale of 1 becomes 1.2 each time, not 1.44 on the second.
  transform()->SetLocalScale(OriSca * kHeldScale);
  ShowChild(true);
  if (!DragCommon::IsPointerOver(rect())) return;
  Messenger::Broadcast<engine::PointerEventData*, std::int32_t>("OnPointerDown", &eventData,
                                                                toolId);
  // Reached only when the pointer test passed; a press that misses the rectangle leaves the tool
  // held but silent.
  AudioMgr::Instance()->PlayLoop(audioName);
}

void DragTool::OnDrag(engine::PointerEventData& eventData) {
  DragCommon::FollowPointer(transform(), eventData);
  if (DragCommon::IsPointerOver(rect())) {
    Messenger::Broadcast<engine::PointerEventData*>("OnDrag", &eventData);
  }
}

void DragTool::OnEndDrag(engine::PointerEventData&) {
  PutBack();
}

void DragTool::OnPointerUp(engine::PointerEventData& eventData) {
  PutBack();
  if (DragCommon::IsPointerOver(rect())) {
    Messenger::Broadcast<engine::PointerEventData*>("OnPointerUp", &eventData);
  }
  AudioMgr::Instance()->PlayStopLoop(audioName);
}

// --- fields ---

void DragTool::Describe(engine::FieldBuilder<DragTool>& f) {
  f("toolId", &DragTool::toolId);
  f("audioName", &DragTool::audioName);
}
