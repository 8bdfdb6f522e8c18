// The colour a graphic is drawn with: canvas groups multiply their alphas down the tree (until
// one ignores its parents), with the tint and the check-mark fade.
#include "engine/ui/graphic.h"

#include <gtest/gtest.h>

#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

class GraphicTest : public UiTest {};

TEST_F(GraphicTest, CanvasGroupAlphaMultipliesDownTheTree) {
  Image* panel = Make("Panel", MakeCanvas());
  Image* body = Make("Body", panel);
  Image* icon = Make("Icon", body);
  icon->color = {1, 1, 1, 0.5f};
  auto* outer = panel->gameObject()->AddComponent<CanvasGroup>();
  auto* inner = body->gameObject()->AddComponent<CanvasGroup>();
  outer->alpha = 0.5f;
  inner->alpha = 0.4f;
  EXPECT_FLOAT_EQ(panel->effectiveAlpha(), 0.5f);
  EXPECT_FLOAT_EQ(body->effectiveAlpha(), 0.2f);
  EXPECT_FLOAT_EQ(icon->effectiveAlpha(), 0.1f);

  inner->ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(icon->effectiveAlpha(), 0.2f);
  inner->ignoreParentGroups = false;
  inner->SetEnabled(false);
  EXPECT_FLOAT_EQ(icon->effectiveAlpha(), 0.25f);

  icon->SetTransitionTint({1, 1, 1, 0.5f});
  icon->SetTransitionAlpha(0.5f);
  EXPECT_FLOAT_EQ(icon->effectiveAlpha(), 0.0625f);
  EXPECT_FLOAT_EQ(icon->renderMultiplier().a, 0.125f);
}

}  // namespace
}  // namespace engine::testing
