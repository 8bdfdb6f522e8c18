// The draw list's gathering with a cache: a frame whose scene structure is unchanged reuses the
// last walk, yet comes out the same as a full walk, whatever changed in the components' fields.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/assets/material.h"
#include "engine/assets/mesh_filter.h"
#include "engine/core/transform.h"
#include "engine/engine_fixture.h"
#include "engine/render/gl/draw_list.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_state.h"

namespace engine::testing {
namespace {

// Gathers the same scene with a cache and without one after each change, and wants equal lists and
// an exact count of the cache's walks. The fixture owns the cache, so what one Gather leaves in it
// is what the next may reuse. The test runs a table of steps on one growing scene: each step
// changes something, gathers, and states whether that had to cost a walk. Batches are compared in
// order, so a list with the same batches shuffled fails too.
void ExpectSameBatches(const std::vector<MeshBatch>& a, const std::vector<MeshBatch>& b,
                       const std::string& what) {
  // A size mismatch returns here, before the loop could index past the end of b. It leaves only
  // this helper: Gather goes on to its other checks.
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].mesh, b[i].mesh) << what;
    EXPECT_EQ(a[i].texture, b[i].texture) << what;
    EXPECT_EQ(a[i].unlit, b[i].unlit) << what;
    EXPECT_EQ(a[i].castShadows, b[i].castShadows) << what;
    ASSERT_EQ(a[i].instances.size(), b[i].instances.size()) << what;
    for (std::size_t k = 0; k < a[i].instances.size(); ++k) {
      // Compares raw bytes, so the floats must match bit for bit, with no tolerance: 0.0 and -0.0
      // would differ.
      EXPECT_EQ(std::memcmp(&a[i].instances[k], &b[i].instances[k], sizeof(InstanceData)), 0)
          << what << ": batch " << i << ", instance " << k;
    }
  }
}

class DrawListCacheTest : public EngineTest {
 protected:
  MeshRenderer* AddShape(PrimitiveType type, Vec3 at, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create("Shape", parent);
    go->transform()->SetPosition(at);
    go->AddComponent<MeshFilter>()->primitive = type;
    return go->AddComponent<MeshRenderer>();
  }

  // Gathers with the cache and without, and wants the same list.
  DrawList Gather(const std::string& what) {
    DrawList cached = CollectDrawList(*rt, &cache);
    const DrawList walked = CollectDrawList(*rt);
    ExpectSameBatches(cached.opaque, walked.opaque, what);
    ExpectSameBatches(cached.transparent, walked.transparent, what);
    EXPECT_EQ(cached.pointLights.size(), walked.pointLights.size()) << what;
    EXPECT_EQ(cached.hasMainLight, walked.hasMainLight) << what;
    EXPECT_EQ(cached.objectCount, walked.objectCount) << what;
    return cached;
  }

  // Kept across Gather calls, since reuse only shows from the second one on.
  DrawListCache cache;
};

TEST_F(DrawListCacheTest, AFrameWalksOnlyWhenTheStructureChangedAndAlwaysMatchesAFullWalk) {
  GameObject* root = GameObject::Create("Room");
  MeshRenderer* cube = AddShape(PrimitiveType::Cube, {0, 0, 2}, root->transform());
  MeshRenderer* ball = AddShape(PrimitiveType::Sphere, {1, 0, 2}, root->transform());
  // A child of the first cube, so the steps that switch that cube off and on reach a nested object
  // as well.
  AddShape(PrimitiveType::Cube, {-1, 0, 2}, cube->transform());
  GameObject* lamp = GameObject::Create("Lamp");
  lamp->AddComponent<Light>();

  Gather("the first frame");
  EXPECT_EQ(cache.walks(), 1);

  struct Step {
    const char* what;
    std::function<void()> change;
    // Whether this step must add a walk to the cache's count.
    bool walks;
  };
  Material red;
  red.color = Color{1, 0, 0, 1};
  Material glass;
  glass.color = Color{1, 1, 1, 0.5f};
  // The order matters: each step starts from the scene the one before left. The ball's object is
  // destroyed last, as no later step may use its pointer.
  const Step steps[] = {
      {"nothing changed", [] {}, false},
      {"a cube moved",
       [&] {
         cube->transform()->SetPosition({0, 1, 2});
       },
       false},
      {"a colour changed",
       [&] {
         ball->color = Color{0, 1, 0, 1};
       },
       false},
      {"a material came and went see-through", [&] { ball->material = &glass; }, false},
      {"a mesh changed",
       [&] { ball->gameObject()->GetComponent<MeshFilter>()->primitive = PrimitiveType::Cube; },
       false},
      {"a light switched to the shadow caster",
       [&] { lamp->GetComponent<Light>()->shadows = true; }, false},
      {"a renderer was disabled", [&] { ball->SetEnabled(false); }, true},
      {"an object was deactivated", [&] { cube->gameObject()->SetActive(false); }, true},
      {"it came back", [&] { cube->gameObject()->SetActive(true); }, true},
      {"an object was made",
       [&] {
         AddShape(PrimitiveType::Capsule, {2, 0, 2});
       },
       true},
      {"one was re-parented", [&] { ball->transform()->SetParent(nullptr); }, true},
      {"the cube is focused",
       [&] { rt->Service<RenderState>().highlighted = Ref<GameObject>(cube->gameObject()); }, true},
      {"a material changed while focused", [&] { cube->material = &red; }, false},
      {"an object was destroyed", [&] { Object::DestroyImmediate(ball->gameObject()); }, true},
  };
  int walks = cache.walks();
  for (const Step& s : steps) {
    s.change();
    Gather(s.what);
    // A running total, so an extra or a missing walk shows at its own step. It starts at 1 from
    // the first frame and the seven structural steps bring it to 8.
    walks += s.walks ? 1 : 0;
    EXPECT_EQ(cache.walks(), walks) << s.what;
  }
  // The cube outlives this function but red does not, so the pointer to it is cleared. The ball,
  // which pointed to glass, is already destroyed.
  cube->material = nullptr;
}

}  // namespace
}  // namespace engine::testing
