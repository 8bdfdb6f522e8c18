// Shared fixture for the UI tests: a runtime with a 1920x1080 screen, helpers that build canvases
// and elements, drive the mouse and fingers, and a Probe that records every pointer event it gets
// as "<object>.<event>" in Events().
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/assets/texture.h"
#include "engine/core/input.h"
#include "engine/engine_fixture.h"
#include "engine/register_types.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_interfaces.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/rect_transform.h"

namespace engine::testing {

class Probe : public Behaviour,
              public IPointerEnterHandler,
              public IPointerExitHandler,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler,
              public IBeginDragHandler,
              public IDragHandler,
              public IEndDragHandler,
              public IDropHandler {
 public:
  void OnPointerEnter(PointerEventData&) override { Note("enter"); }
  void OnPointerExit(PointerEventData&) override { Note("exit"); }
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }
  void OnBeginDrag(PointerEventData&) override { Note("beginDrag"); }
  void OnDrag(PointerEventData&) override { Note("drag"); }
  void OnEndDrag(PointerEventData&) override { Note("endDrag"); }
  void OnDrop(PointerEventData&) override { Note("drop"); }

 private:
  void Note(const char* what) { Events().push_back(name() + "." + what); }
};

class UiTest : public EngineTest {
 protected:
  UiTest() {
    RegisterImageLoaders();
    engine::RegisterEngineTypes();
    SetScreen(1920, 1080);
  }

  void SetScreen(int w, int h) {
    rt->app().screenWidth = w;
    rt->app().screenHeight = h;
  }

  Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<RectTransform>();
    auto* c = go->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    Canvas::ForceUpdateCanvases();
    return c;
  }

  // An element with a rectangle centred on its anchor point (the parent's centre by default).
  template <class T = Image>
  T* Make(const std::string& name, Component* parent, Vec2 anchoredPosition = Vec2(0.0f),
          Vec2 size = Vec2(200.0f, 100.0f)) {
    GameObject* go = GameObject::Create(name, parent->transform());
    RectTransform* r = go->AddComponent<RectTransform>();
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(anchoredPosition);
    return go->AddComponent<T>();
  }

  static RectTransform* RectOf(Component* c) { return c->GetComponent<RectTransform>(); }

  // --- the mouse ---
  void MoveTo(Vec2 p) { rt->input().SetPointerPosition(p); }
  void Press() { rt->input().KeyEvent(KeyCode::Mouse0, true); }
  void Release() { rt->input().KeyEvent(KeyCode::Mouse0, false); }
  // Press in one frame, release in the next, without moving.
  void ClickAt(Vec2 p) {
    MoveTo(p);
    Press();
    Frame();
    Release();
    Frame();
  }

  // --- fingers ---
  void Finger(int id, Vec2 p, TouchPhase phase) {
    Touch t;
    t.fingerId = id;
    t.position = p;
    t.phase = phase;
    rt->input().SetTouches({t});
  }
  void NoFingers() { rt->input().SetTouches({}); }

  static constexpr Vec2 kCentre{960.0f, 540.0f};
};

}  // namespace engine::testing
