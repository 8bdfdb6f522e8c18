// BtnTools: tells a single click, a double click and a long press apart on one interface element
// and fires one event for each.
//
// Sections: fields, pointer handlers, lifecycle, gesture state.
//
// Rules the game relies on:
//   - A long press fires while the pointer is still held, on the first frame past longPressTime
//     of game time; its release is no click.
//   - A single click is reported only once the double-click window (doubleClickInterval after
//     the release, measured in game time from the frame after the release) has passed without a
//     second click; a second release inside the window is a double click and nothing else.
//   - Leaving the element cancels a pending long press; a later release still counts as a click.
//   - A window stopped with the object (deactivated or destroyed) fires nothing, and the next
//     release starts afresh instead of pairing with the lost click.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/ui/event_interfaces.h"
#include "engine/ui/ui_event.h"

class BtnTools : public engine::Behaviour,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerExitHandler {
 public:
  static void Describe(engine::FieldBuilder<BtnTools>& f);  // fields as scene files name them
  // --- fields ---
  engine::UiEvent<> onClick;
  engine::UiEvent<> onDoubleClick;
  engine::UiEvent<> onLongPress;
  float longPressTime = 0.6f;        // seconds held before a press becomes a long press
  float doubleClickInterval = 0.3f;  // seconds after a click in which a second makes a double

  // --- pointer handlers ---
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;

  // The double-click window: one step per frame until doubleClickInterval has passed.
  engine::Routine WaitForDoubleClick();

  // A double-click window is running.
  bool windowOpen() const { return doubleClickCoroutine.alive(); }

 protected:
  // --- lifecycle ---
  void Update() override;
  void OnDisable() override;

 private:
  void StopWindow();

  // --- gesture state ---
  bool isPointerDown = false;       // a press may still become a long press
  double pointerDownTime = 0.0;     // game time of the last press
  bool longPressTriggered = false;  // the current press has fired onLongPress
  std::int32_t clickCount = 0;      // clicks in the current window: 0 or 1 between events
  engine::RoutineHandle doubleClickCoroutine;
};
