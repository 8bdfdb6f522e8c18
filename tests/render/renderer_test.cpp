// The 3-D renderer as the window draws it: colours and lighting where objects are, the near
// plane down to the hand's 0.001, instancing, the highlight, image effects, particles and
// textures. Pictures are 320 x 180, read back after the UI pass (no canvases here).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/animation/particle_system.h"
#include "engine/assets/material.h"
#include "engine/assets/mesh_filter.h"
#include "engine/assets/texture.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/gl/draw_list.h"
#include "engine/render/gl/gpu_cache.h"
#include "engine/render/gl/renderer.h"
#include "engine/render/gl/shadow_map.h"
#include "engine/render/graphics_quality.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_state.h"
#include "render/window_fixture.h"

namespace render_testing {
namespace {

using engine::Color;
using engine::GameObject;
using engine::PrimitiveType;
using engine::Vec3;

constexpr Color kBlue{32.0f / 255, 80.0f / 255, 192.0f / 255, 1};

class RendererTest : public WindowTest {
 protected:
  // Looks along +Z from `at`.
  engine::Camera* AddCamera(Vec3 at, float nearClip = 0.3f) {
    auto* cam = GameObject::Create("Camera")->AddComponent<engine::Camera>();
    cam->transform()->SetPosition(at);
    cam->nearClipPlane = nearClip;
    cam->isMain = true;
    return cam;
  }
  engine::MeshRenderer* AddShape(PrimitiveType type, Vec3 at, Vec3 scale, Color color,
                                 GameObject* parent = nullptr) {
    GameObject* go = GameObject::Create("Shape", parent ? parent->transform() : nullptr);
    go->transform()->SetPosition(at);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<engine::MeshFilter>()->primitive = type;
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->color = color;
    return r;
  }
  // A camera at z -4 looking at a white wall at z 2, a small box before the wall and a lamp
  // with a shadow between the camera and the box.
  struct ShadowScene {
    engine::Camera* camera;
    engine::MeshRenderer* box;
    GameObject* lamp;
  };
  ShadowScene AddShadowScene() {
    auto* cam = AddCamera({0, 0, -4});
    AddLook(kBlue, Color{0.1f, 0.1f, 0.1f, 1});
    AddShape(PrimitiveType::Cube, {0, 0, 2}, {20, 20, 0.2f}, Color::White());
    auto* box = AddShape(PrimitiveType::Cube, {0.5f, 0, 0.4f}, Vec3(0.3f), Color::White());
    GameObject* lamp = GameObject::Create("Lamp");
    lamp->transform()->SetPosition({0, 0, -1});
    lamp->AddComponent<engine::Light>()->shadows = true;
    return {cam, box, lamp};
  }
  engine::RenderSettings* AddLook(Color background, Color ambient) {
    auto* s = GameObject::Create("Look")->AddComponent<engine::RenderSettings>();
    s->background = background;
    s->ambientLight = ambient;
    return s;
  }
  const engine::RenderStats& stats() { return window->renderer().stats(); }
};

TEST_F(RendererTest, RedCubeShowsWhereItIsAndTheBackgroundElsewhere) {
  session->BootScene(std::string(BURROW_TEST_FIXTURES) + "/render/red_cube.scene.json");
  Draw(2);
  const Rgb mid = Center();
  EXPECT_GT(mid[0], 120) << Show(mid);
  EXPECT_LT(mid[1], 40) << Show(mid);
  EXPECT_LT(mid[2], 40) << Show(mid);
  for (const Rgb& corner : {At(2, 2), At(kWidth - 3, kHeight - 3)})
    EXPECT_EQ(corner, (Rgb{32, 80, 192})) << Show(corner);
  EXPECT_EQ(stats().objects, 1);
}

// A white cube's face toward the camera (normal -Z) fills the middle; ambient 0.25.
TEST_F(RendererTest, LightsShadeByDirectionAndRange) {
  struct Case {
    const char* what;
    engine::LightType type;
    Vec3 position;
    Vec3 rotation;
    float intensity;
    float range;
    int expected;
  };
  const Case cases[] = {
      {"ambient alone", engine::LightType::Point, {0, 0, -2}, {}, 0.0f, 10.0f, 64},
      {"sun along +Z onto the face", engine::LightType::Directional, {}, {0, 0, 0}, 0.5f, 0, 191},
      {"sun from behind the cube", engine::LightType::Directional, {}, {0, 180, 0}, 0.5f, 0, 64},
      // 1 m from the face, range 10: (1 - 1/100)^2 of its 0.5.
      {"lamp in front", engine::LightType::Point, {0, 0, -2}, {}, 0.5f, 10.0f, 189},
      {"lamp out of range", engine::LightType::Point, {0, 0, -2}, {}, 0.5f, 0.5f, 64},
  };
  AddCamera({0, 0, -4});
  AddLook(kBlue, Color{0.25f, 0.25f, 0.25f, 1});
  AddShape(PrimitiveType::Cube, {0, 0, 0}, {2, 2, 2}, Color::White());
  for (const Case& c : cases) {
    GameObject* go = GameObject::Create("Light");
    go->transform()->SetPosition(c.position);
    go->transform()->SetEulerAngles(c.rotation);
    auto* l = go->AddComponent<engine::Light>();
    l->type = c.type;
    l->intensity = c.intensity;
    l->range = c.range;
    Draw();
    EXPECT_TRUE(Near(Center(), {c.expected, c.expected, c.expected}, 3))
        << c.what << ": " << Show(Center());
    GameObject::DestroyImmediate(go);
  }
}

// Identical lamps 1 m in front of a white cube's face, each adding 0.154: the face counts the lamps
// its draw was given. A sphere beside it that none reaches keeps the ambient 0.1 alone.
TEST_F(RendererTest, ADrawGetsTheLampsInReachUpToTheQualitysNumber) {
  struct Case {
    int lamps;
    engine::GraphicsQuality quality;
    int expected;
  };
  const Case cases[] = {
      {0, engine::GraphicsQuality::High, 26},    {1, engine::GraphicsQuality::High, 65},
      {3, engine::GraphicsQuality::High, 144},   {5, engine::GraphicsQuality::High, 222},
      {5, engine::GraphicsQuality::Medium, 183}, {5, engine::GraphicsQuality::Low, 104},
  };
  AddCamera({0, 0, -6});
  AddLook(kBlue, Color{0.1f, 0.1f, 0.1f, 1});
  AddShape(PrimitiveType::Cube, {0, 0, 0}, {2, 2, 2}, Color::White());
  AddShape(PrimitiveType::Sphere, {3, 0, 0}, Vec3(1), Color::White());
  const int sphereX = kWidth / 2 + 72;  // (3, 0, -0.5) on screen
  // Nearer the camera than the others (which go first) but reaching neither shape: it takes no
  // draw's place.
  GameObject* stray = GameObject::Create("Stray");
  stray->transform()->SetPosition({-3, 0, -5.5f});
  stray->AddComponent<engine::Light>()->range = 0.5f;
  for (const Case& c : cases) {
    std::vector<GameObject*> lamps;
    for (int i = 0; i < c.lamps; ++i) {
      lamps.push_back(GameObject::Create("Lamp"));
      lamps.back()->transform()->SetPosition({0, 0, -2});
      auto* l = lamps.back()->AddComponent<engine::Light>();
      l->type = engine::LightType::Point;
      l->intensity = 0.5f;
      l->range = 1.5f;
    }
    engine::QualitySettings::SetLevel(c.quality);
    Draw();
    const std::string what =
        std::to_string(c.lamps) + " lamps at " + engine::QualitySettings::Name(c.quality) + ": ";
    // At reduced sizes the picture is filtered up: the middle of a flat face keeps its value.
    EXPECT_TRUE(Near(Center(), {c.expected, c.expected, c.expected}, 3)) << what << Show(Center());
    EXPECT_TRUE(Near(At(sphereX, kHeight / 2), {26, 26, 26}, 3))
        << what << Show(At(sphereX, kHeight / 2));
    for (GameObject* go : lamps)
      GameObject::DestroyImmediate(go);
  }
  engine::QualitySettings::SetLevel(engine::GraphicsQuality::High);
}

// Exponential squared: a wall 19.5 m away at density 0.05 keeps exp(-0.95) = 0.387 of its colour.
TEST_F(RendererTest, FogFadesFarSurfacesTowardItsColour) {
  AddCamera({0, 0, 0});
  engine::RenderSettings* look = AddLook(kBlue, Color{1, 1, 1, 1});
  look->fogColor = Color{0, 0, 1, 1};
  look->fogDensity = 0.05f;
  AddShape(PrimitiveType::Cube, {0, 0, 20}, {60, 60, 1}, Color{1, 0, 0, 1})->unlit = true;
  Draw();
  EXPECT_EQ(Center(), (Rgb{255, 0, 0})) << "no fog: " << Show(Center());
  look->fog = true;
  Draw();
  EXPECT_TRUE(Near(Center(), {99, 0, 156}, 2)) << Show(Center());
}

// Only what lies wholly outside the view is dropped: a cube mostly past the left edge still shows
// its part inside, with either depth mapping (the culling volume is the same for both).
TEST_F(RendererTest, CullingDropsWhatIsOutOfViewAndKeepsWhatCrossesItsEdge) {
  for (bool reversed : {true, false}) {
    WindowSettings w;
    w.captureCursor = false;
    w.renderer.reversedDepth = reversed;
    Open(w);
    if (window == nullptr) return;
    AddCamera({0, 0, 0})->farClipPlane = 100.0f;
    AddLook(kBlue, Color{1, 1, 1, 1});
    // The front face spans x -6.5 to -4.5 at z 5, where the view reaches x -5.13: pixels 0 to 19.
    AddShape(PrimitiveType::Cube, {-5.5f, 0, 6}, Vec3(2), Color{1, 0, 0, 1})->unlit = true;
    for (const Vec3& out : {Vec3(0, 0, -5), Vec3(0, 0, 150), Vec3(30, 0, 5), Vec3(0, -20, 5)})
      AddShape(PrimitiveType::Cube, out, Vec3(1), Color{0, 1, 0, 1})->unlit = true;
    Draw();
    EXPECT_EQ(stats().objects, 5);
    EXPECT_EQ(stats().visible, 1) << "reversed " << reversed;
    EXPECT_EQ(At(3, kHeight / 2), (Rgb{255, 0, 0})) << "reversed " << reversed;
    EXPECT_EQ(At(kWidth / 2, kHeight / 2), (Rgb{32, 80, 192})) << "reversed " << reversed;
  }
}

// The hand sits 5 cm from the camera; the hand's near plane is 0.001. With the usual 0.3 it is
// clipped and the wall behind shows. Both depth schemes draw it.
TEST_F(RendererTest, HandUpCloseIsDrawnWithTheTinyNearPlane) {
  struct Case {
    bool reversed;
    float nearClip;
    Rgb expected;
  };
  const Case cases[] = {{true, 0.001f, {0, 255, 0}},
                        {false, 0.001f, {0, 255, 0}},
                        {true, 0.3f, {0, 0, 255}},
                        {false, 0.3f, {0, 0, 255}}};
  for (const Case& c : cases) {
    WindowSettings w;
    w.renderer.reversedDepth = c.reversed;
    Open(w);
    if (window == nullptr) return;
    AddCamera({0, 0, 0}, c.nearClip)->farClipPlane = 1000.0f;
    AddShape(PrimitiveType::Cube, {0, 0, 0.05f}, Vec3(0.02f), Color{0, 1, 0, 1})->unlit = true;
    AddShape(PrimitiveType::Cube, {0, 0, 20}, {60, 60, 1}, Color{0, 0, 1, 1})->unlit = true;
    Draw();
    EXPECT_EQ(Center(), c.expected) << "reversed " << c.reversed << ", near " << c.nearClip;
  }
}

// Near 0.001 and far 1000: two walls 5 cm apart 50 m away. A 24-bit buffer can't tell them apart
// there (about 15 cm a step); the reversed float buffer can.
TEST_F(RendererTest, FarWallsCloseTogetherStillSortWithReversedDepth) {
  if (!window->renderer().reversedDepth()) GTEST_SKIP() << "this driver has no clip control";
  auto* cam = AddCamera({0, 0, 0}, 0.001f);
  cam->farClipPlane = 1000.0f;
  AddShape(PrimitiveType::Quad, {0, 0, 50.05f}, {80, 80, 1}, Color{0, 1, 0, 1})->unlit = true;
  AddShape(PrimitiveType::Quad, {0, 0, 50.0f}, {60, 60, 1}, Color{1, 0, 0, 1})->unlit = true;
  Draw();
  for (const Rgb& px : {Center(), At(120, 70), At(200, 110)})
    EXPECT_EQ(px, (Rgb{255, 0, 0})) << Show(px);
}

TEST_F(RendererTest, RepeatedMeshesAreDrawnInstanced) {
  AddCamera({0, 8, -14});
  // The dig site's 24 x 24 blocks, in two tints: colour travels per instance, so one batch.
  for (int x = 0; x < 24; ++x) {
    for (int z = 0; z < 24; ++z) {
      const Color tint = (x + z) % 2 == 0 ? Color{0.5f, 0.4f, 0.3f, 1} : Color{0.4f, 0.3f, 0.2f, 1};
      AddShape(PrimitiveType::Cube, {x * 0.25f - 3.0f, 0, z * 0.25f - 3.0f}, Vec3(0.25f), tint);
    }
  }
  AddShape(PrimitiveType::Sphere, {0, 1, 0}, Vec3(1), Color::White());
  // Not drawn: a disabled renderer, an inactive object, a mesh without a renderer.
  AddShape(PrimitiveType::Cube, {0, 2, 0}, Vec3(1), Color::White())->SetEnabled(false);
  AddShape(PrimitiveType::Cube, {0, 3, 0}, Vec3(1), Color::White())->gameObject()->SetActive(false);
  GameObject::Create("Bare")->AddComponent<engine::MeshFilter>()->primitive = PrimitiveType::Cube;
  Draw();
  EXPECT_EQ(stats().objects, 577);
  EXPECT_EQ(stats().batches, 2);
  EXPECT_EQ(stats().drawCalls, 2);
}

// The dig site's floor: blocks packed face to face under a moved parent, lit from above, seen
// at a slant from many places. Their shared corners must close: no pixel of the dark sides
// beneath shows through the lit top.
TEST_F(RendererTest, BlocksPackedFaceToFaceLeaveNoPinholesAtTheirCorners) {
  engine::Camera* cam = AddCamera({0, 0, 0});
  AddLook(Color{0, 0, 0, 1}, Color{0.05f, 0.05f, 0.05f, 1});
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetEulerAngles({90, 0, 0});  // straight down
  auto* light = sun->AddComponent<engine::Light>();
  light->type = engine::LightType::Directional;
  light->intensity = 1.0f;
  GameObject* grid = GameObject::Create("Blocks");
  grid->transform()->SetPosition({-0.0831f, -0.2417f, 0.1297f});
  for (int x = 0; x < 16; ++x) {
    for (int y = 0; y < 2; ++y) {
      for (int z = 0; z < 16; ++z) {
        AddShape(PrimitiveType::Cube, {}, Vec3(0.5f), Color{0.42f, 0.29f, 0.18f, 1}, grid)
            ->transform()
            ->SetLocalPosition({x * 0.5f - 3.75f, y * 0.5f - 0.5f, z * 0.5f - 3.75f});
      }
    }
  }
  int holes = 0;
  for (int i = 0; i < 24; ++i) {
    cam->transform()->SetPosition({0.013f * i - 0.1f, 1.3f + 0.017f * i, -1.9f + 0.011f * i});
    cam->transform()->SetRotation(engine::RotationFromEuler({48.0f + 0.7f * i, 3.0f * i, 0}));
    Draw();
    // The middle of the picture lies well inside the blocks' lit top.
    for (int y = kHeight / 4; y < kHeight * 3 / 4; ++y) {
      for (int x = kWidth / 4; x < kWidth * 3 / 4; ++x)
        if (At(x, y)[0] < 60) ++holes;
    }
  }
  EXPECT_EQ(holes, 0);
}

TEST_F(RendererTest, FocusedObjectIsDrawnBrighterWithItsChildren) {
  AddCamera({0, 0, -4});
  AddLook(kBlue, Color{0.5f, 0.5f, 0.5f, 1});
  GameObject* holder = GameObject::Create("Stone");
  AddShape(PrimitiveType::Cube, {0, 0, 0}, {2, 2, 2}, Color{0.5f, 0.5f, 0.5f, 1}, holder);
  Draw();
  const Rgb plain = Center();
  engine::RenderState::Current().highlighted = holder;
  Draw();
  const Rgb lit = Center();
  for (int i = 0; i < 3; ++i)
    EXPECT_GT(lit[static_cast<std::size_t>(i)], plain[static_cast<std::size_t>(i)] + 15)
        << Show(plain) << " -> " << Show(lit);
  engine::RenderState::Current().highlighted = nullptr;
  Draw();
  EXPECT_EQ(Center(), plain);
}

// The colour-adjust pass: brightness scales, saturation mixes with the luminance, contrast mixes
// with mid grey. 1, 1, 1 changes no pixel at all.
TEST_F(RendererTest, ImageEffectsAdjustThePictureAndLeaveItAloneAtOne) {
  AddCamera({0, 0, -4});
  AddLook(kBlue, Color{1, 1, 1, 1});
  AddShape(PrimitiveType::Cube, {0, 0, 0}, {2, 2, 2}, Color{0.8f, 0.4f, 0.1f, 1})->unlit = true;
  Draw();
  const std::vector<std::uint8_t> original = picture;
  const Rgb background = At(2, 2), cube = Center();

  engine::Material mat;
  mat.shader = engine::RenderState::kColorAdjustShader;
  const engine::Material* effect = &mat;
  const int id = engine::RenderState::Current().AddImageEffect([&effect] { return effect; });
  auto expect = [](const Rgb& c, float b, float s, float k) {
    Rgb out{};
    float v[3];
    for (int i = 0; i < 3; ++i)
      v[i] = static_cast<float>(c[static_cast<std::size_t>(i)]) / 255.0f * b;
    const float lum = 0.2125f * v[0] + 0.7154f * v[1] + 0.0721f * v[2];
    for (int i = 0; i < 3; ++i) {
      const float sat = lum + (v[i] - lum) * s;
      const float con = 0.5f + (sat - 0.5f) * k;
      out[static_cast<std::size_t>(i)] =
          static_cast<int>(std::lround(std::clamp(con, 0.0f, 1.0f) * 255.0f));
    }
    return out;
  };
  struct Case {
    float brightness, saturation, contrast;
  };
  for (const Case& c : {Case{1, 1, 1}, Case{0, 1, 1}, Case{0.5f, 1, 1}, Case{1, 0, 1},
                        Case{1, 1, 0}, Case{1.2f, 1.5f, 1.3f}}) {
    mat.SetFloat("_Brightness", c.brightness);
    mat.SetFloat("_Saturation", c.saturation);
    mat.SetFloat("_Contrast", c.contrast);
    Draw();
    const std::string label = std::to_string(c.brightness) + ", " + std::to_string(c.saturation) +
                              ", " + std::to_string(c.contrast);
    EXPECT_EQ(stats().imageEffects, 1) << label;
    EXPECT_TRUE(Near(At(2, 2), expect(background, c.brightness, c.saturation, c.contrast)))
        << label << ": " << Show(At(2, 2));
    EXPECT_TRUE(Near(Center(), expect(cube, c.brightness, c.saturation, c.contrast)))
        << label << ": " << Show(Center());
    if (c.brightness == 1 && c.saturation == 1 && c.contrast == 1) {
      EXPECT_EQ(picture, original) << "1, 1, 1 must leave every pixel as it was";
    }
    if (c.brightness == 0) {
      EXPECT_EQ(At(2, 2), (Rgb{0, 0, 0}));
    }
  }

  // Floats the material doesn't set count as 1; no material leaves the picture alone.
  mat.floats.clear();
  Draw();
  EXPECT_EQ(picture, original);
  effect = nullptr;
  Draw();
  EXPECT_EQ(picture, original);
  EXPECT_EQ(stats().imageEffects, 0);
  engine::RenderState::Current().RemoveImageEffect(id);
}

TEST_F(RendererTest, UnknownEffectShaderFallsBackToColorAdjustWithOneWarning) {
  std::vector<std::string> warnings;
  const int sink = engine::Log::AddSink([&warnings](const engine::LogEntry& e) {
    if (e.level == engine::LogLevel::Warning) warnings.push_back(e.message);
  });
  AddCamera({0, 0, -4});
  AddLook(kBlue, Color{1, 1, 1, 1});
  engine::Material mat;
  mat.shader = "Custom/Nope";
  mat.SetFloat("_Brightness", 0.0f);
  engine::RenderState::Current().AddImageEffect([&mat] { return &mat; });
  Draw(3);
  engine::Log::RemoveSink(sink);
  EXPECT_EQ(At(2, 2), (Rgb{0, 0, 0}));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Custom/Nope"), std::string::npos) << warnings[0];
}

TEST_F(RendererTest, ParticlesAreDrawnInOneInstancedDraw) {
  AddCamera({0, 0, -3});
  AddLook(kBlue, Color{1, 1, 1, 1});
  GameObject* go = GameObject::Create("Dust");
  go->SetActive(false);
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  ps->main.loop = false;
  ps->main.startSpeed = 0.0f;
  ps->main.startLifetime = 10.0f;
  ps->main.startSize = 0.5f;
  ps->main.startColor = Color{1, 1, 1, 1};
  ps->emission.rateOverTime = 0.0f;
  ps->emission.burstCount = 40;
  go->SetActive(true);
  ps->Play();
  Draw();
  EXPECT_EQ(stats().particles, 40);
  EXPECT_EQ(stats().drawCalls, 1);
  const Rgb mid = Center();
  EXPECT_GT(mid[0], 200) << "white dust over blue: " << Show(mid);
}

// The window reads a frame's scene after the step (the frame before is still being drawn then),
// so what the step's end destroys is not read, and not drawn, in that frame.
TEST_F(RendererTest, AnObjectDestroyedAtTheEndOfAStepIsNotInThatFramesPicture) {
  AddCamera({0, 0, -2});
  AddLook(kBlue, Color{1, 1, 1, 1});
  auto* cube = AddShape(PrimitiveType::Cube, {0, 0, 0}, {1, 1, 1}, Color{1, 0, 0, 1});
  cube->unlit = true;
  Draw(2);
  EXPECT_EQ(Center(), (Rgb{255, 0, 0})) << Show(Center());
  engine::Object::Destroy(cube->gameObject());  // at the end of the next step
  Draw();
  EXPECT_EQ(Center(), (Rgb{32, 80, 192})) << Show(Center());
  EXPECT_EQ(stats().objects, 0);
}

// Medium and low draw the scene smaller and filter it up: the same picture, upright and over the
// whole window, its edges a pixel or two softer. A red strip from the middle of the view to near
// its top (rows 12 to 90 of 180) over the blue background.
TEST_F(RendererTest, ASmallerSceneIsFilteredUpUprightOverTheWholePicture) {
  AddCamera({0, 0, -2});
  AddLook(kBlue, Color{1, 1, 1, 1});
  AddShape(PrimitiveType::Quad, {0, 0.5f, 0}, {20, 1, 1}, Color{1, 0, 0, 1})->unlit = true;
  const Rgb red{255, 0, 0};
  const Rgb blue{32, 80, 192};
  for (auto quality : {engine::GraphicsQuality::High, engine::GraphicsQuality::Medium,
                       engine::GraphicsQuality::Low}) {
    engine::QualitySettings::SetLevel(quality);
    Draw();
    const char* what = engine::QualitySettings::Name(quality);
    for (const auto& [x, y] : {std::pair{160, 50}, {4, 86}, {315, 16}})
      EXPECT_TRUE(Near(At(x, y), red, 2)) << what << " at " << x << ", " << y << Show(At(x, y));
    for (const auto& [x, y] :
         {std::pair{160, 6}, {160, 95}, {2, 2}, {317, 177}, {317, 2}, {2, 177}})
      EXPECT_TRUE(Near(At(x, y), blue, 2)) << what << " at " << x << ", " << y << Show(At(x, y));
  }
  engine::QualitySettings::SetLevel(engine::GraphicsQuality::High);
}

// Texture rows are stored from the top: the top row shows at the top of a quad facing the
// camera. Changed pixels are uploaded again.
TEST_F(RendererTest, TexturesShowUprightAndFollowTheirChanges) {
  AddCamera({0, 0, -2});
  AddLook(kBlue, Color{1, 1, 1, 1});
  engine::Texture2D tex(1, 2);
  tex.SetPixel(0, 0, Color{1, 0, 0, 1});
  tex.SetPixel(0, 1, Color{0, 0, 1, 1});
  tex.MarkChanged();
  engine::Material mat;
  mat.mainTexture = &tex;
  mat.color = Color::White();
  auto* quad = AddShape(PrimitiveType::Quad, {0, 0, 0}, {2, 2, 1}, Color::White());
  quad->material = &mat;
  quad->unlit = true;
  // Filtering blends the two rows near the middle; well inside each half one colour dominates.
  auto mostly = [](const Rgb& c, std::size_t channel) {
    for (std::size_t i = 0; i < 3; ++i) {
      if (i != channel && c[i] > 60) return false;
    }
    return c[channel] > 190;
  };
  Draw();
  EXPECT_TRUE(mostly(At(kWidth / 2, kHeight / 2 - 30), 0)) << Show(At(160, 60));
  EXPECT_TRUE(mostly(At(kWidth / 2, kHeight / 2 + 30), 2)) << Show(At(160, 120));
  tex.SetPixel(0, 0, Color{0, 1, 0, 1});
  tex.MarkChanged();
  Draw();
  EXPECT_TRUE(mostly(At(kWidth / 2, kHeight / 2 - 30), 1)) << Show(At(160, 60));
}

// Walls and floors are unit cubes scaled to size: with _WorldUvScale their texture keeps its size
// in metres whatever the scale, where the mesh's uvs would stretch it over the whole face.
TEST_F(RendererTest, WorldSpaceTexturesRepeatPerMetreWhateverTheScale) {
  AddCamera({0, 0, -2});
  AddLook(kBlue, Color{1, 1, 1, 1});
  engine::Texture2D tex(2, 1);
  tex.SetPixel(0, 0, Color{1, 0, 0, 1});
  tex.SetPixel(1, 0, Color{0, 0, 1, 1});
  tex.MarkChanged();
  engine::Material mat;
  mat.mainTexture = &tex;
  mat.SetFloat(engine::Material::kWorldUvScale, 1.0f);  // a red and a blue half-metre stripe
  auto* quad = AddShape(PrimitiveType::Quad, {0, 0, 0}, {2, 2, 1}, Color::White());
  quad->material = &mat;
  quad->unlit = true;
  Draw();
  // The quad spans x -1..1 (160 pixels over 4.1 m at this distance): stripes at -0.75, -0.25,
  // 0.25 and 0.75 m alternate.
  const int xs[] = {101, 140, 180, 218};
  for (int i = 0; i < 4; ++i) {
    const Rgb c = At(xs[i], kHeight / 2);
    const bool red = i % 2 == 0;
    EXPECT_GT(red ? c[0] : c[2], 170) << "stripe " << i << " " << Show(c);
    EXPECT_LT(red ? c[2] : c[0], 80) << "stripe " << i << " " << Show(c);
  }
}

// The lamp 1 m behind the camera's line shines along +Z at a wall 1.9 m ahead; a box between them
// casts its shadow to the right of the box (as the camera sees it). Left of the middle the wall is
// lit. The shadow goes when the map is off (or the quality is low), when the box casts none or
// the lamp has no shadow.
TEST_F(RendererTest, MainLightCastsOneShadowUnlessSwitchedOff) {
  struct Case {
    const char* what;
    int mapSize;
    bool soft;
    bool boxCasts;
    bool lampShadows;
    bool shadowed;
    engine::GraphicsQuality quality = engine::GraphicsQuality::High;
  };
  const Case cases[] = {
      {"soft shadow", 1024, true, true, true, true},
      {"one tap", 512, false, true, true, true},
      {"medium quality", 1024, true, true, true, true, engine::GraphicsQuality::Medium},
      {"map off", 0, true, true, true, false},
      {"low quality", 1024, true, true, true, false, engine::GraphicsQuality::Low},
      {"box casts none", 1024, true, false, true, false},
      {"lamp without shadows", 1024, true, true, false, false},
  };
  for (const Case& c : cases) {
    WindowSettings w;
    w.renderer.shadowMapSize = c.mapSize;
    w.renderer.softShadows = c.soft;
    Open(w);
    if (window == nullptr) return;
    engine::QualitySettings::SetLevel(c.quality);
    AddCamera({0, 0, -4});
    AddLook(kBlue, Color{0.1f, 0.1f, 0.1f, 1});
    AddShape(PrimitiveType::Cube, {0, 0, 2}, {20, 20, 0.2f}, Color::White());
    AddShape(PrimitiveType::Cube, {0.5f, 0, 0.4f}, Vec3(0.3f), Color::White())->castShadows =
        c.boxCasts;
    GameObject* lamp = GameObject::Create("Lamp");
    lamp->transform()->SetPosition({0, 0, -1});
    auto* l = lamp->AddComponent<engine::Light>();
    l->intensity = 1.0f;
    l->range = 10.0f;
    l->shadows = c.lampShadows;
    Draw();
    // The shadow's middle is 1.03 m right of the axis on the wall; the box itself hides up to
    // 0.87 m. Pixels at 1.2 m right and left.
    const Rgb shade = At(192, kHeight / 2);
    const Rgb lit = At(128, kHeight / 2);
    if (c.shadowed) {
      EXPECT_LT(shade[0], 40) << c.what << ": " << Show(shade);
      EXPECT_GT(lit[0], 150) << c.what << ": " << Show(lit);
    } else {
      EXPECT_TRUE(Near(shade, lit, 3)) << c.what << ": " << Show(shade) << " " << Show(lit);
    }
  }
  engine::QualitySettings::SetLevel(engine::GraphicsQuality::High);
}

// The shadow map is drawn again only when a caster or the light moved: a still scene, whatever
// the camera does, keeps it, and so does a caster moving where its shadow can fall on nothing
// the lamp lights (beyond its range, behind it).
TEST_F(RendererTest, ShadowMapIsRedrawnOnlyWhenItsCastersMove) {
  const auto [cam, box, lamp] = AddShadowScene();
  Frame();
  EXPECT_EQ(stats().shadowPasses, 1);
  cam->transform()->SetPosition({0.2f, 0, -4});
  Frame();
  EXPECT_EQ(stats().shadowPasses, 0) << "only the camera moved";
  box->transform()->SetPosition({0.6f, 0, 0.4f});
  Frame();
  EXPECT_EQ(stats().shadowPasses, 1) << "the box moved";
  lamp->transform()->SetPosition({0, 0.1f, -1});
  Frame();
  EXPECT_EQ(stats().shadowPasses, 1) << "the lamp moved";
  box->castShadows = false;
  Frame();
  EXPECT_EQ(stats().shadowPasses, 1) << "the box stopped casting";

  // The lamp reaches 10 m.
  auto* far = AddShape(PrimitiveType::Cube, {0, 0, 12}, Vec3(0.3f), Color::White());
  auto* behind = AddShape(PrimitiveType::Sphere, {0, 0, -2}, Vec3(0.3f), Color::White());
  Frame();
  EXPECT_EQ(stats().shadowPasses, 0) << "casters added beyond the range and behind the lamp";
  far->transform()->SetPosition({0.3f, 0, 12});
  behind->transform()->SetPosition({0.3f, 0, -2});
  Frame();
  EXPECT_EQ(stats().shadowPasses, 0) << "casters moved beyond the range and behind the lamp";
  far->transform()->SetPosition({0.3f, 0, 1});
  Frame();
  EXPECT_EQ(stats().shadowPasses, 1) << "a caster came within range";
}

// A map drawn again only where its casters moved holds what one drawn whole would: the pictures
// are the same to the byte. The lamp moving draws it whole.
TEST_F(RendererTest, AShadowMapDrawnAgainInPartIsTheOneDrawnWhole) {
  const auto [cam, box, lamp] = AddShadowScene();
  AddShape(PrimitiveType::Sphere, {-0.6f, 0.3f, 0.8f}, Vec3(0.4f), Color::White());
  Frame();
  const int whole = stats().shadowTexels;
  ASSERT_GT(whole, 0);
  box->transform()->SetPosition({0.56f, 0.04f, 0.4f});
  Draw();
  EXPECT_EQ(stats().shadowPasses, 1);
  EXPECT_GT(stats().shadowTexels, 0);
  EXPECT_LT(stats().shadowTexels * 8, whole) << "the box is over a small part of the map";
  const std::vector<std::uint8_t> inPart = picture;
  lamp->transform()->SetPosition({0, 0.1f, -1});
  Frame();
  lamp->transform()->SetPosition({0, 0, -1});
  Draw();
  EXPECT_EQ(stats().shadowTexels, whole);
  EXPECT_TRUE(inPart == picture) << "the map drawn in part differs from the map drawn whole";
}

// The lamp's shadow is looked up only where its map can answer: a box behind the lamp, beyond a
// side of its cone or past its range needs no look-up (every look-up there answers lit), a box in
// the cone or across its edge does.
TEST_F(RendererTest, ShadowMapCoversOnlyBoxesTheLampCanSee) {
  engine::DrawList dl;
  dl.hasMainLight = true;
  dl.mainLight.position = {0, 2, 0};
  dl.mainLight.direction = {0, -1, 0};
  dl.mainLight.range = 10.0f;
  dl.mainLight.coneAngle = 90.0f;  // 45 degrees either side of straight down
  engine::MeshCache meshes;
  engine::ShadowMap map;
  map.Update(dl, 256, meshes);
  struct Case {
    const char* what;
    engine::Bounds box;
    bool covered;
  };
  const Case cases[] = {
      {"the floor under the lamp", {{-1, 0, -1}, {1, 0.1f, 1}}, true},
      {"the ceiling above it", {{-3, 2.5f, -3}, {3, 2.6f, 3}}, false},
      {"a wall beyond the cone's side", {{3, 1, -1}, {3.1f, 1.9f, 1}}, false},
      {"a box across the cone's edge", {{0.2f, 1, -0.2f}, {3, 1.2f, 0.2f}}, true},
      {"a floor past the lamp's range", {{-1, -9.5f, -1}, {1, -9, 1}}, false},
      {"a box round the lamp itself", {{-0.1f, 1.9f, -0.1f}, {0.1f, 2.1f, 0.1f}}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(map.Covers(c.box), c.covered) << c.what;
}

// Below the ground height the light falls off with depth: a wall 4 m down is darker than one at
// the ground, by exp(-0.25 * 4).
// Drawn straight into the window, a frame comes out as it does off screen (read before the swap);
// a frame that needs its picture afterwards (an effect pass) or a near plane nearer than the
// window's depth buffer serves is drawn off screen; a smaller scene is filtered up into the window.
TEST_F(RendererTest, FramesGoStraightIntoTheWindowWhenNothingNeedsThePictureAfterwards) {
  engine::Camera* cam = nullptr;
  auto build = [&] {
    cam = AddCamera({0, 0, -4});
    AddLook(kBlue, Color{0.1f, 0.1f, 0.1f, 1});
    AddShape(PrimitiveType::Cube, {0, 0, 2}, {20, 20, 0.2f}, Color::White());
    AddShape(PrimitiveType::Cube, {0.5f, 0, 0.4f}, Vec3(0.3f), Color{0.2f, 0.9f, 0.3f, 1});
    GameObject* lamp = GameObject::Create("Lamp");
    lamp->transform()->SetPosition({0, 0, -1});
    auto* l = lamp->AddComponent<engine::Light>();
    l->intensity = 1.0f;
    l->range = 10.0f;
    Frame();
  };
  auto scene = [&] {
    window->renderer().Render(rt(), kWidth, kHeight);
    return window->renderer().ReadPixels();
  };
  build();
  const std::vector<std::uint8_t> offScreen = scene();
  EXPECT_FALSE(stats().toWindow);

  WindowSettings w;
  w.captureCursor = false;
  w.renderer.drawToWindow = true;
  Open(w);
  if (window == nullptr) return;
  build();
  EXPECT_TRUE(stats().toWindow);
  const std::vector<std::uint8_t> direct = scene();
  ASSERT_TRUE(stats().toWindow) << "this window has no 24-bit depth buffer";
  ASSERT_EQ(direct.size(), offScreen.size());
  int differing = 0;
  for (std::size_t i = 0; i < direct.size(); ++i)
    differing += std::abs(direct[i] - offScreen[i]) > 2 ? 1 : 0;
  EXPECT_EQ(differing, 0);

  engine::Material adjust;
  adjust.shader = engine::RenderState::kColorAdjustShader;
  const engine::Material* effect = nullptr;
  const int id = engine::RenderState::Current().AddImageEffect([&effect] { return effect; });
  struct Case {
    const char* what;
    engine::GraphicsQuality quality;
    float brightness;  // of the effect; 1 is no pass
    float nearClip;
    bool toWindow;
  };
  const Case cases[] = {
      {"as it plays", engine::GraphicsQuality::High, 1.0f, 0.3f, true},
      {"an effect pass", engine::GraphicsQuality::High, 0.5f, 0.3f, false},
      // Drawn off screen, then filtered up straight into the window.
      {"the medium quality's smaller scene", engine::GraphicsQuality::Medium, 1.0f, 0.3f, true},
      {"the hand's near plane", engine::GraphicsQuality::High, 1.0f, 0.001f, false},
  };
  for (const Case& c : cases) {
    engine::QualitySettings::SetLevel(c.quality);
    adjust.SetFloat("_Brightness", c.brightness);
    effect = &adjust;
    cam->nearClipPlane = c.nearClip;
    Frame();
    EXPECT_EQ(stats().toWindow, c.toWindow) << c.what;
    EXPECT_EQ(stats().effectPasses, c.brightness == 1.0f ? 0 : 1) << c.what;
  }
  engine::RenderState::Current().RemoveImageEffect(id);
  engine::QualitySettings::SetLevel(engine::GraphicsQuality::High);
}

TEST_F(RendererTest, LightFallsOffBelowTheGround) {
  AddCamera({0, 0, -4});
  auto* look = AddLook(kBlue, Color{0.5f, 0.5f, 0.5f, 1});
  AddShape(PrimitiveType::Cube, {0, 0, 2}, {20, 20, 0.2f}, Color::White());
  Draw();
  const Rgb ground = Center();
  look->groundHeight = 4.0f;
  look->depthDarkening = 0.25f;
  Draw();
  const Rgb deep = Center();
  EXPECT_TRUE(Near(ground, {128, 128, 128}, 3)) << Show(ground);
  EXPECT_TRUE(Near(deep, {47, 47, 47}, 3)) << Show(deep);
}

}  // namespace
}  // namespace render_testing
