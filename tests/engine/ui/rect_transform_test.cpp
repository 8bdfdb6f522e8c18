// Layout maths: anchors, pivots and corners, under plain and scaled canvases; the anchored
// position against transform moves, parent resizes and files; screen points in rectangles.
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/scene_loader.h"
#include "engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

// Places UI elements by anchors, pivot, size and anchored position, then compares the local rect
// and world corners with pixels worked out by hand. The tests build a canvas in code or load one
// from a scene file written to the temp folder, and put their elements under it. At canvas scale 1
// a corner reads directly as a screen position; one test halves the scale so that canvas units and
// pixels differ. The expected corners rest on a 1920x1080 screen unless the test sets another
// size, and a size change under a live canvas needs a frame before the layout is read.
class RectTransformTest : public UiTest {};

// The tolerance of a thousandth of a unit absorbs float rounding in the transform chain. The label
// tells apart cases that fail on the same assertion inside a loop.
void ExpectVec2(const Vec2& actual, const Vec2& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST_F(RectTransformTest, AnchorsAndPivotPlaceTheRectangleInItsParent) {
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
    Rect rect;                // local
    Vec2 worldMin, worldMax;  // bottom-left and top-right corners
  };
  // The parent: 400x200, centred on a 1920x1080 canvas at scale 1 (world = screen pixels).
  // clang-format off
  const Case cases[] = {
      {"centre point",          {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20},
       {-50, -25, 100, 50},   {920, 535},  {1020, 585}},
      {"stretched with insets", {0, 0},       {1, 1},       {0.5f, 0.5f}, {-20, -10}, {0, 0},
       {-190, -95, 380, 190}, {770, 445},  {1150, 635}},
      {"bottom-left corner",    {0, 0},       {0, 0},       {0, 0},       {50, 30},  {10, 5},
       {0, 0, 50, 30},        {770, 445},  {820, 475}},
      {"top-right corner",      {1, 1},       {1, 1},       {1, 1},       {50, 30},  {-5, -5},
       {-50, -30, 50, 30},    {1105, 605}, {1155, 635}},
      {"top bar",               {0, 1},       {1, 1},       {0.5f, 1},    {0, 40},   {0, 0},
       {-200, -40, 400, 40},  {760, 600},  {1160, 640}},
  };
  // clang-format on
  Canvas* canvas = MakeCanvas();
  // Centred on (960, 540), the panel covers x 760..1160 and y 440..640. The world corners in the
  // table are counted from these edges.
  Image* panel = Make("Panel", canvas, {0, 0}, {400, 200});
  for (const Case& c : cases) {
    RectTransform* r = RectOf(Make(c.name, panel));
    r->SetAnchorMin(c.anchorMin);
    r->SetAnchorMax(c.anchorMax);
    r->SetPivot(c.pivot);
    r->SetSizeDelta(c.sizeDelta);
    // Set after the anchors and pivot, so the expected numbers don't depend on what those setters
    // do to an existing position. For the centre point the pivot lands at (960 + 10, 540 + 20) =
    // (970, 560), and half of 100x50 either side gives 920..1020 by 535..585.
    r->SetAnchoredPosition(c.anchored);
    // The local rect is measured from the pivot, so its origin is minus pivot times size: the top
    // bar, 400x40 with pivot (0.5, 1), starts at (-200, -40).
    EXPECT_EQ(r->rect(), c.rect) << c.name;
    ExpectVec2(r->anchoredPosition(), c.anchored, c.name);
    const auto corners = r->GetWorldCorners();
    // Corners run clockwise from the bottom left: bottom left, top left, top right, bottom right.
    ExpectVec2(Vec2(corners[0]), c.worldMin, c.name);
    ExpectVec2(Vec2(corners[1]), {c.worldMin.x, c.worldMax.y}, c.name);
    ExpectVec2(Vec2(corners[2]), c.worldMax, c.name);
    ExpectVec2(Vec2(corners[3]), {c.worldMax.x, c.worldMin.y}, c.name);
  }
  RectTransform* stretched = RectOf(Make("offsets", panel));
  stretched->SetAnchorMin({0, 0});
  stretched->SetAnchorMax({1, 1});
  // Offsets are distances from the anchors to the rectangle's own corners. Stretched over 400x200,
  // the width is 400 - 10 - 30 = 360 and the height 200 - 5 - 15 = 180, with the bottom left at
  // (760 + 10, 440 + 5).
  stretched->SetOffsetMin({10, 5});
  stretched->SetOffsetMax({-30, -15});
  EXPECT_EQ(stretched->rect().size(), Vec2(360, 180));
  ExpectVec2(Vec2(stretched->GetWorldCorners()[0]), {770, 445}, "offsetMin");
}

TEST_F(RectTransformTest, ElementsUnderAScaledCanvasMapToScreenPixels) {
  SetScreen(960, 540);
  Canvas* canvas = MakeCanvas();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  // The canvas keeps its size in its own units; the scale of 0.5 brings 1920x1080 down to the
  // 960x540 screen.
  EXPECT_EQ(canvas->rectTransform()->rect().size(), Vec2(1920, 1080));
  EXPECT_TRUE(ApproxEqual(canvas->transform()->position(), {480, 270, 0}));

  // Position and size are both halved on the way to pixels: the centre is (480 + 50, 270 + 25) =
  // (530, 295), and the 200x100 box covers 100x50 pixels around it.
  RectTransform* r = RectOf(Make("Box", canvas, {100, 50}, {200, 100}));
  const auto c = r->GetWorldCorners();
  ExpectVec2(Vec2(c[0]), {480, 270}, "bottom-left");
  ExpectVec2(Vec2(c[2]), {580, 320}, "top-right");
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(r, {481, 271}));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(r, {479, 271}));
  Vec2 local{0.0f};
  ASSERT_TRUE(
      RectTransformUtility::ScreenPointToLocalPointInRectangle(r, {530, 295}, nullptr, local));
  // The local point is relative to the pivot, here the middle of the box, so the centre pixel
  // gives zero.
  ExpectVec2(local, {0, 0}, "centre in local units");
  Vec3 world{0.0f};
  ASSERT_TRUE(
      RectTransformUtility::ScreenPointToWorldPointInRectangle(r, {500, 300}, nullptr, world));
  EXPECT_TRUE(ApproxEqual(world, {500, 300, 0}));
}

TEST_F(RectTransformTest, ContainsTakesLowerEdgesAndLeavesUpperEdges) {
  RectTransform* r = RectOf(Make("Box", MakeCanvas()));  // x 860..1060, y 490..590
  // Lower edges count as inside and upper edges as outside, so two boxes sharing an edge never
  // both claim a point on it.
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(r, {860, 490}));
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(r, {1059.5f, 589.5f}));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(r, {1060, 540}));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(r, {960, 590}));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(r, {859, 540}));
  // A null rectangle contains nothing, even at a point the real box covers.
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(nullptr, {960, 540}));
}

TEST_F(RectTransformTest, AnchoredPositionFollowsTransformMovesAndParentResizes) {
  Canvas* canvas = MakeCanvas();
  RectTransform* r = RectOf(Make("Corner", canvas, {0, 0}, {100, 50}));
  r->SetAnchorMin({1, 1});
  r->SetAnchorMax({1, 1});
  r->SetPivot({1, 1});
  r->SetAnchoredPosition({-10, -10});
  ExpectVec2(Vec2(r->GetWorldCorners()[2]), {1910, 1070}, "top-right");

  // A tween moves the transform; the anchored position reads the move.
  r->transform()->SetLocalPosition(r->transform()->localPosition() + Vec3(5, 0, 0));
  // Moving 5 units right turns the offset from the right edge from -10 into -5; y is untouched.
  ExpectVec2(r->anchoredPosition(), {-5, -10}, "after a transform move");

  // A taller window: the element stays in the top-right corner.
  SetScreen(1920, 1200);
  Frame();
  // The scale stays 1, so the extra 120 pixels of height go to the canvas rect and its top edge
  // moves up to 1200.
  EXPECT_EQ(canvas->rectTransform()->rect().size(), Vec2(1920, 1200));
  ExpectVec2(r->anchoredPosition(), {-5, -10}, "after a resize");
  // The offset is kept and the corner follows the new edge: 1920 - 5 = 1915 and 1200 - 10 = 1190.
  ExpectVec2(Vec2(r->GetWorldCorners()[2]), {1915, 1190}, "top-right after a resize");
}

TEST_F(RectTransformTest, AnchoredPositionFromFilesAppliesUnderTheParent) {
  const std::string file = ::testing::TempDir() + "/ui_rect.scene.json";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the loader opens it.
  std::ofstream(file) << R"({"objects": [ {"name": "Canvas",
      "components": [ {"type": "RectTransform"}, {"type": "Canvas"} ],
      "children": [ {"name": "Corner", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
          "pivot": [0, 0], "sizeDelta": [50, 30], "anchoredPosition": [10, 20]}},
        {"type": "Image"} ]} ]} ]})";
  rt->scenes().LoadSceneFileNow(file);
  auto* corner = GameObject::Find("Canvas/Corner")->GetComponent<RectTransform>();
  // With anchors and pivot all at the bottom left, the anchored position is itself the world
  // corner.
  ExpectVec2(Vec2(corner->GetWorldCorners()[0]), {10, 20}, "from the scene file");
  EXPECT_EQ(TypeRegistry::Global().GetField(*corner, "anchoredPosition"), Json::array({10, 20}));

  // A template is placed by its anchors under whatever parent its copy gets.
  std::unique_ptr<GameObject> tip = LoadTemplateObjectFromText("Tip.template.json", R"({"object":
      {"name": "Tip", "components": [ {"type": "RectTransform", "fields": {
        "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [100, 40],
        "anchoredPosition": [-10, -10]}} ]}})");
  auto* tipRect = tip->GetComponent<RectTransform>();
  // The template has no parent rectangle yet, but must still report the position its file gave.
  ExpectVec2(tipRect->anchoredPosition(), {-10, -10}, "template");
  GameObject* copy = Instantiate(tip.get(), GameObject::Find("Canvas")->transform());
  // Only under the canvas do the anchors have a corner to refer to: (1920 - 10, 1080 - 10).
  ExpectVec2(Vec2(copy->GetComponent<RectTransform>()->GetWorldCorners()[2]), {1910, 1070},
             "copy of the template");
}

// A check mark in a box pinned by its right edge (pivot 1, 0.5): a file that gives the mark no
// anchored position means (0, 0), at its anchors, so it sits in the box's middle, not on the
// box's pivot.
TEST_F(RectTransformTest, AnElementWithoutAnAnchoredPositionSitsAtItsAnchors) {
  const std::string file = ::testing::TempDir() + "/ui_unplaced.scene.json";
  std::ofstream(file) << R"({"objects": [ {"name": "Canvas",
      "components": [ {"type": "RectTransform"}, {"type": "Canvas"} ],
      "children": [ {"name": "Box", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [1, 0.5], "anchorMax": [1, 0.5],
          "pivot": [1, 0.5], "sizeDelta": [80, 80], "anchoredPosition": [-30, 0]}} ],
        "children": [ {"name": "Mark", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [52, 52]}} ]} ]} ]} ]})";
  rt->scenes().LoadSceneFileNow(file);
  auto* box = GameObject::Find("Canvas/Box")->GetComponent<RectTransform>();
  auto* mark = GameObject::Find("Canvas/Box/Mark")->GetComponent<RectTransform>();
  // The box spans x 1810..1890, so its middle is at 1850 while its pivot is at 1890. A mark left
  // at local position zero would sit on the pivot, 40 units too far right, and read a non-zero
  // anchored position here.
  ExpectVec2(mark->anchoredPosition(), {0, 0}, "anchored");
  const auto b = box->GetWorldCorners();
  const auto m = mark->GetWorldCorners();
  // Halfway between opposite corners is the middle whatever the pivot, so the two elements compare
  // fairly.
  ExpectVec2(Vec2(m[0] + m[2]) * 0.5f, Vec2(b[0] + b[2]) * 0.5f, "the mark's middle");
  // Made in code, the same: a fresh element starts at its anchors.
  RectTransform* made = RectTransform::Ensure(GameObject::Create("Made", box->transform()));
  ExpectVec2(made->anchoredPosition(), {0, 0}, "made in code");
}

}  // namespace
}  // namespace engine::testing
