// Placement and hierarchy of transforms; the Euler convention.
#include <gtest/gtest.h>

#include "engine/engine_fixture.h"

namespace engine::testing {
namespace {

class TransformTest : public EngineTest {};

// Compares within 1e-3 to absorb rounding from the trigonometry. A bare EXPECT_TRUE would only
// report false, so the text of the first expression is added to the message.
#define EXPECT_VEC3(a, b) EXPECT_TRUE(ApproxEqual((a), (b), 1e-3f)) << #a

TEST(EulerTest, ConventionTurnsForwardAsTheGameExpects) {
  struct Case {
    Vec3 euler;
    Vec3 forward;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}},    {{0, 180, 0}, {0, 0, -1}}, {{0, 90, 0}, {1, 0, 0}},
      {{0, 270, 0}, {-1, 0, 0}}, {{90, 0, 0}, {0, -1, 0}},  {{-90, 0, 0}, {0, 1, 0}},
  };
  // The table fixes the signs: a quarter turn about Y takes forward from +Z to +X, and a positive
  // quarter turn about X points it down.
  for (const Case& c : cases) {
    EXPECT_VEC3(RotationFromEuler(c.euler) * vec3::forward, c.forward);
  }
  // Z is applied first, then X, then Y.
  const Quat q = RotationFromEuler({30, 40, 50});
  // In a quaternion product the rightmost factor acts first, so this reads Z by 50, then X by 30,
  // then Y by 40.
  const Quat manual =
      RotationFromEuler({0, 40, 0}) * RotationFromEuler({30, 0, 0}) * RotationFromEuler({0, 0, 50});
  EXPECT_TRUE(SameRotation(q, manual));
}

TEST(EulerTest, RoundTripGivesAnglesIn0To360) {
  const Vec3 cases[] = {{0, 0, 0},     {0, 180, 0},   {0, 0, 90},    {10, 20, 30},
                        {-30, -40, 0}, {89, 270, 45}, {300, 10, 200}};
  for (const Vec3& e : cases) {
    const Vec3 back = EulerFromRotation(RotationFromEuler(e));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    // Compares rotations and not angles, because different angle triples can describe one
    // rotation; -30 about X, for example, comes back as 330.
    EXPECT_TRUE(SameRotation(RotationFromEuler(back), RotationFromEuler(e))) << e.x << "," << e.y;
  }
  EXPECT_VEC3(EulerFromRotation(RotationFromEuler({0, -90, 0})), Vec3(0, 270, 0));
  EXPECT_VEC3(EulerFromRotation(RotationFromEuler({-30, 0, 0})), Vec3(330, 0, 0));
  // At the pole the turn goes to y.
  const Vec3 pole = EulerFromRotation(RotationFromEuler({90, 30, 0}));
  // With x at 90 the Y and Z turns share an axis, so the split between them is a matter of choice.
  // The test pins x and the resulting rotation only.
  EXPECT_NEAR(pole.x, 90.0f, 1e-3f);
  EXPECT_TRUE(SameRotation(RotationFromEuler(pole), RotationFromEuler({90, 30, 0})));
}

TEST_F(TransformTest, WorldPlacementComposesParents) {
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c", parent->transform());
  Transform* p = parent->transform();
  Transform* c = child->transform();
  p->SetPosition({1, 2, 3});
  p->SetEulerAngles({0, 90, 0});
  p->SetLocalScale({2, 2, 2});
  c->SetLocalPosition({0, 0, 1});
  // Local (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and moved by (1, 2, 3), which
  // gives (3, 2, 3).
  EXPECT_VEC3(c->position(), Vec3(3, 2, 3));  // forward of the parent is +X, scaled by 2
  EXPECT_VEC3(c->eulerAngles(), Vec3(0, 90, 0));
  EXPECT_VEC3(c->lossyScale(), Vec3(2, 2, 2));
  c->SetPosition({1, 2, 5});
  // The inverse path: the world offset from the parent is (0, 0, 2), turning back by 90 gives (-2,
  // 0, 0), and dividing by the scale gives (-1, 0, 0).
  EXPECT_VEC3(c->localPosition(), Vec3(-1, 0, 0));
  // Moving the parent moves the (cached) child.
  p->SetPosition({0, 0, 0});
  // The local position stays (-1, 0, 0) while the parent moves to the origin. A stale cached world
  // position would still read (1, 2, 5).
  EXPECT_VEC3(c->position(), Vec3(0, 0, 2));
  c->SetEulerAngles({0, 180, 0});
  // World 180 less the parent's 90 leaves 90 as the local angle.
  EXPECT_VEC3(c->localEulerAngles(), Vec3(0, 90, 0));
  EXPECT_VEC3(c->forward(), Vec3(0, 0, -1));
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalPlacement) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  a->transform()->SetPosition({10, 0, 0});
  a->transform()->SetEulerAngles({0, 180, 0});
  b->transform()->SetPosition({1, 1, 1});

  b->transform()->SetParent(a->transform());  // keeps world placement
  EXPECT_VEC3(b->transform()->position(), Vec3(1, 1, 1));
  // The world offset (1, 1, 1) - (10, 0, 0) is (-9, 1, 1); the parent's half turn about Y negates
  // x and z, giving (9, 1, -1).
  EXPECT_VEC3(b->transform()->localPosition(), Vec3(9, 1, -1));
  EXPECT_EQ(a->transform()->childCount(), 1);

  b->transform()->SetParent(nullptr, false);  // keeps local placement
  // Without a parent the kept local values are read as world values.
  EXPECT_VEC3(b->transform()->position(), Vec3(9, 1, -1));
  EXPECT_EQ(a->transform()->childCount(), 0);
  EXPECT_EQ(b->transform()->parent(), nullptr);

  b->transform()->SetParent(a->transform(), false);
  EXPECT_VEC3(b->transform()->position(), Vec3(1, 1, 1));
  // No cycles.
  a->transform()->SetParent(b->transform());
  // b is a child of a at this point, so putting a under b would close a loop. The call leaves a
  // without a parent.
  EXPECT_EQ(a->transform()->parent(), nullptr);
}

TEST_F(TransformTest, ChildrenKeepOrderAndSiblingIndex) {
  GameObject* root = GameObject::Create("root");
  std::vector<GameObject*> kids;
  for (const char* n : {"k0", "k1", "k2", "k3"})
    kids.push_back(GameObject::Create(n, root->transform()));
  Transform* t = root->transform();
  EXPECT_EQ(t->GetChild(2)->gameObject(), kids[2]);
  EXPECT_EQ(kids[3]->transform()->GetSiblingIndex(), 3);
  // The order becomes k3, k0, k1, k2, so k0 moves up to index 1.
  kids[3]->transform()->SetAsFirstSibling();
  EXPECT_EQ(t->GetChild(0)->gameObject(), kids[3]);
  EXPECT_EQ(kids[0]->transform()->GetSiblingIndex(), 1);
  // The index is the final place after the move: the order is now k0, k1, k3, k2.
  kids[3]->transform()->SetSiblingIndex(2);
  EXPECT_EQ(t->GetChild(2)->gameObject(), kids[3]);
  kids[3]->transform()->SetAsLastSibling();
  EXPECT_EQ(t->GetChild(3)->gameObject(), kids[3]);
  // Four children fill indices 0 to 3; an index past the end gives null.
  EXPECT_EQ(t->GetChild(4), nullptr);
  EXPECT_EQ(t->Find("k1"), kids[1]->transform());
}

TEST_F(TransformTest, ReparentingUnderInactiveParentDeactivates) {
  GameObject* off = GameObject::Create("off");
  off->SetActive(false);
  GameObject* go = GameObject::Create("go");
  go->AddComponent<Recorder>();
  // go is never switched off itself. Its new parent's inactive state reaches it through the
  // hierarchy, and OnDisable is sent as part of the reparenting.
  go->transform()->SetParent(off->transform());
  EXPECT_FALSE(go->activeInHierarchy());
  EXPECT_EQ(Events().back(), "go.OnDisable");
}

TEST_F(TransformTest, TranslateAndRotateInBothSpaces) {
  Transform* t = GameObject::Create("t")->transform();
  t->SetEulerAngles({0, 90, 0});
  t->Translate({0, 0, 1});  // own forward is +X
  EXPECT_VEC3(t->position(), Vec3(1, 0, 0));
  // World space ignores the object's own turn, so this step goes along +Z and adds to the first.
  t->Translate({0, 0, 1}, Space::World);
  EXPECT_VEC3(t->position(), Vec3(1, 0, 1));
  // Without a space argument the turn is about the object's own axes, so 90 becomes 180.
  t->Rotate({0, 90, 0});
  EXPECT_VEC3(t->eulerAngles(), Vec3(0, 180, 0));
  t->SetLocalRotation(kIdentityRotation);
  t->Rotate({0, 0, 90}, Space::World);
  // A quarter turn about world Z carries up from +Y to -X.
  EXPECT_VEC3(t->up(), Vec3(-1, 0, 0));
}

}  // namespace
}  // namespace engine::testing
