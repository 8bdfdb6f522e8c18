// EventSystem: turns the engine's pointer input into UI events, once a frame in the pointer
// events phase (before Start and Update). It serves the mouse (button 0) and, in frames with
// touches, every finger instead.
//
// Each frame and pointer: the top-most graphic under the pointer that takes it is found (root
// canvases by sortingOrder, then draw order; raycast filters and canvas groups may let the
// pointer pass); enter and exit go to the objects the pointer came onto and left; a press sends
// down (and selects the control), a release sends up, then click when it is released on the
// object that took the press, a drop, and the end of a drag. A move of more than
// pixelDragThreshold pixels while pressed begins a drag of the nearest drag handler and sends it
// drag events; a drag of another object than the pressed one cancels the press (up, no click).
//
// Events go to the nearest object, from the one hit up through its parents, with an active and
// enabled handler; a handler that throws is logged and the others still run.
//
// A pointer that did not move keeps its hit from the last frame while nothing of the UI changed
// (ChangeStamps: no structure change, no UI transform moved) and no raycast filter of game code
// had a say in it.
//
// Sections: the service, queries, simulated clicks, per-frame processing.
#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {

class EventSystem final : public RuntimeService {
 public:
  static constexpr int kMousePointerId = -1;
  static constexpr int kSimulatedPointerId = -10;
  static constexpr float kMultiClickTime = 0.3f;  // seconds between presses of a double click

  explicit EventSystem(Runtime& rt);
  ~EventSystem() override;
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // The current runtime's event system (made when first asked for, or by the first canvas).
  static EventSystem& current();

  int pixelDragThreshold = 10;

  // --- queries ---
  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* go);
  // Whether the pointer (the mouse by default) is over a UI element that takes it.
  bool IsPointerOverGameObject(int pointerId = kMousePointerId) const;
  // The pointer's state, or none when there is no such pointer.
  const PointerEventData* pointer(int pointerId) const;
  // What the pointer would hit at a screen point: the top-most element, or none.
  GameObject* RaycastTop(const Vec2& screenPoint);
  // Everything that takes the pointer there, top first (asks every raycast filter on the way).
  std::vector<RaycastResult> RaycastAll(const Vec2& screenPoint);

  // --- simulated clicks, for tests and scenario scripts ---
  // Sends down, up and click to the handlers of `go` (as a press and release on it would), with
  // the pointer at the centre of its rectangle. False when the object is missing or inactive or
  // nothing above it takes clicks.
  bool SimulateClick(GameObject* go);
  // The same for an object found by path from a scene root ("Canvas/Hud/Call").
  bool SimulateClick(std::string_view path);

  // --- per-frame processing (the pointer events hook) ---
  void Process();

 private:
  struct PointerState {
    PointerEventData data;
    bool held = false;
    bool seen = false;  // has a position from an earlier frame
    // data.pointerCurrentRaycast still holds for this position and these stamps.
    bool hit_valid = false;
    Vec2 hit_position{0.0f};
    std::uint64_t hit_structure = 0;
    std::uint64_t hit_moves = 0;
  };

  RaycastResult Raycast(const Vec2& screenPoint, std::vector<RaycastResult>* all,
                        bool* askedCodeFilter = nullptr);
  void ProcessPointer(PointerState& s, const Vec2& position, bool pressed, bool released,
                      bool isTouch);
  void Press(PointerEventData& p);
  void Release(PointerEventData& p);
  void Drag(PointerEventData& p);
  void EnterAndExit(PointerEventData& p, GameObject* target);
  void DeselectIfSelectionChanged(GameObject* pressed);

  Runtime& rt_;
  int hook_ = 0;
  std::map<int, PointerState> pointers_;
  Ref<GameObject> selected_;
  bool selecting_ = false;
};

}  // namespace engine
