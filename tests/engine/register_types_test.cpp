// The engine's own types are reachable from content files, and UI fades work through tweens.
#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "engine/register_types.h"
#include "engine/tween/tween_alpha.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

namespace engine::testing {
namespace {

// Checks that the engine's components can be found by name and that alpha fades reach both a
// canvas group and an image. The constructor registers the types before each test body runs, so
// the lookups and AddComponent calls find them in place.
class EngineTypesTest : public EngineTest {
 protected:
  EngineTypesTest() { RegisterEngineTypes(); }
};

TEST_F(EngineTypesTest, EveryFacilityRegistersItsComponents) {
  for (const char* name :
       {"Animator", "ParticleSystem", "SkeletonAnimation", "AudioSource", "TweenAnimation",
        "BoxCollider", "MeshCollider", "Camera", "FirstPersonController", "Canvas", "CanvasGroup",
        "Image", "Text", "Button", "Toggle", "Slider", "MeshFilter", "RectTransform"}) {
    EXPECT_NE(TypeRegistry::Global().Find(name), nullptr) << name;
  }
}

TEST_F(EngineTypesTest, CanvasGroupsAndGraphicsFade) {
  GameObject* go = GameObject::Create("panel");
  auto* group = go->AddComponent<CanvasGroup>();
  auto* image = GameObject::Create("img", go->transform())->AddComponent<Image>();
  DOFade(group, 0.0f, 0.5f);
  DOFade(image, 0.25f, 0.5f);
  // Running 0.05 seconds past the end of both fades means their final values can be compared, not
  // something in between.
  rt->StepSeconds(0.55);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  EXPECT_FLOAT_EQ(image->color.a, 0.25f);
}

}  // namespace
}  // namespace engine::testing
