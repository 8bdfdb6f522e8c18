// The same pictures on OpenGL ES 3.0 as on OpenGL 3.3 core, the graphics quality applied in the
// next frame, and an image effect that changes nothing costing no pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/assets/material.h"
#include "engine/render/gl/renderer.h"
#include "engine/render/graphics_quality.h"
#include "engine/render/render_state.h"
#include "render/window_fixture.h"

namespace render_testing {
namespace {

class ApiAndQualityTest : public WindowTest {
 protected:
  // The cell after a few frames, on the asked API.
  std::vector<std::uint8_t> Cell(bool gles) {
    WindowSettings w;
    w.captureCursor = false;
    w.gles = gles;
    Open(w);
    if (window == nullptr) return {};
    session->BootScene(session->SceneFile("cell"));
    Draw(10);
    return picture;
  }
  void BootRedCube() {
    session->BootScene(std::string(BURROW_TEST_FIXTURES) + "/render/red_cube.scene.json");
  }
  const engine::RenderStats& stats() { return window->renderer().stats(); }
};

TEST_F(ApiAndQualityTest, TheCellLooksTheSameOnOpenGlEsAsOnOpenGl) {
  const std::vector<std::uint8_t> desktop = Cell(false);
  ASSERT_FALSE(desktop.empty());
  const bool desktopReversed = window->renderer().reversedDepth();
  const std::vector<std::uint8_t> es = Cell(true);
  if (es.empty()) GTEST_SKIP() << "no OpenGL ES 3.0 context here";
  ASSERT_EQ(es.size(), desktop.size());
  EXPECT_EQ(window->renderer().reversedDepth(), desktopReversed) << "clip control on both or none";
  // Both run the same shaders at high precision; only rounding may differ.
  int worst = 0, off = 0;
  for (std::size_t i = 0; i < es.size(); ++i) {
    const int d = std::abs(static_cast<int>(es[i]) - static_cast<int>(desktop[i]));
    worst = std::max(worst, d);
    off += d > 2 ? 1 : 0;
  }
  EXPECT_LE(worst, 3);
  EXPECT_EQ(off, 0) << "values more than 2 apart";
  // A real picture, not two blank ones.
  EXPECT_GT(std::count_if(es.begin(), es.end(), [](std::uint8_t v) { return v > 40; }), 1000);
}

TEST_F(ApiAndQualityTest, AChangedQualityShowsInTheNextFrameAndTheUiSizeStays) {
  BootRedCube();
  Draw(2);
  const std::vector<std::uint8_t> high = picture;
  engine::QualitySettings::SetLevel(engine::GraphicsQuality::Low);
  Draw();
  ASSERT_EQ(picture.size(), high.size()) << "the picture keeps the window's size";
  EXPECT_NE(picture, high) << "half the pixels, filtered up: the cube's edges differ";
  EXPECT_GT(Center()[0], 120) << Show(Center());
  EXPECT_EQ(At(2, 2), (Rgb{32, 80, 192})) << Show(At(2, 2));
  engine::QualitySettings::SetLevel(engine::GraphicsQuality::High);
  Draw();
  EXPECT_EQ(picture, high);
}

TEST_F(ApiAndQualityTest, AnEffectThatChangesNothingCostsNoPassUnlessItsShaderIsReplaced) {
  BootRedCube();
  Draw(2);
  const std::vector<std::uint8_t> plain = picture;
  engine::Material mat;
  mat.shader = engine::RenderState::kColorAdjustShader;
  const int id = engine::RenderState::Current().AddImageEffect([&mat] { return &mat; });
  for (float brightness : {1.0f, 0.5f, 1.0f}) {
    mat.SetFloat("_Brightness", brightness);
    Draw();
    EXPECT_EQ(stats().imageEffects, 1);
    EXPECT_EQ(stats().effectPasses, brightness == 1.0f ? 0 : 1) << brightness;
    EXPECT_EQ(picture == plain, brightness == 1.0f) << brightness;
  }
  // A game's own program under the built-in name may do anything at 1, 1, 1: it runs.
  window->renderer().AddImageEffectShader(engine::RenderState::kColorAdjustShader, R"(
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = vec4(0.0, 1.0, 0.0, 1.0); }
)");
  Draw();
  EXPECT_EQ(stats().effectPasses, 1);
  EXPECT_EQ(Center(), (Rgb{0, 255, 0})) << Show(Center());
  engine::RenderState::Current().RemoveImageEffect(id);
}

}  // namespace
}  // namespace render_testing
