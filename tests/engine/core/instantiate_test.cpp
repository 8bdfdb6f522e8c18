// Copies of templates and live objects.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/resources.h"
#include "engine/engine_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// Checks what a copy made by Instantiate takes over from its source, be it a loaded template or a
// live object: fields, flags, references and placement. References to objects inside the copied
// tree must point into the copy, while those to objects outside it stay as they are. Each test
// builds or loads a source, copies it and compares the two, mostly without running a frame.
class InstantiateTest : public EngineTest {};

TEST_F(InstantiateTest, TemplateCopyHasComponentsFieldsAndInnerReferences) {
  GameObject* block = Resources::Load<GameObject>("Block");
  ASSERT_NE(block, nullptr);
  GameObject* copy = Instantiate(block);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Block(Clone)");
  EXPECT_FALSE(copy->isTemplate());
  EXPECT_TRUE(copy->activeInHierarchy());
  auto* h = copy->GetComponent<Holder>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->count, 5);
  // References inside the copy follow the copy.
  EXPECT_EQ(h->target->transform()->parent(), copy->transform());
  EXPECT_EQ(h->recorder.get(), copy->GetComponent<Recorder>());
  EXPECT_FALSE(h->target->activeSelf());
  // The match is exact, so loading the template must add no events of its own.
  EXPECT_THAT(Events(), ElementsAre("Block(Clone).Awake", "Block(Clone).OnEnable"));
  EXPECT_TRUE(ApproxEqual(copy->transform()->position(), {0.5f, 0, 0}));
  EXPECT_TRUE(ApproxEqual(copy->transform()->localScale(), {0.5f, 0.5f, 0.5f}));
  // The template itself never runs.
  Frame();
  EXPECT_EQ(block->GetComponent<Recorder>()->updates, 0);
}

TEST_F(InstantiateTest, UnderAParentKeepingWorldOrLocalPlacement) {
  GameObject* block = Resources::Load<GameObject>("Block");
  GameObject* par = GameObject::Create("par");
  par->transform()->SetPosition({10, 0, 0});
  GameObject* local = Instantiate(block, par->transform());
  EXPECT_EQ(local->transform()->parent(), par->transform());
  // The template's own position counts as local to the parent: 10 + 0.5 = 10.5.
  EXPECT_TRUE(ApproxEqual(local->transform()->position(), {10.5f, 0, 0}));
  GameObject* world = Instantiate(block, par->transform(), true);
  // With true the world position is kept instead, which puts the copy at -9.5 relative to the
  // parent.
  EXPECT_TRUE(ApproxEqual(world->transform()->position(), {0.5f, 0, 0}));
  GameObject* placed = Instantiate(block, Vec3(1, 2, 3), RotationFromEuler({0, 90, 0}));
  EXPECT_TRUE(ApproxEqual(placed->transform()->position(), {1, 2, 3}));
  // A yaw of 90 degrees turns forward from +z to +x.
  EXPECT_TRUE(ApproxEqual(placed->transform()->forward(), {1, 0, 0}));
}

TEST_F(InstantiateTest, LiveObjectCopyKeepsOutsideReferencesAndActiveFlag) {
  GameObject* outside = GameObject::Create("outside");
  GameObject* src = GameObject::Create("src");
  auto* h = src->AddComponent<Holder>();
  h->target = outside;
  h->count = 9;
  h->SetEnabled(false);
  GameObject* copy = Instantiate(src);
  auto* ch = copy->GetComponent<Holder>();
  EXPECT_EQ(ch->target.get(), outside);
  EXPECT_EQ(ch->count, 9);
  EXPECT_FALSE(ch->enabled());
  // Switched off only after the first copy, so that the next one has an inactive source.
  src->SetActive(false);
  GameObject* inactive_copy = Instantiate(src);
  EXPECT_FALSE(inactive_copy->activeSelf());
  // Given a component, Instantiate returns the copy's component of that type, not its game object.
  Holder* via_component = Instantiate(h);
  EXPECT_EQ(via_component->count, 9);
  EXPECT_NE(via_component, h);
}

}  // namespace
}  // namespace engine::testing
