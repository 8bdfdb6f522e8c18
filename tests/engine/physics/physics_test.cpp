// Ray casts, capsule sweeps and contacts against box and mesh colliders, and how the world follows
// colliders that are switched off, moved, scaled or resized.
#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/assets/mesh_filter.h"
#include "engine/engine_fixture.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/register_types.h"

namespace engine::testing {
namespace {

// Casts rays and capsules at small scenes and checks what is hit, how far away and with which
// normal. Tests build colliders with Box or MeshObject and query them at once, stepping a frame
// only after Object::Destroy, so a query has to see earlier changes to transforms, sizes, layers
// and enabled states by itself. Box sizes are full edge lengths: a box of size 0.5 at z 2 has its
// near face at 2 - 0.25 = 1.75, and the other expected distances are worked out the same way.
class PhysicsTest : public EngineTest {
 protected:
  PhysicsTest() { engine::RegisterEngineTypes(); }

  static BoxCollider* Box(const std::string& name, const Vec3& pos, const Vec3& size = Vec3(0.5f),
                          Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetPosition(pos);
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    return box;
  }
  // The collider is given no mesh of its own and takes its shape from the MeshFilter on the same
  // object, which is why the filter is added and its primitive chosen here.
  static MeshCollider* MeshObject(const std::string& name, PrimitiveType primitive,
                                  const Vec3& pos) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    go->AddComponent<MeshFilter>()->primitive = primitive;
    return go->AddComponent<MeshCollider>();
  }
  // Name of what a ray hits, or "" for nothing.
  static std::string HitName(const Vec3& origin, const Vec3& dir, float reach = 100.0f,
                             std::uint32_t mask = Physics::AllLayers) {
    // The hit is read only when the ray reports one. An object with an empty name would look like
    // a miss, so test objects need names.
    RaycastHit hit;
    return Physics::Raycast(origin, dir, reach, hit, mask) ? hit.gameObject()->name() : "";
  }
};

TEST_F(PhysicsTest, RayHitsTheNearestColliderThatIsOnAndActive) {
  BoxCollider* a = Box("A", {0, 0, 2});
  BoxCollider* b = Box("B", {0, 0, 3});
  Box("C", {0, 0, 4});

  RaycastHit hit;
  // The direction has length 3 to show that distance is in world units: 2 - 0.25 = 1.75, where
  // counting in multiples of the direction would give about 0.58.
  ASSERT_TRUE(Physics::Raycast(vec3::zero, vec3::forward * 3.0f, 10.0f, hit));
  EXPECT_EQ(hit.collider, a);
  EXPECT_EQ(hit.gameObject(), a->gameObject());
  EXPECT_NEAR(hit.distance, 1.75f, 1e-5f);
  EXPECT_TRUE(ApproxEqual(hit.point, {0, 0, 1.75f}));
  EXPECT_TRUE(ApproxEqual(hit.normal, vec3::back));

  a->gameObject()->SetActive(false);  // a dug block
  EXPECT_EQ(HitName(vec3::zero, vec3::forward), "B");
  b->SetEnabled(false);
  EXPECT_EQ(HitName(vec3::zero, vec3::forward), "C");
  EXPECT_FALSE(b->inWorld());
  a->gameObject()->SetActive(true);
  b->SetEnabled(true);
  EXPECT_EQ(HitName(vec3::zero, vec3::forward), "A");
  // Back to three bodies: switching colliders off and on again has neither lost one nor added one
  // twice.
  EXPECT_EQ(PhysicsWorld::Current().bodyCount(), 3);

  Object::Destroy(a->gameObject());
  // Unlike switching off, destroying is given a frame to take effect before the ray and the body
  // count are checked.
  Frame();
  EXPECT_EQ(HitName(vec3::zero, vec3::forward), "B");
  EXPECT_EQ(PhysicsWorld::Current().bodyCount(), 2);
}

TEST_F(PhysicsTest, CopiesOfATemplateCollideButTheTemplateDoesNot) {
  auto block = GameObject::CreateDetached("Block");
  block->AddComponent<BoxCollider>()->size = Vec3(0.5f);
  GameObject* copy = Instantiate(block.get(), {0, 0, 2}, kIdentityRotation);
  RaycastHit hit;
  // The ray starts at z -1, so a template colliding at the origin would be hit first, at 1 - 0.25
  // = 0.75. The copy lies at 1 + 2 - 0.25 = 2.75.
  ASSERT_TRUE(Physics::Raycast({0, 0, -1}, vec3::forward, 10.0f, hit));
  EXPECT_EQ(hit.gameObject(), copy);
  EXPECT_NEAR(hit.distance, 2.75f, 1e-5f);  // the copied size
  EXPECT_EQ(PhysicsWorld::Current().bodyCount(), 1);
}

TEST_F(PhysicsTest, RaysThatHitNothing) {
  Box("A", {0, 0, 2});
  struct Case {
    const char* what;
    Vec3 dir;
    float reach;
  };
  // A reach of 1.7 ends just short of the near face at 1.75. The diagonal ray is already at x 1.75
  // when it gets to that depth, far outside the half width of 0.25. A zero direction must count as
  // a miss rather than produce a hit from a failed normalization.
  const Case cases[] = {
      {"too short", vec3::forward, 1.7f},
      {"pointing away", vec3::back, 100.0f},
      {"passing beside", glm::normalize(Vec3(1, 0, 1)), 100.0f},
      {"no direction", vec3::zero, 100.0f},
      {"no reach", vec3::forward, 0.0f},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HitName(vec3::zero, c.dir, c.reach), "") << c.what;
  // The same box is hit once the reach is unlimited, so the misses above are not due to a box that
  // was never there.
  EXPECT_EQ(HitName(vec3::zero, vec3::forward, Physics::Infinity), "A");
}

TEST_F(PhysicsTest, RayStartingInsideAColliderPassesThroughIt) {
  Box("Shell", vec3::zero, Vec3(2.0f));
  Box("Far", {0, 0, 3});
  EXPECT_EQ(HitName(vec3::zero, vec3::forward), "Far");
  EXPECT_EQ(HitName(vec3::zero, vec3::back), "");
  // From outside the same box is hit on its face.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, -5}, vec3::forward, 10.0f, hit));
  EXPECT_EQ(hit.gameObject()->name(), "Shell");
  // Size 2 puts the near face at z -1, which is 4 away from the start at z -5.
  EXPECT_NEAR(hit.distance, 4.0f, 1e-5f);
}

TEST_F(PhysicsTest, BoxesFollowRotationScaleCentreAndSize) {
  BoxCollider* box = Box("Box", {0, 0, 5}, Vec3(1.0f));
  Transform* t = box->transform();
  struct Case {
    const char* what;
    std::function<void()> apply;
    float distance;  // of a ray along +Z from (x, 0, 0)
    Vec3 normal;
    float x = 0.0f;
  };
  // Half the diagonal of a unit square, about 0.7071: how far a vertical edge of the box lies from
  // its centre.
  const float diag = std::sqrt(2.0f) * 0.5f;
  const Case cases[] = {
      {"plain", [] {}, 4.5f, vec3::back},
      {"turned 45 degrees, just left of the front edge",
       [&] {
         // The front edge now lies at z 5 - 0.7071 = 4.2929. At x -0.1 the slanted face is 0.1
         // further back, which gives 4.3929. Aiming beside the edge also keeps the normal clear,
         // as two faces meet on the edge itself.
         t->SetEulerAngles({0, 45, 0});
       },
       5.0f - diag + 0.1f, glm::normalize(Vec3(-1, 0, -1)), -0.1f},
      {"scaled 2 along z",
       [&] {
         t->SetLocalScale({1, 1, 2});
       },
       4.0f, vec3::back},
      {"centre moved back 1",
       [&] {
         box->center = {0, 0, -1};
       },
       3.5f, vec3::back},
      {"size 3 deep",
       [&] {
         // Half of 3 is 1.5, so the near face comes forward to 5 - 1.5 = 3.5.
         box->size = {1, 1, 3};
       },
       3.5f, vec3::back},
  };
  for (const Case& c : cases) {
    // The cases share one box, so each starts by undoing what the previous one changed; otherwise
    // their effects would add up.
    t->SetEulerAngles(vec3::zero);
    t->SetLocalScale(vec3::one);
    box->center = vec3::zero;
    box->size = vec3::one;
    c.apply();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({c.x, 0, 0}, vec3::forward, 10.0f, hit)) << c.what;
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.what;
    EXPECT_TRUE(ApproxEqual(hit.normal, c.normal)) << c.what;
  }
}

TEST_F(PhysicsTest, MovingAColliderMovesItsHitsAtOnce) {
  GameObject* par = GameObject::Create("BlockPar");
  BoxCollider* box = Box("Block", {0, 0, 2}, Vec3(0.5f), par->transform());
  // Querying before the move puts the box into play at its old place, so a position that is not
  // refreshed afterwards would show up as a wrong hit.
  EXPECT_EQ(HitName(vec3::zero, vec3::forward), "Block");
  box->transform()->SetPosition({3, 0, 2});  // no frame in between
  EXPECT_EQ(HitName(vec3::zero, vec3::forward), "");
  EXPECT_EQ(HitName({3, 0, 0}, vec3::forward), "Block");
  par->transform()->SetPosition({-3, 0, 0});  // the parent carries it back
  EXPECT_EQ(HitName(vec3::zero, vec3::forward), "Block");
  par->transform()->SetLocalScale(Vec3(4.0f));  // parent scale grows it: half extent 1
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({9, 0, -10}, vec3::forward, 100.0f, hit));  // at x -3 + 4 * 3
  EXPECT_NEAR(hit.point.z, 8.0f - 1.0f, 1e-4f);  // centre at z 4 * 2, half extent 4 * 0.25
}

TEST_F(PhysicsTest, MeshCollidersAreHitOnTheirFrontFaces) {
  MeshCollider* plane = MeshObject("Floor", PrimitiveType::Plane, {0, -1, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({1, 2, 1}, vec3::down, 10.0f, hit));
  EXPECT_EQ(hit.collider, plane);
  EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
  EXPECT_TRUE(ApproxEqual(hit.normal, vec3::up));
  EXPECT_FALSE(Physics::Raycast({1, -3, 1}, vec3::up, 10.0f, hit));   // from underneath
  EXPECT_FALSE(Physics::Raycast({6, 2, 0}, vec3::down, 10.0f, hit));  // beside its 10 x 10

  MeshCollider* cube = MeshObject("Crate", PrimitiveType::Cube, {0, 1, 4});
  cube->transform()->SetLocalScale(Vec3(2.0f));
  // A cube of edge 1 scaled by 2 reaches from z 3 to z 5, so the ray from z 0 travels 3.
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, vec3::forward, 10.0f, hit));
  EXPECT_EQ(hit.collider, cube);
  EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
  EXPECT_TRUE(ApproxEqual(hit.normal, vec3::back));
  // From inside the closed mesh every face is seen from behind.
  ASSERT_TRUE(Physics::Raycast({0, 1, 4}, vec3::down, 10.0f, hit));
  // The ray leaves the crate through its underside at y 0 and goes on to the floor plane at y -1.
  EXPECT_EQ(hit.collider, plane);

  // The rug: a mesh collider and a box collider on one object, one on at a time.
  GameObject* rug = GameObject::Create("Rug");
  rug->AddComponent<MeshFilter>()->primitive = PrimitiveType::Quad;  // faces -Z
  rug->transform()->SetPosition({0, -0.5f, -3});
  auto* flat = rug->AddComponent<MeshCollider>();
  auto* rolled = rug->AddComponent<BoxCollider>();
  rolled->size = {0.2f, 0.2f, 0.2f};
  rolled->SetEnabled(false);
  // x 0.4 is on the quad but outside the rolled box, whose half width is 0.1, so this ray tells
  // which of the two colliders is on.
  ASSERT_TRUE(Physics::Raycast({0.4f, -0.5f, -5}, vec3::forward, 10.0f, hit));
  EXPECT_EQ(hit.collider, flat);
  flat->SetEnabled(false);
  rolled->SetEnabled(true);
  EXPECT_FALSE(Physics::Raycast({0.4f, -0.5f, -5}, vec3::forward, 10.0f, hit));
  ASSERT_TRUE(Physics::Raycast({0, -0.5f, -5}, vec3::forward, 10.0f, hit));
  EXPECT_EQ(hit.collider, rolled);
}

TEST_F(PhysicsTest, MeshColliderWithoutAMeshTakesNoHits) {
  GameObject* go = GameObject::Create("Bare");
  go->transform()->SetPosition({0, 0, 2});
  auto* mc = go->AddComponent<MeshCollider>();
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(vec3::zero, vec3::forward, 10.0f, hit));
  // The cast only fits the type of the member; the primitive mesh is const and must not be changed
  // through this pointer. Setting it after the first query also shows that a mesh given late is
  // picked up.
  mc->sharedMesh = const_cast<Mesh*>(Mesh::Primitive(PrimitiveType::Cube));
  ASSERT_TRUE(Physics::Raycast(vec3::zero, vec3::forward, 10.0f, hit));
  EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
}

TEST_F(PhysicsTest, LayerMaskChoosesWhatRaysSee) {
  BoxCollider* near = Box("Near", {0, 0, 2});
  near->gameObject()->SetLayer(8);
  Box("Far", {0, 0, 4});
  EXPECT_EQ(HitName(vec3::zero, vec3::forward, 10.0f), "Near");
  EXPECT_EQ(HitName(vec3::zero, vec3::forward, 10.0f, ~Physics::LayerBit(8)), "Far");
  EXPECT_EQ(HitName(vec3::zero, vec3::forward, 10.0f, Physics::LayerBit(8)), "Near");
  // This ray starts beyond Near and has only Far ahead, which is not on layer 8.
  EXPECT_EQ(HitName({0, 0, 3}, vec3::forward, 10.0f, Physics::LayerBit(8)), "");
  EXPECT_EQ(HitName(vec3::zero, vec3::forward, 10.0f, 0u), "");
}

TEST_F(PhysicsTest, RaycastAllListsEveryHitNearestFirst) {
  // The boxes are created out of order so that the result has to be sorted by distance and cannot
  // just follow creation order.
  Box("C", {0, 0, 4});
  Box("A", {0, 0, 2});
  Box("B", {0, 0, 3});
  Box("Aside", {2, 0, 3});
  // 3.8 is just past the near face of C at 3.75, so a box counts as soon as the ray enters it,
  // even if its far side at 4.25 is out of reach.
  const auto hits = Physics::RaycastAll(vec3::zero, vec3::forward, 3.8f);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].gameObject()->name(), "A");
  EXPECT_EQ(hits[1].gameObject()->name(), "B");
  EXPECT_EQ(hits[2].gameObject()->name(), "C");
  EXPECT_NEAR(hits[2].distance, 3.75f, 1e-5f);
}

TEST_F(PhysicsTest, CapsuleSweepsStopAtWallsAndIgnoreWhatTheyLeave) {
  Box("Wall", {0, 1, 3}, {4, 2, 0.5f});
  BoxCollider* floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  // The points are the centres of the capsule's round ends. With radius 0.3 its lowest point is at
  // 0.3 - 0.3 = 0, the height of the floor's top at -0.5 + 0.5.
  const Vec3 bottom(0, 0.3f, 0), top(0, 1.5f, 0);  // resting on the floor
  RaycastHit hit;
  ASSERT_TRUE(Physics::CapsuleCast(bottom, top, 0.3f, vec3::forward, hit, 10.0f));
  EXPECT_EQ(hit.gameObject()->name(), "Wall");
  // The capsule's front starts at z 0.3 and the wall's face is at 3 - 0.25 = 2.75, which leaves
  // 2.45 to travel.
  EXPECT_NEAR(hit.distance, 3.0f - 0.25f - 0.3f, 0.01f);
  EXPECT_LT(hit.normal.z, -0.99f);  // facing the capsule
  // The floor it touches does not stop it sliding along or lifting off, but does stop it sinking.
  EXPECT_FALSE(Physics::CapsuleCast(bottom, top, 0.3f, vec3::left, hit, 1.0f));
  EXPECT_FALSE(Physics::CapsuleCast(bottom, top, 0.3f, vec3::up, hit, 0.4f));
  ASSERT_TRUE(Physics::CapsuleCast(bottom + vec3::up * 0.5f, top + vec3::up * 0.5f, 0.3f,
                                   vec3::down, hit, 1.0f));
  EXPECT_NEAR(hit.distance, 0.5f, 0.01f);
  // The same downward sweep, now told to ignore the floor, finds nothing else to stop it.
  EXPECT_FALSE(Physics::CapsuleCast(bottom + vec3::up * 0.5f, top + vec3::up * 0.5f, 0.3f,
                                    vec3::down, hit, 1.0f, Physics::AllLayers, floor));

  // Sunk 0.1 into the floor: one contact, pointing out of it.
  std::vector<CapsuleContact> contacts;
  ASSERT_EQ(
      Physics::CapsuleContacts(bottom - vec3::up * 0.1f, top - vec3::up * 0.1f, 0.3f, contacts), 1);
  EXPECT_EQ(contacts[0].collider, floor);
  EXPECT_NEAR(contacts[0].depth, 0.1f, 0.01f);
  EXPECT_GT(contacts[0].normal.y, 0.99f);
  contacts.clear();
  // A gap of 0.05 is not a contact; being near a collider does not count.
  EXPECT_EQ(
      Physics::CapsuleContacts(bottom + vec3::up * 0.05f, top + vec3::up * 0.05f, 0.3f, contacts),
      0);
}

}  // namespace
}  // namespace engine::testing
