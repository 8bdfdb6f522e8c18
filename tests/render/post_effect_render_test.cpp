// The camera's colour filter as the window draws it: the cell's own material on a real camera in
// tests/fixtures/render/post_effect.scene.json (a lit orange cube on a teal background, so every
// pixel starts out coloured). 1, 1, 1 leaves the picture exactly as it is without the filter;
// brightness 0 turns it black; saturation 0 turns it grey; switching the component off takes
// its pass away.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/gl/renderer.h"
#include "render/window_fixture.h"
#include "tools/effects/post_effect.h"

namespace render_testing {
namespace {

class PostEffectRenderTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (window == nullptr) return;
    session->BootScene(std::string(BURROW_TEST_FIXTURES) + "/render/post_effect.scene.json");
    Frame();  // the scene starts
    engine::GameObject* camera = engine::GameObject::Find("Camera");
    ASSERT_NE(camera, nullptr);
    fx = camera->GetComponent<PostEffect>();
    ASSERT_NE(fx, nullptr);
    ASSERT_NE(fx->briSatConMaterial.get(), nullptr) << "the scene names the cell's material";
  }
  int passes() { return window->renderer().stats().imageEffects; }

  // Every pixel, as (r, g, b).
  std::vector<Rgb> Pixels() const {
    std::vector<Rgb> out;
    for (std::size_t i = 0; i + 3 < picture.size(); i += 4)
      out.push_back({picture[i], picture[i + 1], picture[i + 2]});
    return out;
  }
  static bool Grey(const Rgb& c) {
    return std::abs(c[0] - c[1]) <= 1 && std::abs(c[1] - c[2]) <= 1 && std::abs(c[0] - c[2]) <= 1;
  }

  PostEffect* fx = nullptr;
};

TEST_F(PostEffectRenderTest, NeutralValuesChangeNothingBlackAndGreyComeFromTheFilter) {
  fx->SetEnabled(false);
  Draw();
  ASSERT_EQ(passes(), 0);
  const std::vector<std::uint8_t> plain = picture;
  // The picture really is coloured: the cube in the middle, the background in the corner.
  const Rgb cube = Center(), background = At(3, 3);
  ASSERT_GT(cube[0], cube[2] + 60) << Show(cube);
  ASSERT_GT(background[2], background[0] + 30) << Show(background);
  fx->SetEnabled(true);

  enum class Want { Unchanged, Black, Grey };
  struct Case {
    float brightness, saturation, contrast;
    Want want;
  };
  const Case cases[] = {
      {1, 1, 1, Want::Unchanged},
      {0, 1, 1, Want::Black},
      {0, 2, 1, Want::Black},  // nothing left to saturate
      {1, 0, 1, Want::Grey},
      {1.2f, 0, 1.3f, Want::Grey},  // brighter and harder, still without colour
      {1, 1, 1, Want::Unchanged},   // and back
  };
  for (const Case& c : cases) {
    fx->brightness = c.brightness;
    fx->saturation = c.saturation;
    fx->contrast = c.contrast;
    Draw();
    const std::string label = std::to_string(c.brightness) + ", " + std::to_string(c.saturation) +
                              ", " + std::to_string(c.contrast);
    EXPECT_EQ(passes(), 1) << label;
    switch (c.want) {
      case Want::Unchanged:
        EXPECT_EQ(picture, plain) << label << ": every pixel stays as it was";
        break;
      case Want::Black: {
        int lit = 0;
        for (const Rgb& px : Pixels())
          lit += px != Rgb{0, 0, 0} ? 1 : 0;
        EXPECT_EQ(lit, 0) << label << ": pixels not black, e.g. the centre " << Show(Center());
        break;
      }
      case Want::Grey: {
        int coloured = 0;
        for (const Rgb& px : Pixels())
          coloured += Grey(px) ? 0 : 1;
        EXPECT_EQ(coloured, 0) << label << ": the centre " << Show(Center());
        // Still a picture: the cube stands out from the background.
        EXPECT_GT(std::abs(Center()[0] - At(3, 3)[0]), 20) << label;
        break;
      }
    }
  }

  // Off with values that would blacken everything: the pass goes and the picture is the plain one.
  fx->brightness = 0;
  fx->SetEnabled(false);
  Draw();
  EXPECT_EQ(passes(), 0);
  EXPECT_EQ(picture, plain);
  fx->SetEnabled(true);
  Draw();
  EXPECT_EQ(passes(), 1);
  EXPECT_EQ(Center(), (Rgb{0, 0, 0}));
}

}  // namespace
}  // namespace render_testing
