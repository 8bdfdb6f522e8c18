// Canvases: the scale factor, covering the screen, draw order and nesting.
#include "engine/ui/canvas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// Checks how a canvas turns the screen size into a scale, how a root canvas places itself, and in
// what order canvases and graphics are drawn. The scale cases pass plain values straight to
// ScaleFactorFor, while the others build objects with the UiTest helpers and query the canvas.
// Placement is read after Frame has run on the new screen size; draw order is queried straight
// after each change.
class CanvasTest : public UiTest {};

std::vector<std::string> Names(const std::vector<Graphic*>& graphics) {
  std::vector<std::string> out;
  for (const Graphic* g : graphics)
    out.push_back(g->name());
  return out;
}

TEST_F(CanvasTest, ScaleFactorFitsTheReferenceResolution) {
  struct Case {
    Vec2 screen;
    float match;
    Canvas::ScaleMode mode;
    float expected;
  };
  using M = Canvas::ScaleMode;
  const Case cases[] = {
      {{1920, 1080}, 0, M::ScaleWithScreenSize, 1.0f},
      {{960, 540}, 0, M::ScaleWithScreenSize, 0.5f},
      {{1280, 1080}, 0, M::ScaleWithScreenSize, 2.0f / 3.0f},    // by width
      {{1280, 1080}, 1, M::ScaleWithScreenSize, 1.0f},           // by height
      {{1280, 1080}, 0.5f, M::ScaleWithScreenSize, 0.8164966f},  // geometric mean
      {{0, 0}, 0, M::ScaleWithScreenSize, 1.0f},                 // no screen yet
      {{960, 540}, 0, M::ConstantPixelSize, 2.0f},
  };
  // All cases share the 1920 x 1080 reference and a constant factor of 2, which only the
  // ConstantPixelSize row yields. For 1280 x 1080 the ratios are 2/3 by width and 1 by height, so
  // a match of 0.5 gives sqrt(2/3 * 1) = 0.8165, not the plain average 0.8333.
  for (const Case& c : cases) {
    EXPECT_NEAR(Canvas::ScaleFactorFor(c.mode, c.screen, {1920, 1080}, c.match, 2.0f), c.expected,
                1e-5f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }
}

TEST_F(CanvasTest, ARootCanvasCoversTheScreenAndFollowsItsSize) {
  Canvas* canvas = MakeCanvas();
  GameObject* holder = GameObject::Create("Holder");
  holder->transform()->SetLocalScale({2, 2, 2});  // a scaled parent does not change the result
  canvas->transform()->SetParent(holder->transform());
  SetScreen(1280, 720);
  Frame();
  // 1280 / 1920 and 720 / 1080 are both 2/3, so the match setting cannot affect this result.
  EXPECT_NEAR(canvas->scaleFactor(), 2.0f / 3.0f, 1e-6f);
  EXPECT_TRUE(ApproxEqual(canvas->transform()->position(), {640, 360, 0}));
  EXPECT_TRUE(ApproxEqual(canvas->transform()->lossyScale(), Vec3(2.0f / 3.0f)));
  const auto corners = canvas->rectTransform()->GetWorldCorners();
  EXPECT_TRUE(ApproxEqual(corners[0], {0, 0, 0}, 1e-3f));
  EXPECT_TRUE(ApproxEqual(corners[2], {1280, 720, 0}, 1e-3f));
}

TEST_F(CanvasTest, DrawOrderIsSortingOrderThenHierarchy) {
  Canvas* top = MakeCanvas("Top", 2);
  Canvas* bottom = MakeCanvas("Bottom", 0);
  Image* a = Make("A", bottom);
  Make("A1", a);
  Make("B", bottom);
  Image* nested = Make("Nested", bottom);
  auto* inner = nested->gameObject()->AddComponent<Canvas>();
  Make("N1", nested);
  EXPECT_FALSE(inner->isRootCanvas());
  EXPECT_EQ(inner->rootCanvas(), bottom);
  EXPECT_THAT(Names(bottom->GraphicsInDrawOrder()), ElementsAre("A", "A1", "B", "Nested", "N1"));
  std::vector<std::string> roots;
  for (Canvas* c : Canvas::RootCanvasesInDrawOrder())
    roots.push_back(c->name());
  EXPECT_THAT(roots, ElementsAre("Bottom", "Top"));

  // A switched-off nested canvas hides its part; an inactive or disabled graphic is not drawn.
  inner->SetEnabled(false);
  // A loses only its own drawing: its child A1 stays in the list. The disabled nested canvas does
  // reach down, so it takes out N1 and also Nested, which sits on the same object.
  a->SetEnabled(false);
  EXPECT_THAT(Names(bottom->GraphicsInDrawOrder()), ElementsAre("A1", "B"));
  top->gameObject()->SetActive(false);
  roots.clear();
  for (Canvas* c : Canvas::RootCanvasesInDrawOrder())
    roots.push_back(c->name());
  EXPECT_THAT(roots, ElementsAre("Bottom"));
}

}  // namespace
}  // namespace engine::testing
