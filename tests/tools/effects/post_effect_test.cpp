// The camera's colour filter: its pass while enabled, its values written onto the cell's material
// asset, and no material or no camera leaving the picture alone.
#include "tools/effects/post_effect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "engine/register_types.h"
#include "engine/render/camera.h"
#include "engine/render/render_state.h"
#include "tools/register_types.h"

namespace {

using engine::GameObject;
using engine::Material;
using engine::RenderState;

// Each test gets its own runtime and collects warnings through a log sink. The tests call Passes()
// themselves instead of stepping frames, so one call stands for one rendered picture.
class PostEffectTest : public ::testing::Test {
 protected:
  PostEffectTest() {
    engine::RegisterEngineTypes();
    RegisterToolTypes();
    sink = engine::Log::AddSink([this](const engine::LogEntry& e) {
      if (e.level == engine::LogLevel::Warning) warnings.push_back(e.message);
    });
  }
  ~PostEffectTest() override {
    // The sink writes to `warnings` through `this`, so it goes first; nothing logged while the
    // runtime is torn down can then reach the fixture.
    engine::Log::RemoveSink(sink);
    rt.reset();
  }
  PostEffect* AddOnCamera(bool camera = true) {
    GameObject* go = GameObject::Create("Camera");
    if (camera) go->AddComponent<engine::Camera>()->isMain = true;
    return go->AddComponent<PostEffect>();
  }
  // What the renderer does once the camera has drawn the scene.
  static std::vector<const Material*> Passes() { return RenderState::Current().RunImageEffects(); }

  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(BURROW_CONTENT_DIR);
  std::vector<std::string> warnings;
  int sink = 0;
};

TEST_F(PostEffectTest, TheCellsMaterialLeavesThePictureAloneUntilTheValuesChange) {
  Material* asset = engine::Resources::Load<Material>("Materials/BriSatCon");
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->shader, RenderState::kColorAdjustShader);
  PostEffect* fx = AddOnCamera();
  fx->briSatConMaterial = asset;

  // This assertion also runs the effect, which is what puts the component's values on the asset;
  // the reads below depend on it.
  ASSERT_EQ(Passes(), (std::vector<const Material*>{asset}));
  for (const char* name : {"_Brightness", "_Saturation", "_Contrast"})
    EXPECT_EQ(asset->GetFloat(name), 1.0f) << name;

  // Three distinct values, none of them the default 1, so two swapped properties or one left
  // unwritten would show up.
  fx->brightness = 0.5f;
  fx->saturation = 0.0f;
  fx->contrast = 1.25f;
  // Runs the effect again, so that the new values are on the asset before they are read.
  ASSERT_EQ(Passes().size(), 1u);
  EXPECT_EQ(asset->GetFloat("_Brightness"), 0.5f);
  EXPECT_EQ(asset->GetFloat("_Saturation"), 0.0f);
  EXPECT_EQ(asset->GetFloat("_Contrast"), 1.25f);
  EXPECT_TRUE(warnings.empty());

  // Only while enabled; destroying the camera's object takes the pass away.
  fx->SetEnabled(false);
  // The count is read without a frame in between, so disabling has to take effect at once.
  EXPECT_EQ(RenderState::Current().imageEffectCount(), 0);
  fx->SetEnabled(true);
  EXPECT_EQ(RenderState::Current().imageEffectCount(), 1);
  engine::Object::DestroyImmediate(fx->gameObject());
  EXPECT_EQ(RenderState::Current().imageEffectCount(), 0);
}

TEST_F(PostEffectTest, WithoutAMaterialThePictureStaysAndEveryFrameWarns) {
  AddOnCamera();
  for (int frame = 0; frame < 3; ++frame)
    EXPECT_TRUE(Passes().empty());
  // One warning per call, so three calls give three equal messages; a warning given only once
  // would fail here.
  EXPECT_EQ(warnings, (std::vector<std::string>(3, PostEffect::kNoMaterialWarning)));
}

TEST_F(PostEffectTest, OffACameraNothingRuns) {
  PostEffect* fx = AddOnCamera(false);
  // With a material set and a brightness other than 1, the missing camera is the only thing left
  // to keep the list empty.
  fx->briSatConMaterial = engine::Resources::Load<Material>("Materials/BriSatCon");
  fx->brightness = 0.0f;
  EXPECT_TRUE(Passes().empty());
  EXPECT_TRUE(warnings.empty());
}

}  // namespace
