// The guide's mask as the window draws it: a step on a button dims the whole screen but for a
// clear window over the button, 5 units wider on every side. The scene (one unit is one pixel)
// is described in tests/fixtures/render/guide.scene.json; the picture is also written as
// guide-mask.png in the test's temporary folder, to look at.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/material.h"
#include "engine/core/game_object.h"
#include "engine/render/gl/screenshot.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "render/window_fixture.h"
#include "ui/panels/guide_panel.h"

namespace render_testing {
namespace {

constexpr Rgb kBackground{200, 200, 200};
constexpr Rgb kButton{255, 144, 32};
constexpr Rgb kMask{16, 24, 32};

class GuideMaskTest : public WindowTest {};

TEST_F(GuideMaskTest, AStepDimsTheScreenButForAWindowOverTheButton) {
  session->BootScene(std::string(BURROW_TEST_FIXTURES) + "/render/guide.scene.json");
  Frame();  // the scene starts
  auto* guide = engine::GameObject::Find("Canvas/GuidePanel")->GetComponent<GuidePanel>();
  ASSERT_NE(guide, nullptr);
  guide->showGuide(engine::GameObject::Find("Canvas/Button"), "Tap the button");
  // The step wrote its window on the material the mask image draws with.
  auto* maskImage = guide->mask->GetComponent<engine::Image>();
  ASSERT_NE(guide->material(), nullptr);
  EXPECT_EQ(maskImage->material.get(), guide->material());
  EXPECT_EQ(guide->material()->shader, "UI/GuideMask");
  Draw();

  std::string error;
  const std::string file = ::testing::TempDir() + "/guide-mask.png";
  EXPECT_TRUE(engine::WritePng(file, kWidth, kHeight, picture, error)) << error;

  // From the top left: the button is x 180..260, y 50..90; the window x 175..265, y 45..95.
  struct Probe {
    const char* where;
    int x, y;
    Rgb expected;
  };
  const Probe probes[] = {
      {"the button's centre", 220, 70, kButton},
      {"the button's corner", 182, 52, kButton},
      {"in the window right of the button", 262, 70, kBackground},
      {"in the window above the button", 220, 47, kBackground},
      {"just right of the window", 267, 70, kMask},
      {"just left of the window", 172, 70, kMask},
      {"just above the window", 220, 42, kMask},
      {"just below the window", 220, 98, kMask},
      {"beside the window's corner", 170, 40, kMask},
      {"top left corner", 5, 5, kMask},
      {"far right", 310, 70, kMask},
      {"bottom left", 20, 120, kMask},
  };
  for (const Probe& p : probes) {
    const Rgb got = At(p.x, p.y);
    EXPECT_TRUE(Near(got, p.expected)) << p.where << " (" << p.x << ", " << p.y
                                       << "): " << Show(got) << ", expected " << Show(p.expected);
  }

  guide->HideGuide(false);  // the mask goes: nothing is dimmed
  Draw();
  for (const Probe& p : {probes[0], probes[5], probes[9]}) {
    const Rgb want = p.expected == kButton ? kButton : kBackground;
    EXPECT_TRUE(Near(At(p.x, p.y), want)) << "hidden, " << p.where << ": " << Show(At(p.x, p.y));
  }
}

}  // namespace
}  // namespace render_testing
