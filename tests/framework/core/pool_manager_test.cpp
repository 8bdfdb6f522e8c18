// The object pool: warm-up, reuse in last-in-first-out order, exact names, placement and
// activation, stacks made on demand, dead entries, misuse.
#include "framework/core/pool_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/type_registry.h"

namespace {

using engine::ApproxEqual;
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vec3;

// Counts its lifecycle steps, so reuse (no new Awake) shows apart from a new copy.
class PoolCounter : public engine::Behaviour {
 public:
  // Stays at 1 for the whole life of an object; a new copy starts its own count.
  int awakes = 0;
  // Goes up with each activation: warmed up and then fetched once gives 2.
  int enables = 0;
  int disables = 0;

 protected:
  void Awake() override { ++awakes; }
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
};

// Gives each test a running engine, an active template named "Tip" at (1, 2, 3) and two scene
// parents to move objects between.
class PoolManagerTest : public ::testing::Test {
 protected:
  // The runtime's member initializer has already run when this body starts, so scene objects can
  // be made here.
  PoolManagerTest() {
    engine::TypeRegistry::Global().Register<PoolCounter>("PoolCounter");
    // The pool is static and may still hold entries from an earlier test.
    PoolManager::ClearAllForTests();
    tpl = GameObject::CreateDetached("Tip");
    tpl->transform()->SetPosition({1, 2, 3});
    tpl->AddComponent<PoolCounter>();
    // Moved and turned, so keeping the world placement differs from keeping the local one.
    holder = MakeParent("Holder", {10, 0, 0}, 90);
    canvas = MakeParent("Canvas", {0, 5, 0}, 180);
  }
  // Lets go in order of dependence: pool entries, then the template, then the runtime in which
  // they lived.
  ~PoolManagerTest() override {
    PoolManager::ClearAllForTests();
    tpl.reset();
    rt.reset();
  }

  // The scene keeps the object; the returned transform is only borrowed.
  static Transform* MakeParent(const char* name, const Vec3& position, float yaw) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    go->transform()->SetEulerAngles({0, yaw, 0});
    return go->transform();
  }

  // Copies the children into tracked references, so a test can still ask whether one is alive
  // after it was moved or destroyed.
  static std::vector<Ref<GameObject>> ChildrenOf(const Transform* t) {
    std::vector<Ref<GameObject>> out;
    for (const auto& child : t->children())
      out.emplace_back(child.get());
    return out;
  }

  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(BURROW_TEST_FIXTURES);
  // Detached from the scene, so the fixture has to own it.
  std::unique_ptr<GameObject> tpl;
  Transform* holder = nullptr;
  Transform* canvas = nullptr;
};

TEST_F(PoolManagerTest, PrePoolTenThenElevenGetsReusesTenThenMakesOne) {
  PoolManager::PrePool(tpl.get(), holder, 10);
  EXPECT_EQ(PoolManager::Count("Tip"), 10);
  // Taken before the first fetch, because GetNode moves the objects away from the holder.
  const std::vector<Ref<GameObject>> warm = ChildrenOf(holder);
  ASSERT_EQ(warm.size(), 10u);
  for (const Ref<GameObject>& go : warm) {
    EXPECT_EQ(go->name(), "Tip");
    EXPECT_FALSE(go->activeSelf());
    // Made active and awake first, then put to sleep; placed where the template is.
    const auto* counter = go->GetComponent<PoolCounter>();
    EXPECT_EQ(counter->awakes, 1);
    EXPECT_EQ(counter->disables, 1);
    // The world position is kept under a moved and turned parent; a kept local position would be
    // shifted by the holder's (10, 0, 0).
    EXPECT_TRUE(ApproxEqual(go->transform()->position(), {1, 2, 3}));
  }

  std::vector<GameObject*> got;
  for (int i = 0; i < 11; ++i)
    got.push_back(PoolManager::GetNode(tpl.get(), canvas));
  for (int i = 0; i < 10; ++i) {
    // got[0] is warm[9] and got[9] is warm[0]; the eleventh fetch has no counterpart.
    EXPECT_EQ(got[static_cast<std::size_t>(i)], warm[static_cast<std::size_t>(9 - i)].get())
        << "last in, first out";
  }
  EXPECT_EQ(got[0]->GetComponent<PoolCounter>()->awakes, 1);  // woken again, not remade
  EXPECT_EQ(got[0]->GetComponent<PoolCounter>()->enables, 2);
  for (GameObject* go : got) {
    EXPECT_EQ(go->name(), "Tip");
    EXPECT_TRUE(go->activeInHierarchy());
    EXPECT_EQ(go->transform()->parent(), canvas);
  }
  EXPECT_EQ(got[10]->GetComponent<PoolCounter>()->awakes, 1);
  for (const Ref<GameObject>& go : warm)
    EXPECT_NE(got[10], go.get());
  // Zero, not -1: the stack stays after its last object is taken.
  EXPECT_EQ(PoolManager::Count("Tip"), 0);
  EXPECT_EQ(holder->childCount(), 0);
}

TEST_F(PoolManagerTest, GetNodeForANewNameMakesTheStackThatPutNodeFillsLater) {
  // -1 means there is no stack under this name; 0 means there is one and it is empty.
  EXPECT_EQ(PoolManager::Count("Tip"), -1);
  GameObject* go = PoolManager::GetNode(tpl.get(), canvas);
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(PoolManager::Count("Tip"), 0);
  EXPECT_EQ(go->name(), "Tip");
  EXPECT_TRUE(go->activeInHierarchy());
  EXPECT_EQ(go->transform()->parent(), canvas);
  EXPECT_TRUE(ApproxEqual(go->transform()->position(), {1, 2, 3}));

  PoolManager::PutNode(go);
  EXPECT_EQ(PoolManager::Count("Tip"), 1);
  EXPECT_FALSE(go->activeSelf());
  EXPECT_EQ(go->transform()->parent(), canvas);  // put back where it was
  // The template matters only for its name here: the stack has an object, so that one is moved
  // under the new parent and no copy is made.
  EXPECT_EQ(PoolManager::GetNode(tpl.get(), holder), go);
}

TEST_F(PoolManagerTest, PutNodeOfAnUnknownNameMakesAStack) {
  GameObject* loose = GameObject::Create("Loose", holder);
  // The stack is chosen by the object's own name.
  PoolManager::PutNode(loose);
  EXPECT_EQ(PoolManager::Count("Loose"), 1);
  EXPECT_FALSE(loose->activeSelf());

  // By name: the same object, active again, parent and placement untouched.
  loose->transform()->SetPosition({4, 4, 4});
  EXPECT_EQ(PoolManager::GetNode("Loose"), loose);
  EXPECT_TRUE(loose->activeInHierarchy());
  EXPECT_EQ(loose->transform()->parent(), holder);
  EXPECT_TRUE(ApproxEqual(loose->transform()->position(), {4, 4, 4}));
  EXPECT_EQ(PoolManager::Count("Loose"), 0);
}

TEST_F(PoolManagerTest, GetNodeByNameMakesNothing) {
  PoolManager::GetNode(tpl.get(), canvas);  // "Tip" now has an empty stack
  // Counted before and after, both at the scene root and under the canvas, so a stray copy would
  // show wherever it was put.
  const std::size_t roots = rt->scenes().GetActiveScene()->GetRootGameObjects().size();
  const int children = canvas->childCount();
  struct Case {
    const char* name;
    int countAfter;
  };
  // A failed fetch by name must not make a stack: "Missing" stays at -1 and "Tip" at 0.
  for (const Case& c : {Case{"Missing", -1}, Case{"Tip", 0}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PoolManager::GetNode(c.name), nullptr);
    EXPECT_EQ(PoolManager::Count(c.name), c.countAfter);
  }
  EXPECT_EQ(rt->scenes().GetActiveScene()->GetRootGameObjects().size(), roots);
  EXPECT_EQ(canvas->childCount(), children);
}

TEST_F(PoolManagerTest, PrePoolReplacesTheStackAndLeavesTheOldObjectsInTheScene) {
  PoolManager::PrePool(tpl.get(), holder, 3);
  const std::vector<Ref<GameObject>> old = ChildrenOf(holder);
  PoolManager::PrePool(tpl.get(), canvas, 2);
  EXPECT_EQ(PoolManager::Count("Tip"), 2);
  for (const Ref<GameObject>& go : old) {
    EXPECT_TRUE(go.alive());
    EXPECT_EQ(go->transform()->parent(), holder);
  }
  // Only the new ones come back, then a new copy; the forgotten ones never do.
  for (int i = 0; i < 3; ++i) {
    // The first two fetches empty the new stack and the third makes a copy.
    GameObject* go = PoolManager::GetNode(tpl.get(), canvas);
    for (const Ref<GameObject>& o : old)
      EXPECT_NE(go, o.get());
  }

  // Zero or fewer: an empty stack, still replacing.
  for (int n : {0, -4}) {
    // One object first, so the count of 0 proves a replacement; an ignored call would leave 1.
    PoolManager::PrePool(tpl.get(), holder, 1);
    PoolManager::PrePool(tpl.get(), holder, n);
    EXPECT_EQ(PoolManager::Count("Tip"), 0) << n;
  }
}

TEST_F(PoolManagerTest, AReusedObjectKeepsItsPlacementANewCopyStartsAtTheTemplates) {
  GameObject* go = PoolManager::GetNode(tpl.get(), holder);
  go->transform()->SetPosition({7, 8, 9});
  go->transform()->SetEulerAngles({0, 45, 0});
  PoolManager::PutNode(go);

  // Moving from the holder to the canvas, which is turned and placed differently, must not change
  // the world placement.
  ASSERT_EQ(PoolManager::GetNode(tpl.get(), canvas), go);
  EXPECT_EQ(go->transform()->parent(), canvas);
  EXPECT_TRUE(ApproxEqual(go->transform()->position(), {7, 8, 9}));
  EXPECT_TRUE(ApproxEqual(go->transform()->eulerAngles(), {0, 45, 0}));

  // The only pooled object is out, so this fetch has to copy the template.
  GameObject* fresh = PoolManager::GetNode(tpl.get(), canvas);
  ASSERT_NE(fresh, go);
  EXPECT_TRUE(ApproxEqual(fresh->transform()->position(), {1, 2, 3}));
  EXPECT_TRUE(ApproxEqual(fresh->transform()->eulerAngles(), {0, 0, 0}));
}

TEST_F(PoolManagerTest, ObjectsDestroyedBehindThePoolAreDroppedNotHandedOut) {
  PoolManager::PrePool(tpl.get(), holder, 3);
  const std::vector<Ref<GameObject>> warm = ChildrenOf(holder);
  engine::Object::DestroyImmediate(warm[2].get());  // the top one: gone
  // Destroy is deferred, so this object is still alive when the pool meets it; being marked for
  // destruction must be enough to skip it.
  engine::Object::Destroy(warm[1].get());           // next: gone at the end of this frame
  EXPECT_EQ(PoolManager::Count("Tip"), 3);          // not noticed until they come up

  // One fetch discards warm[2] and warm[1] and returns warm[0], so the count falls from 3 to 0.
  EXPECT_EQ(PoolManager::GetNode("Tip"), warm[0].get());
  EXPECT_EQ(PoolManager::Count("Tip"), 0);

  // The same for a scene that unloads under a full stack: a fresh copy, never a dead one.
  PoolManager::PutNode(warm[0].get());
  // Fetching by name left warm[0] under the holder, so it dies with its parent while in the pool.
  engine::Object::DestroyImmediate(holder->gameObject());
  EXPECT_EQ(PoolManager::GetNode("Tip"), nullptr);
  // Puts one new copy back under the canvas, so that destroying the canvas leaves a dead entry for
  // the next fetch to skip.
  PoolManager::PutNode(PoolManager::GetNode(tpl.get(), canvas));
  engine::Object::DestroyImmediate(canvas->gameObject());
  // A null parent is allowed and puts the copy at the root of the scene.
  GameObject* go = PoolManager::GetNode(tpl.get(), nullptr);
  ASSERT_NE(go, nullptr);
  EXPECT_TRUE(go->activeInHierarchy());
  EXPECT_EQ(go->transform()->parent(), nullptr);
}

TEST_F(PoolManagerTest, MisuseFailsLoudlyAndChangesNothing) {
  // A null template throws, while PutNode only logs and returns.
  EXPECT_THROW(PoolManager::PrePool(nullptr, holder, 3), std::invalid_argument);
  EXPECT_THROW(PoolManager::GetNode(nullptr, holder), std::invalid_argument);

  engine::LogCapture log;
  PoolManager::PutNode(nullptr);
  PoolManager::PutNode(tpl.get());  // the template itself is no scene object
  EXPECT_EQ(log.Count("PoolManager::PutNode"), 2);
  // The refused template must not have made a stack under its name, nor been put to sleep.
  EXPECT_EQ(PoolManager::Count("Tip"), -1);
  EXPECT_TRUE(tpl->activeSelf());
}

}  // namespace
