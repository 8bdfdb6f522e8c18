// Pointer events: what the pointer hits (sorting, draw order, filters, canvas groups), the order
// of press, drag and release, enter and exit, bubbling, fingers, simulated clicks, and handlers
// that throw or destroy things.
#include "engine/ui/event_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// Drives the event system with a scripted pointer and compares what arrives with an exact list or
// a click count. A test builds elements, sets the mouse or finger state and calls Frame, which
// lets the event system act on that state; Probe components add entries such as "Card.down" to the
// Events() log in the order they are called. Raycasts and simulated clicks are called directly and
// need no frame. The order of creation matters, since a later sibling lies over an earlier one and
// takes the pointer.
class EventSystemTest : public UiTest {
 protected:
  EventSystem& es() { return EventSystem::current(); }
};

// Lets the pointer through inside a window rectangle, like the guide's mask.
class WindowFilter : public Behaviour, public ICanvasRaycastFilter {
 public:
  Ref<RectTransform> window;
  // False inside the window makes the raycast skip the graphics under this object there and go on
  // to what lies behind; true elsewhere lets them catch the pointer.
  bool IsRaycastLocationValid(const Vec2& p, const Camera* cam) override {
    return !RectTransformUtility::RectangleContainsScreenPoint(window.get(), p, cam);
  }
};

class Thrower : public Behaviour, public IPointerClickHandler {
 public:
  void OnPointerClick(PointerEventData&) override { throw std::runtime_error("boom"); }
};

TEST_F(EventSystemTest, TopMostTargetByCanvasOrderThenHierarchyOrder) {
  Canvas* high = MakeCanvas("High", 5);
  Canvas* low = MakeCanvas("Low", 0);
  Make("Back", low);
  Make("Front", low);  // later sibling: drawn over Back
  EXPECT_EQ(es().RaycastTop(kCentre)->name(), "Front");
  Image* over = Make("Over", high);
  EXPECT_EQ(es().RaycastTop(kCentre)->name(), "Over");
  std::vector<std::string> names;
  for (const RaycastResult& r : es().RaycastAll(kCentre))
    names.push_back(r.gameObject->name());
  EXPECT_THAT(names, ElementsAre("Over", "Front", "Back"));

  over->raycastTarget = false;
  EXPECT_EQ(es().RaycastTop(kCentre)->name(), "Front");
  over->raycastTarget = true;
  // -1 puts High under Low's 0, so Front wins although Over is a raycast target again. No Frame
  // runs in between, so the raycast has to read the current order.
  high->sortingOrder = -1;
  EXPECT_EQ(es().RaycastTop(kCentre)->name(), "Front");
  EXPECT_EQ(es().RaycastTop({10, 10}), nullptr);
}

TEST_F(EventSystemTest, PressDragAndReleaseArriveInOrder) {
  Make("Card", MakeCanvas())->gameObject()->AddComponent<Probe>();
  MoveTo(kCentre);
  Frame();
  Press();
  Frame();
  MoveTo(kCentre + Vec2(5, 0));  // within the drag threshold: no drag yet
  Frame();
  // 20 units pass the threshold that 5 did not, so this one frame yields both beginDrag and the
  // first drag. At 30 units the pointer is still on Card, so the release also counts as a click,
  // between up and endDrag.
  MoveTo(kCentre + Vec2(20, 0));
  Frame();
  MoveTo(kCentre + Vec2(30, 0));
  Frame();
  Release();
  Frame();
  EXPECT_THAT(Events(), ElementsAre("Card.enter", "Card.down", "Card.beginDrag", "Card.drag",
                                    "Card.drag", "Card.up", "Card.click", "Card.endDrag"));
  // The mouse's record outlives the release: it keeps the press position while dragging is reset.
  const PointerEventData* p = es().pointer(EventSystem::kMousePointerId);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->pressPosition, kCentre);
  EXPECT_FALSE(p->dragging);
}

TEST_F(EventSystemTest, ReleaseAwayFromThePressedElementIsNoClick) {
  Canvas* canvas = MakeCanvas();
  Make("Card", canvas)->gameObject()->AddComponent<Probe>();
  Make("Target", canvas, {400, 0})->gameObject()->AddComponent<Probe>();
  MoveTo(kCentre);
  Press();
  Frame();
  // One move both changes the hover and starts a drag. Hover follows the pointer from Card to
  // Target, but the drag stays with Card, the pressed element; on release Card gets up and Target
  // gets drop.
  MoveTo(kCentre + Vec2(400, 0));  // onto Target
  Frame();
  Release();
  Frame();
  EXPECT_THAT(Events(),
              ElementsAre("Card.enter", "Card.down", "Card.exit", "Target.enter", "Card.beginDrag",
                          "Card.drag", "Card.up", "Target.drop", "Card.endDrag"));
}

TEST_F(EventSystemTest, EnterAndExitFollowThePointerAcrossParentsAndChildren) {
  Image* panel = Make("Panel", MakeCanvas(), {0, 0}, {600, 400});
  panel->gameObject()->AddComponent<Probe>();
  Make("Child", panel)->gameObject()->AddComponent<Probe>();
  Make("Other", panel->canvas(), {800, 0})->gameObject()->AddComponent<Probe>();
  // Panel spans x 660 to 1260 and Child 860 to 1060, so 960 + 250 = 1210 is on Panel and clear of
  // Child.
  MoveTo(kCentre + Vec2(250, 0));  // panel only
  Frame();
  MoveTo(kCentre);  // onto the child: the panel stays entered
  Frame();
  MoveTo(kCentre + Vec2(250, 0));  // back to the panel
  Frame();
  MoveTo(kCentre + Vec2(800, 0));  // off the panel onto a sibling of it
  Frame();
  MoveTo({5, 5});  // onto nothing
  Frame();
  EXPECT_THAT(Events(), ElementsAre("Panel.enter", "Child.enter", "Child.exit", "Panel.exit",
                                    "Other.enter", "Other.exit"));
  EXPECT_FALSE(es().IsPointerOverGameObject());
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestHandler) {
  Image* panel = Make("Panel", MakeCanvas(), {0, 0}, {600, 400});
  panel->gameObject()->AddComponent<Probe>();
  Make("Icon", panel);  // no handler of its own
  ClickAt(kCentre);
  EXPECT_THAT(Events(), ElementsAre("Panel.enter", "Panel.down", "Panel.up", "Panel.click"));
}

TEST_F(EventSystemTest, ANonInteractableButtonSwallowsTheClick) {
  Canvas* canvas = MakeCanvas();
  int below = 0, above = 0;
  Make("Below", canvas)->gameObject()->AddComponent<Button>()->onClick.AddListener([&] {
    ++below;
  });
  auto* top = Make("Above", canvas)->gameObject()->AddComponent<Button>();
  top->onClick.AddListener([&] { ++above; });
  top->SetInteractable(false);
  // Above is still hit and keeps the click without acting on it; if the raycast skipped it
  // instead, below would become 1.
  ClickAt(kCentre);
  EXPECT_EQ(above, 0);
  EXPECT_EQ(below, 0);

  // The same through a canvas group that is not interactable.
  top->SetInteractable(true);
  top->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
  ClickAt(kCentre);
  EXPECT_EQ(above, 0);
  EXPECT_EQ(below, 0);
  top->GetComponent<CanvasGroup>()->interactable = true;
  ClickAt(kCentre);
  EXPECT_EQ(above, 1);
}

TEST_F(EventSystemTest, FiltersAndCanvasGroupsLetThePointerPassBeneath) {
  Canvas* canvas = MakeCanvas();
  int clicks = 0;
  Image* control = Make("Control", canvas, {0, 0}, {100, 100});  // x 910..1010
  control->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  // A full-screen mask whose filter sits on its parent, as the guide panel has it.
  GameObject* guide = GameObject::Create("Guide", canvas->transform());
  guide->AddComponent<RectTransform>();
  auto* filter = guide->AddComponent<WindowFilter>();
  filter->window = RectOf(control);
  Make("Mask", guide->GetComponent<RectTransform>(), {0, 0}, {1920, 1080});

  struct Case {
    Vec2 point;
    const char* hit;
  };
  const Case cases[] = {{kCentre, "Control"},
                        {{910, 540}, "Control"},  // the window's edge
                        {{909, 540}, "Mask"},     // one unit outside: swallowed
                        {{200, 200}, "Mask"}};
  for (const Case& c : cases) {
    GameObject* hit = es().RaycastTop(c.point);
    ASSERT_NE(hit, nullptr) << c.hit;
    EXPECT_EQ(hit->name(), c.hit) << c.point.x;
  }
  ClickAt(kCentre);
  EXPECT_EQ(clicks, 1);
  ClickAt({909, 540});
  EXPECT_EQ(clicks, 1);

  // A canvas group that does not block raycasts lets everything through it.
  guide->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  // With the mask letting the pointer through, nothing is left at (200, 200), and (909, 540)
  // misses Control by one unit, so the click count stays at 1.
  EXPECT_EQ(es().RaycastTop({200, 200}), nullptr);
  ClickAt({909, 540});
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, DraggingAnotherObjectCancelsThePress) {
  Image* list = Make("List", MakeCanvas(), {0, 0}, {600, 400});
  list->gameObject()->AddComponent<Probe>();
  int clicks = 0;
  Make("Item", list)->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  MoveTo(kCentre);
  Press();
  Frame();
  // Item takes the press, while List, the nearest drag handler above it, takes the drag. Because
  // the two differ, the press is dropped when the drag begins; the pointer is still over Item
  // after 30 units, so the release would otherwise be a click.
  MoveTo(kCentre + Vec2(0, 30));
  Frame();
  Release();
  Frame();
  EXPECT_EQ(clicks, 0);
  EXPECT_THAT(Events(), ElementsAre("List.enter", "List.beginDrag", "List.drag", "List.drop",
                                    "List.endDrag"));
}

TEST_F(EventSystemTest, AFingerTapClicksAndAVanishedFingerIsReleased) {
  Make("Card", MakeCanvas())->gameObject()->AddComponent<Probe>();
  Finger(0, kCentre, TouchPhase::Began);
  Frame();
  Finger(0, kCentre, TouchPhase::Ended);
  Frame();
  NoFingers();
  EXPECT_THAT(Events(),
              ElementsAre("Card.enter", "Card.down", "Card.up", "Card.click", "Card.exit"));
  // A finger's record goes away once it is lifted, unlike the mouse's.
  EXPECT_EQ(es().pointer(0), nullptr);

  Events().clear();
  Finger(3, kCentre, TouchPhase::Began);
  Frame();
  // A finger that is no longer reported counts as released where it was last seen, so the full
  // sequence arrives, click included.
  NoFingers();  // the driver lost the finger without an end
  Frame();
  EXPECT_THAT(Events(),
              ElementsAre("Card.enter", "Card.down", "Card.up", "Card.click", "Card.exit"));
}

TEST_F(EventSystemTest, SimulatedClicksReachTheObjectByPath) {
  Canvas* canvas = MakeCanvas();
  int clicks = 0;
  auto* button =
      Make("Call", Make("Hud", canvas, {0, 0}, {1920, 1080}))->gameObject()->AddComponent<Button>();
  button->onClick.AddListener([&] { ++clicks; });
  // The path starts at the root object. The click takes effect within the call, with no Frame, and
  // also selects the button.
  EXPECT_TRUE(es().SimulateClick("Canvas/Hud/Call"));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(es().currentSelectedGameObject(), button->gameObject());

  button->SetInteractable(false);
  es().SimulateClick(button->gameObject());
  EXPECT_EQ(clicks, 1);

  // The capture starts here so that the count covers the two failing calls, an inactive object and
  // an unknown path, with one entry each.
  LogCapture log;
  button->gameObject()->SetActive(false);
  EXPECT_FALSE(es().SimulateClick(button->gameObject()));
  EXPECT_FALSE(es().SimulateClick("Canvas/Hud/Nothing"));
  EXPECT_EQ(log.entries().size(), 2u);
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
  Image* card = Make("Card", MakeCanvas());
  card->gameObject()->AddComponent<Thrower>();
  card->gameObject()->AddComponent<Probe>();
  LogCapture log;
  ClickAt(kCentre);
  EXPECT_TRUE(log.Contains("OnPointerClick"));
  EXPECT_TRUE(log.Contains("boom"));
  EXPECT_THAT(Events(), ElementsAre("Card.enter", "Card.down", "Card.up", "Card.click"));
}

TEST_F(EventSystemTest, AClickHandlerMayDestroyItsOwnObjectAtOnce) {
  auto* button = Make("Close", MakeCanvas())->gameObject()->AddComponent<Button>();
  GameObject* go = button->gameObject();
  int later = 0;
  // This also destroys the Button and its onClick while that event is still calling its listeners,
  // so the event has to stop there: the second listener, which would raise later to 1, does not
  // run.
  button->onClick.AddListener([go] { Object::DestroyImmediate(go); });
  button->onClick.AddListener([&later] { ++later; });
  ClickAt(kCentre);
  EXPECT_EQ(GameObject::Find("Canvas/Close"), nullptr);
  EXPECT_EQ(later, 0);  // its own listeners died with it
  MoveTo({5, 5});
  Frame();  // the pointer's records of the object read as none
  EXPECT_FALSE(es().IsPointerOverGameObject());
}

}  // namespace
}  // namespace engine::testing
