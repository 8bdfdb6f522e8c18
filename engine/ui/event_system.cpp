/*
 * Turns mouse and touch input into calls on the event interfaces. A frame hook runs Process, which
 * takes each finger, or else the mouse, through ProcessPointer: raycast, enter and exit, press,
 * release, drag. What a press found stays in the pointer's PointerEventData inside pointers_,
 * where later frames' Drag and Release read it, so Press has to come first. Handlers can destroy
 * or disable objects, so targets are held by Ref and tested again between calls. SimulateClick
 * sends a similar sequence with an event of its own.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string>
#include <typeinfo>

#include "engine/core/change_stamps.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_interfaces.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// --- sending events ---

bool ShouldSendTo(const Component* c) {
  // A behaviour has its own enabled state; another kind of component counts as on while its object
  // is active.
  if (const auto* b = ComponentCast<Behaviour>(c)) return b->isActiveAndEnabled();
  return c->gameObject()->activeInHierarchy();
}

template <class I>
bool CanHandle(const GameObject* go) {
  for (const auto& c : go->components()) {
    if (ComponentCast<I>(c.get()) != nullptr && ShouldSendTo(c.get())) return true;
  }
  return false;
}

// The nearest object, from `go` up through its parents, that handles I.
template <class I>
GameObject* GetEventHandler(GameObject* go) {
  for (Transform* t = go ? go->transform() : nullptr; t != nullptr; t = t->parent()) {
    if (CanHandle<I>(t->gameObject())) return t->gameObject();
  }
  return nullptr;
}

// Calls every handler of I on `go`. Handlers may destroy things, so targets are held by handle.
template <class I, class Call>
bool Execute(GameObject* go, const char* event, Call&& call) {
  if (go == nullptr) return false;
  // Targets are gathered before the first call, so a handler that adds or removes components
  // cannot upset the loop over components().
  std::vector<Ref<Component>> targets;
  for (const auto& c : go->components()) {
    if (ComponentCast<I>(c.get()) != nullptr && ShouldSendTo(c.get()))
      targets.emplace_back(c.get());
  }
  for (Ref<Component>& ref : targets) {
    Component* c = ref.get();
    // An earlier handler in this list may have destroyed or disabled this one.
    if (c == nullptr || !ShouldSendTo(c)) continue;
    // One handler's std::exception is logged and the remaining handlers still get the event.
    try {
      call(*ComponentCast<I>(c));
    } catch (const std::exception& e) {
      Log::Error(std::string(event) + " of " + typeid(*c).name() + " on \"" + c->name() +
                 "\" failed: " + e.what());
    }
  }
  // True if a handler was found at the start, even if it threw or was gone before its turn.
  return !targets.empty();
}

template <class I>
bool Send(GameObject* go, PointerEventData& p, void (I::*fn)(PointerEventData&),
          const char* event) {
  return Execute<I>(go, event, [&p, fn](I& h) { (h.*fn)(p); });
}

// Sends to the nearest handler at or above `go`; returns the object that took it.
template <class I>
Ref<GameObject> SendUp(GameObject* go, PointerEventData& p, void (I::*fn)(PointerEventData&),
                       const char* event) {
  Ref<GameObject> handler = GetEventHandler<I>(go);
  if (handler) Send<I>(handler.get(), p, fn, event);
  return handler;
}

// Takes the ancestors of `a` nearest first and looks for each in the whole chain of `b`, so the
// first match is the deepest shared object. It can be `a` or `b` itself: a panel and a button
// inside it give the panel.
GameObject* FindCommonRoot(GameObject* a, GameObject* b) {
  if (a == nullptr || b == nullptr) return nullptr;
  for (Transform* ta = a->transform(); ta != nullptr; ta = ta->parent()) {
    for (Transform* tb = b->transform(); tb != nullptr; tb = tb->parent()) {
      if (ta == tb) return ta->gameObject();
    }
  }
  return nullptr;
}

// `from` and its parents up to, not including, `stop`.
std::vector<Ref<GameObject>> ChainUpTo(GameObject* from, GameObject* stop) {
  // Child first. A null `stop` takes the chain to the top of the hierarchy, and `from` equal to
  // `stop` gives an empty one.
  std::vector<Ref<GameObject>> chain;
  for (Transform* t = from ? from->transform() : nullptr; t != nullptr; t = t->parent()) {
    if (stop != nullptr && t == stop->transform()) break;
    chain.emplace_back(t->gameObject());
  }
  return chain;
}

}  // namespace

// --- the service ---

EventSystem::EventSystem(Runtime& rt) : rt_(rt) {
  hook_ = rt.AddHook(
      Runtime::Phase::PointerEvents, [this] { Process(); }, 10);
}

EventSystem::~EventSystem() {
  // The hook captured `this`, so it must not outlive the service.
  rt_.RemoveHook(hook_);
}

EventSystem& EventSystem::current() {
  return Runtime::Current().Service<EventSystem>();
}

// --- queries ---

void EventSystem::SetSelectedGameObject(GameObject* go) {
  // The handlers called below may ask for another selection; refusing it keeps one change from
  // starting inside another.
  if (selecting_) {
    Log::Error("EventSystem: a selection was asked for while the selection is changing; ignored");
    return;
  }
  if (go == selected_.get()) return;
  selecting_ = true;
  const Ref<GameObject> old = selected_;
  // Stored before the calls, so both handlers already see the new selection.
  selected_ = go;
  Execute<IDeselectHandler>(old.get(), "OnDeselect", [](IDeselectHandler& h) { h.OnDeselect(); });
  // A deselect handler may have destroyed the new object; `go` would then dangle while selected_
  // no longer matches it.
  if (selected_.get() == go) {
    Execute<ISelectHandler>(go, "OnSelect", [](ISelectHandler& h) { h.OnSelect(); });
  }
  selecting_ = false;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  const auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second.data.pointerEnter.alive();
}

const PointerEventData* EventSystem::pointer(int pointerId) const {
  const auto it = pointers_.find(pointerId);
  // Points into the stored entry. Process erases a finger's entry on release, so the result must
  // not be kept across frames.
  return it == pointers_.end() ? nullptr : &it->second.data;
}

GameObject* EventSystem::RaycastTop(const Vec2& screenPoint) {
  return Raycast(screenPoint, nullptr).gameObject.get();
}

std::vector<RaycastResult> EventSystem::RaycastAll(const Vec2& screenPoint) {
  std::vector<RaycastResult> all;
  Raycast(screenPoint, &all);
  return all;
}

// Tests graphics from the front backwards, so the first hit is the topmost. With `all` null it
// stops there; otherwise it gathers every hit and returns the first.
RaycastResult EventSystem::Raycast(const Vec2& screenPoint, std::vector<RaycastResult>* all,
                                   bool* askedCodeFilter) {
  bool asked = false;
  std::vector<Canvas*> roots = Canvas::RootCanvasesInDrawOrder();
  std::vector<Ref<Canvas>> canvases(roots.rbegin(), roots.rend());  // top first
  for (Ref<Canvas>& canvas : canvases) {
    if (!canvas) continue;
    const int sortingOrder = canvas->sortingOrder;
    // Copied, then turned into handles: the canvas refills its own list when the structure
    // changes, and a filter asked during the loop may cause that.
    const std::vector<Graphic*> drawn = canvas->GraphicsInDrawOrder();
    const std::vector<Ref<Graphic>> graphics(drawn.begin(), drawn.end());
    // Depth is the index in draw order. Three graphics are tested as 2, 1, 0; an empty list starts
    // at -1 and is skipped.
    for (int depth = static_cast<int>(graphics.size()) - 1; depth >= 0; --depth) {
      Graphic* g = graphics[static_cast<std::size_t>(depth)].get();
      if (g == nullptr || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
      if (!RectTransformUtility::RectangleContainsScreenPoint(g->rectTransform(), screenPoint)) {
        continue;
      }
      const bool passes = g->Raycast(screenPoint, nullptr, asked);
      // Reported before the result is tested, so a graphic that was turned down counts too.
      if (askedCodeFilter != nullptr) *askedCodeFilter = asked;
      if (!passes) continue;
      RaycastResult hit{g->gameObject(), g, sortingOrder, depth};
      if (all == nullptr) return hit;
      all->push_back(std::move(hit));
    }
  }
  return all != nullptr && !all->empty() ? all->front() : RaycastResult{};
}

// --- simulated clicks ---

bool EventSystem::SimulateClick(GameObject* go) {
  if (go == nullptr || !go->activeInHierarchy()) {
    Log::Warning("EventSystem::SimulateClick: " +
                 (go ? "\"" + go->name() + "\" is inactive" : std::string("no object")));
    return false;
  }
  const Ref<GameObject> target(go);
  // A local event leaves the real pointers' press and hover state alone. There is no raycast
  // either, so an object covered by another can still be clicked.
  PointerEventData p;
  p.pointerId = kSimulatedPointerId;
  if (const auto* r = go->GetComponent<RectTransform>()) {
    // The midpoint of two opposite corners is the centre: (100, 50) and (300, 150) give (200,
    // 100).
    const std::array<Vec3, 4> c = r->GetWorldCorners();
    p.position = RectTransformUtility::WorldToScreenPoint(nullptr, (c[0] + c[2]) * 0.5f);
  }
  p.pressPosition = p.position;
  p.eligibleForClick = true;
  p.clickCount = 1;
  p.clickTime = Time::unscaledTime();
  p.rawPointerPress = target;
  DeselectIfSelectionChanged(go);
  Ref<GameObject> pressed = SendUp<IPointerDownHandler>(
      target.get(), p, &IPointerDownHandler::OnPointerDown, "OnPointerDown");
  if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(target.get());
  p.pointerPress = pressed;
  Send<IPointerUpHandler>(pressed.get(), p, &IPointerUpHandler::OnPointerUp, "OnPointerUp");
  bool clicked = false;
  // Looked up again because the down and up handlers may have changed who takes the click. If a
  // child took the press and its parent handles clicks, the two differ and the result is false.
  if (pressed && GetEventHandler<IPointerClickHandler>(target.get()) == pressed.get()) {
    clicked = Send<IPointerClickHandler>(pressed.get(), p, &IPointerClickHandler::OnPointerClick,
                                         "OnPointerClick");
  }
  return clicked;
}

bool EventSystem::SimulateClick(std::string_view path) {
  GameObject* go = GameObject::Find(path);
  if (go == nullptr) {
    Log::Warning("EventSystem::SimulateClick: no active object \"" + std::string(path) + "\"");
    return false;
  }
  return SimulateClick(go);
}

// --- per-frame processing ---

void EventSystem::Process() {
  // The raycasts below depend on rectangles being in their current places.
  Canvas::ForceUpdateCanvases();
  const InputState& in = rt_.input();
  std::vector<int> fingers;
  for (int i = 0; i < in.touchCount(); ++i) {
    const Touch t = in.GetTouch(i);
    if (t.fingerId < 0) continue;  // negative ids belong to the mouse and simulated pointers
    fingers.push_back(t.fingerId);
    PointerState& s = pointers_[t.fingerId];
    s.data.pointerId = t.fingerId;
    const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    ProcessPointer(s, t.position, t.phase == TouchPhase::Began, released, true);
    // A later touch with the same id must start with fresh state, not with this one's position and
    // press.
    if (released) pointers_.erase(t.fingerId);
  }
  // A finger that vanished without an end is released where it was last.
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    // Negative ids are skipped, so the mouse keeps its entry while fingers come and go.
    if (it->first >= 0 && std::find(fingers.begin(), fingers.end(), it->first) == fingers.end()) {
      ProcessPointer(it->second, it->second.data.position, false, true, true);
      it = pointers_.erase(it);
    } else {
      ++it;
    }
  }
  if (in.touchCount() > 0) return;  // a touch screen: the mouse is not there
  PointerState& mouse = pointers_[kMousePointerId];
  mouse.data.pointerId = kMousePointerId;
  ProcessPointer(mouse, in.mousePosition(), in.GetMouseButtonDown(0), in.GetMouseButtonUp(0),
                 false);
}

void EventSystem::ProcessPointer(PointerState& s, const Vec2& position, bool pressed, bool released,
                                 bool isTouch) {
  PointerEventData& p = s.data;
  // A pointer seen for the first time has no previous position. Starting at (400, 300) gives a
  // zero delta; moving on to (410, 300) gives (10, 0).
  p.delta = s.seen ? position - p.position : Vec2(0.0f);
  p.position = position;
  p.button = PointerEventData::InputButton::Left;
  s.seen = true;
  // Nothing the hit depends on changed: the last one stands.
  const bool same = s.hit_valid && s.hit_position == position &&
                    s.hit_structure == ChangeStamps::structure() &&
                    s.hit_moves == ChangeStamps::countedMoves();
  if (!same) {
    bool askedCodeFilter = false;
    p.pointerCurrentRaycast = Raycast(position, nullptr, &askedCodeFilter);
    // Code in a filter can change its answer without moving a stamp, so such a hit is worked out
    // again next frame.
    s.hit_valid = !askedCodeFilter;
    s.hit_position = position;
    s.hit_structure = ChangeStamps::structure();
    s.hit_moves = ChangeStamps::countedMoves();
  }
  if (pressed && s.held) {  // a press whose release was never seen
    // Press overwrites pointerPress, so without this the old target would get no OnPointerUp.
    Release(p);
    s.held = false;
  }
  // Hover comes before the press, so OnPointerEnter precedes OnPointerDown. A lifted finger gets
  // its exits last, after Release.
  if (!(isTouch && released)) EnterAndExit(p, p.pointerCurrentRaycast.gameObject.get());
  if (pressed) {
    Press(p);
    s.held = true;
  }
  // A mouse button pressed and released within one frame runs both steps here. A release without a
  // known press does nothing.
  if (released && s.held) {
    Release(p);
    s.held = false;
  }
  if (s.held) Drag(p);
  if (isTouch && released) EnterAndExit(p, nullptr);  // the finger has left the screen
}

void EventSystem::Press(PointerEventData& p) {
  const Ref<GameObject> over = p.pointerCurrentRaycast.gameObject;
  p.eligibleForClick = true;
  // The movement that brought the pointer here is not part of the press.
  p.delta = Vec2(0.0f);
  p.dragging = false;
  p.useDragThreshold = true;
  p.pressPosition = p.position;
  p.pointerPressRaycast = p.pointerCurrentRaycast;
  // Done before OnPointerDown, so a handler that selects its object there does not have the
  // selection cleared again.
  DeselectIfSelectionChanged(over.get());
  Ref<GameObject> pressed = SendUp<IPointerDownHandler>(
      over.get(), p, &IPointerDownHandler::OnPointerDown, "OnPointerDown");
  // With no down handler, the click handler's object counts as pressed, which lets Release match
  // it later.
  if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(over.get());
  const float now = static_cast<float>(rt_.clock().unscaledTime());
  if (pressed && pressed == p.lastPress) {
    // Timed from the previous press, not the first: three quick presses on one object count 1, 2,
    // 3, and a late fourth counts 1 again.
    p.clickCount = now - p.clickTime < kMultiClickTime ? p.clickCount + 1 : 1;
  } else {
    p.clickCount = 1;
  }
  p.clickTime = now;
  p.pointerPress = pressed;
  p.rawPointerPress = over;
  // Found separately from the pressed object, since the two can be different parents of what was
  // hit.
  p.pointerDrag = GetEventHandler<IDragHandler>(over.get());
  Send<IInitializePotentialDragHandler>(p.pointerDrag.get(), p,
                                        &IInitializePotentialDragHandler::OnInitializePotentialDrag,
                                        "OnInitializePotentialDrag");
}

void EventSystem::Release(PointerEventData& p) {
  const Ref<GameObject> over = p.pointerCurrentRaycast.gameObject;
  Send<IPointerUpHandler>(p.pointerPress.get(), p, &IPointerUpHandler::OnPointerUp, "OnPointerUp");
  // The search climbs from what is under the pointer now, so release over a child of the button
  // still clicks, while release outside it does not.
  GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(over.get());
  if (p.pointerPress && p.pointerPress.get() == clickHandler && p.eligibleForClick) {
    Send<IPointerClickHandler>(p.pointerPress.get(), p, &IPointerClickHandler::OnPointerClick,
                               "OnPointerClick");
  } else if (p.pointerDrag && p.dragging) {
    // Reached only when no click was due. An object that is both pressed and dragged can still be
    // clicked if released over itself.
    SendUp<IDropHandler>(over.get(), p, &IDropHandler::OnDrop, "OnDrop");
  }
  p.eligibleForClick = false;
  // Press compares against this to count repeated clicks.
  if (p.pointerPress) p.lastPress = p.pointerPress;
  p.pointerPress = nullptr;
  p.rawPointerPress = nullptr;
  // Comes after OnDrop, which still sees pointerDrag and dragging set.
  if (p.pointerDrag && p.dragging) {
    Send<IEndDragHandler>(p.pointerDrag.get(), p, &IEndDragHandler::OnEndDrag, "OnEndDrag");
  }
  p.dragging = false;
  p.pointerDrag = nullptr;
}

void EventSystem::Drag(PointerEventData& p) {
  if (!p.IsPointerMoving() || !p.pointerDrag) return;
  if (!p.dragging) {
    const Vec2 moved = p.pressPosition - p.position;
    const auto threshold = static_cast<float>(pixelDragThreshold);
    // Compares squared lengths. With a threshold of 10, a move of (6, 8) gives 100 against 100 and
    // starts the drag.
    if (!p.useDragThreshold || glm::dot(moved, moved) >= threshold * threshold) {
      Send<IBeginDragHandler>(p.pointerDrag.get(), p, &IBeginDragHandler::OnBeginDrag,
                              "OnBeginDrag");
      p.dragging = true;
    }
  }
  // Stops a move still under the threshold, and a drag whose object OnBeginDrag destroyed.
  if (!p.dragging || !p.pointerDrag) return;
  // On later frames pointerPress is already null, so passing through here again sends nothing.
  if (p.pointerPress.get() != p.pointerDrag.get()) {
    // Dragging something else (a list under a button) cancels the press: no click.
    Send<IPointerUpHandler>(p.pointerPress.get(), p, &IPointerUpHandler::OnPointerUp,
                            "OnPointerUp");
    p.eligibleForClick = false;
    if (p.pointerPress) p.lastPress = p.pointerPress;
    p.pointerPress = nullptr;
    p.rawPointerPress = nullptr;
  }
  Send<IDragHandler>(p.pointerDrag.get(), p, &IDragHandler::OnDrag, "OnDrag");
}

void EventSystem::EnterAndExit(PointerEventData& p, GameObject* target) {
  std::erase_if(p.hovered, [](const Ref<GameObject>& g) { return !g.alive(); });
  // The exit handlers below may destroy the target.
  const Ref<GameObject> targetRef(target);
  // With nothing under the pointer, or the last entered object gone, there are no two chains to
  // compare, so everything still hovered is left.
  if (target == nullptr || !p.pointerEnter) {
    const std::vector<Ref<GameObject>> left = std::move(p.hovered);
    p.hovered.clear();
    for (const Ref<GameObject>& g : left)
      Send<IPointerExitHandler>(g.get(), p, &IPointerExitHandler::OnPointerExit, "OnPointerExit");
    if (target == nullptr) {
      p.pointerEnter = nullptr;
      return;
    }
  }
  if (!targetRef || p.pointerEnter.get() == targetRef.get()) return;
  // Objects above both stay entered. Going from one button to its neighbour in a panel exits the
  // first and enters the second; the panel hears nothing. With no previous object the whole chain
  // is entered.
  const Ref<GameObject> common = FindCommonRoot(p.pointerEnter.get(), targetRef.get());
  for (const Ref<GameObject>& g : ChainUpTo(p.pointerEnter.get(), common.get())) {
    Send<IPointerExitHandler>(g.get(), p, &IPointerExitHandler::OnPointerExit, "OnPointerExit");
    std::erase_if(p.hovered, [&g](const Ref<GameObject>& h) { return h == g; });
  }
  p.pointerEnter = targetRef;
  for (const Ref<GameObject>& g : ChainUpTo(targetRef.get(), common.get())) {
    Send<IPointerEnterHandler>(g.get(), p, &IPointerEnterHandler::OnPointerEnter, "OnPointerEnter");
    // Listed whether or not it had a handler, unless its own handler destroyed it.
    if (g) p.hovered.push_back(g);
  }
}

void EventSystem::DeselectIfSelectionChanged(GameObject* pressed) {
  // Pressing inside the selected object keeps it; pressing elsewhere, or on nothing, clears it.
  // Selecting the new object is left to the handlers.
  if (GetEventHandler<ISelectHandler>(pressed) != selected_.get()) SetSelectedGameObject(nullptr);
}

}  // namespace engine
