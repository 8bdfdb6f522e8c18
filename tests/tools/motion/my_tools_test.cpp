// MyTools: the guarded activate against the hierarchy, the countdown clock text, the Bezier
// point and path (first p0, last p2, one point, none), and the pointer-over-rectangle test.
#include "tools/motion/my_tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "motion_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Checks a set of small static helpers, mostly through tables of inputs and expected results.
// Tests that need game objects, a canvas or input run on the motion fixture and its runtime, while
// the clock text and the curve are plain arithmetic and need neither. The curve is compared with
// weights written out by hand, and the path is then compared with the curve, so the curve test is
// the base for the path test.
class MyToolsTest : public MotionTest {};

// --- SetActive ---

struct ActiveCase {
  // The state compared with the request is parentActive && selfActive, not selfActive alone. With
  // the parent off and the child's own flag on, a request for false already matches, so the flag
  // stays on.
  bool parentActive;
  bool selfActive;
  bool request;
  bool selfAfter;
};

TEST_F(MyToolsTest, SetActiveChangesTheOwnFlagOnlyWhenTheHierarchyStateDiffers) {
  const ActiveCase cases[] = {
      // Hidden by its parent: a deactivate leaves the own flag on ...
      {false, true, false, true},
      // ... and an activate switches it on, though it stays hidden.
      {false, false, true, true},
      {false, false, false, false},
      {true, true, false, false},
      {true, false, true, true},
      {true, true, true, true},
  };
  for (const ActiveCase& c : cases) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child", parent->transform());
    child->SetActive(c.selfActive);
    // The parent is switched after the child, so the child's own flag is already set when the
    // hierarchy state changes.
    parent->SetActive(c.parentActive);

    MyTools::SetActive(child, c.request);
    EXPECT_EQ(child->activeSelf(), c.selfAfter)
        << "parent " << c.parentActive << " self " << c.selfActive << " request " << c.request;
    EXPECT_EQ(child->activeInHierarchy(), c.parentActive && c.selfAfter);
  }
}

TEST_F(MyToolsTest, SetActiveOnATransformActsOnItsObjectAndIgnoresNull) {
  GameObject* go = GameObject::Create("Thing");
  MyTools::SetActive(go->transform(), false);
  EXPECT_FALSE(go->activeSelf());
  // A bare nullptr would fit both the object and the transform overload, so each cast picks one.
  MyTools::SetActive(static_cast<GameObject*>(nullptr), true);
  MyTools::SetActive(static_cast<engine::Transform*>(nullptr), true);
}

// --- ToTimeFormat ---

TEST(MyToolsTimeFormat, WritesSecondsModuloOneHourAsMinutesAndSeconds) {
  // 7325 s is two hours and 125 s, and the hours are dropped, which leaves 02:05.
  const std::pair<int, const char*> cases[] = {
      {0, "00:00"},    {59, "00:59"},   {60, "01:00"},   {61, "01:01"},   {600, "10:00"},
      {3599, "59:59"}, {3600, "00:00"}, {3601, "00:01"}, {3661, "01:01"}, {7325, "02:05"},
  };
  for (const auto& [seconds, text] : cases) {
    EXPECT_EQ(MyTools::ToTimeFormat(seconds), text) << seconds;
  }
}

// --- BezierCurve and GetPath ---

const Vec3 kP0{1.0f, 0.0f, -2.0f};
const Vec3 kP1{3.0f, 8.0f, 0.0f};
const Vec3 kP2{5.0f, 2.0f, 4.0f};

TEST(MyToolsBezier, CurveStartsAtP0EndsAtP2AndIsNotClamped) {
  // Exact equality holds at the ends because the weights there are 1, 0, 0 and 0, 0, 1.
  EXPECT_EQ(MyTools::BezierCurve(kP0, kP1, kP2, 0.0f), kP0);
  EXPECT_EQ(MyTools::BezierCurve(kP0, kP1, kP2, 1.0f), kP2);
  const Vec3 mid = MyTools::BezierCurve(kP0, kP1, kP2, 0.5f);
  // The weights are u * u, 2 * u * t and t * t with u = 1 - t, so t = 0.5 gives 0.25, 0.5 and
  // 0.25, and the point (3, 4.5, 0.5).
  const Vec3 expected = 0.25f * kP0 + 0.5f * kP1 + 0.25f * kP2;
  EXPECT_FLOAT_EQ(mid.x, expected.x);
  EXPECT_FLOAT_EQ(mid.y, expected.y);
  EXPECT_FLOAT_EQ(mid.z, expected.z);
  // t = 2: u = -1, so p0 - 4 p1 + 4 p2.
  const Vec3 beyond = MyTools::BezierCurve(kP0, kP1, kP2, 2.0f);
  // This comes to (9, -24, 14). A clamped t would have returned p2, (5, 2, 4).
  const Vec3 far = kP0 - 4.0f * kP1 + 4.0f * kP2;
  EXPECT_FLOAT_EQ(beyond.x, far.x);
  EXPECT_FLOAT_EQ(beyond.y, far.y);
  EXPECT_FLOAT_EQ(beyond.z, far.z);
}

TEST(MyToolsBezier, PathHasCountPointsFromP0ToP2AtEvenStepsOfT) {
  const std::vector<Vec3> path = MyTools::GetPath(kP0, kP1, kP2, 30);
  ASSERT_EQ(path.size(), 30u);
  EXPECT_EQ(path.front(), kP0);
  EXPECT_EQ(path.back(), kP2);
  for (int i = 0; i < 30; ++i) {
    // Thirty points have 29 gaps between them, hence i / 29, and the last t is exactly 1. The
    // comparison is exact, so a path that built up t by repeated addition could fail through
    // rounding.
    EXPECT_EQ(path[static_cast<std::size_t>(i)],
              MyTools::BezierCurve(kP0, kP1, kP2, static_cast<float>(i) / 29.0f))
        << i;
  }

  EXPECT_EQ(MyTools::GetPath(kP0, kP1, kP2, 2), (std::vector<Vec3>{kP0, kP2}));
}

TEST(MyToolsBezier, OnePointIsP0AndNoneOrFewerIsEmpty) {
  const std::vector<Vec3> one = MyTools::GetPath(kP0, kP1, kP2, 1);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0], kP0);  // a number, not the result of 0 / 0
  EXPECT_TRUE(MyTools::GetPath(kP0, kP1, kP2, 0).empty());
  // A negative count converted to a vector size would become a huge unsigned number, so it has to
  // be caught before any allocation.
  EXPECT_TRUE(MyTools::GetPath(kP0, kP1, kP2, -3).empty());
}

// --- IsMouseOverUI ---

TEST_F(MyToolsTest, PointerOverARectangleUsesTheMouseOrTheLastTouch) {
  rt->app().screenWidth = 1920;
  rt->app().screenHeight = 1080;
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  engine::Canvas::ForceUpdateCanvases();
  GameObject* button = GameObject::Create("Button", canvas->transform());
  auto* rect = button->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta(engine::Vec2(200.0f, 100.0f));  // centred: x 860..1060, y 490..590

  rt->input().SetPointerPosition(engine::Vec2(960.0f, 540.0f));
  EXPECT_TRUE(MyTools::IsMouseOverUI(rect));
  // This is 40 to the right of the rectangle's edge at 1060.
  rt->input().SetPointerPosition(engine::Vec2(1100.0f, 540.0f));
  EXPECT_FALSE(MyTools::IsMouseOverUI(rect));

  // On a touch screen the last touch counts, not the mouse.
  engine::Touch first;
  first.position = engine::Vec2(10.0f, 10.0f);
  engine::Touch last;
  last.fingerId = 1;
  last.position = engine::Vec2(1000.0f, 500.0f);
  // The mouse still rests outside at x = 1100, so a hit can only come from the touch at (1000,
  // 500). Swapping the order makes (10, 10) the last touch, and the hit is gone.
  rt->input().SetTouches({first, last});
  EXPECT_TRUE(MyTools::IsMouseOverUI(rect));
  rt->input().SetTouches({last, first});
  EXPECT_FALSE(MyTools::IsMouseOverUI(rect));

  EXPECT_FALSE(MyTools::IsMouseOverUI(nullptr));
}

}  // namespace
