// Lifecycle order, activation and destruction through the hierarchy, handles, look-ups.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/engine_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// Recorder components write each lifecycle step into the list behind Events() as "name.Step", and
// the tests compare that list with an exact order after building objects, switching them on or off
// and running Frame(). The list keeps growing within a test, so one that cares about a later stage
// clears it first, while others compare the whole history. Ref handles are used wherever a test
// must ask about an object that may already be gone.
class ObjectModelTest : public EngineTest {
 protected:
  // On an active object the component has already had Awake and OnEnable when this returns, so
  // both events are in the list before the first Frame().
  Recorder* Make(const std::string& name, Transform* parent = nullptr) {
    return GameObject::Create(name, parent)->AddComponent<Recorder>();
  }
};

TEST_F(ObjectModelTest, LifecycleRunsInOrderAcrossFrames) {
  Make("a");
  EXPECT_THAT(Events(), ElementsAre("a.Awake", "a.OnEnable"));  // at once
  Events().clear();
  Frame();
  EXPECT_THAT(Events(), ElementsAre("a.Start", "a.Update", "a.LateUpdate"));
  Events().clear();
  Frame();
  EXPECT_THAT(Events(), ElementsAre("a.Update", "a.LateUpdate"));
}

TEST_F(ObjectModelTest, InactiveObjectWaitsForFirstActivationToAwake) {
  GameObject* go = GameObject::Create("a");
  // The object has to be off before the component is added, because on an active one AddComponent
  // would run Awake at once. The later off and on pair shows that OnEnable repeats, Awake does
  // not, and Start still waits for a frame.
  go->SetActive(false);
  go->AddComponent<Recorder>();
  Frame();
  EXPECT_TRUE(Events().empty());
  go->SetActive(true);
  EXPECT_THAT(Events(), ElementsAre("a.Awake", "a.OnEnable"));
  go->SetActive(false);
  go->SetActive(true);
  Frame();
  EXPECT_THAT(Events(), ElementsAre("a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable", "a.Start",
                                    "a.Update", "a.LateUpdate"));
}

TEST_F(ObjectModelTest, DisabledBehaviourAwakesButDoesNotEnableOrStart) {
  GameObject* go = GameObject::Create("a");
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>();
  // Awake depends on the object alone, while OnEnable and Start also need the behaviour's own
  // flag. Clearing the flag before activation therefore leaves only Awake in the list.
  r->SetEnabled(false);
  go->SetActive(true);
  Frame();
  EXPECT_THAT(Events(), ElementsAre("a.Awake"));
  r->SetEnabled(true);
  Frame();
  EXPECT_THAT(Events(),
              ElementsAre("a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"));
}

// An object counts as active only if it and its ancestors are all switched on. The two root and
// child switches in the middle leave the grandchild inactive throughout, so they add no events:
// the list holds one disable from the first switch and one enable from the last.
TEST_F(ObjectModelTest, ActivationPropagatesThroughHierarchy) {
  GameObject* root = GameObject::Create("root");
  GameObject* child = GameObject::Create("child", root->transform());
  GameObject* grandchild = GameObject::Create("grandchild", child->transform());
  auto* rc = grandchild->AddComponent<Recorder>();
  child->SetActive(false);
  EXPECT_FALSE(grandchild->activeInHierarchy());
  EXPECT_TRUE(grandchild->activeSelf());
  EXPECT_FALSE(rc->isActiveAndEnabled());
  root->SetActive(false);
  child->SetActive(true);  // still under an inactive root
  EXPECT_FALSE(grandchild->activeInHierarchy());
  root->SetActive(true);
  EXPECT_TRUE(grandchild->activeInHierarchy());
  EXPECT_THAT(Events(), ElementsAre("grandchild.Awake", "grandchild.OnEnable",
                                    "grandchild.OnDisable", "grandchild.OnEnable"));
}

TEST_F(ObjectModelTest, DeferredDestroyRunsDisableThenDestroyAtEndOfFrame) {
  Recorder* parent = Make("p");
  Make("c", parent->transform());
  Frame();
  Events().clear();
  // The raw pointers dangle once the frame has ended, so the later checks go through the handle,
  // which reads as null from then on.
  Ref<GameObject> handle(parent->gameObject());
  Object::Destroy(parent->gameObject());
  EXPECT_TRUE(handle.alive());  // still there until the frame ends
  Frame();
  EXPECT_FALSE(handle.alive());
  EXPECT_EQ(handle.get(), nullptr);
  EXPECT_TRUE(handle == nullptr);
  // The frame's steps still ran for the doomed objects; then everything was disabled first.
  EXPECT_THAT(Events(), ElementsAre("p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate",
                                    "p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"));
}

TEST_F(ObjectModelTest, DestroyWithDelayWaitsInGameTime) {
  Recorder* r = Make("a");
  Ref<GameObject> handle(r->gameObject());
  Object::Destroy(r->gameObject(), 0.5f);
  rt->StepSeconds(0.45);
  EXPECT_TRUE(handle.alive());
  rt->StepSeconds(0.1);
  EXPECT_FALSE(handle.alive());
}

TEST_F(ObjectModelTest, DestroyImmediateAndComponentDestroy) {
  Recorder* r = Make("a");
  Ref<Recorder> comp(r);
  // Fetched before the component is destroyed, since r must not be used afterwards. The object
  // itself survives the loss of its component.
  GameObject* go = r->gameObject();
  Object::DestroyImmediate(r);
  EXPECT_FALSE(comp.alive());
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  EXPECT_THAT(Events(), ElementsAre("a.Awake", "a.OnEnable", "a.OnDisable", "a.OnDestroy"));
  Ref<GameObject> h(go);
  Object::DestroyImmediate(go);
  EXPECT_FALSE(h.alive());
  // Going through a dead handle throws instead of reaching freed memory. The cast only discards
  // the unused result.
  EXPECT_THROW((void)h->name(), MissingReferenceError);
}

// OnDestroy is paired with Awake: a component whose object was never active had no Awake, so its
// destruction is silent.
TEST_F(ObjectModelTest, NeverAwokenComponentGetsNoDestroyStep) {
  GameObject* go = GameObject::Create("a");
  go->SetActive(false);
  go->AddComponent<Recorder>();
  Object::DestroyImmediate(go);
  EXPECT_TRUE(Events().empty());
}

// Three disabled frames give neither Start nor Update. After enabling, two frames give two
// updates, so Start and the first Update share a frame.
TEST_F(ObjectModelTest, UpdateStopsWhileDisabledAndStartWaitsForEnable) {
  Recorder* r = Make("a");
  r->SetEnabled(false);
  Frame(3);
  EXPECT_EQ(r->updates, 0);
  EXPECT_FALSE(r->started());
  r->SetEnabled(true);
  Frame(2);
  EXPECT_EQ(r->updates, 2);
}

TEST_F(ObjectModelTest, ComponentAddedDuringUpdateStartsNextFrame) {
  struct Spawner : Behaviour {
    void Update() override {
      // Update runs in the second Frame() too. Without this flag another "late" would be created
      // there, and its Awake and OnEnable would break the second expectation.
      if (!spawned) {
        spawned = true;
        GameObject::Create("late")->AddComponent<Recorder>();
      }
    }
    bool spawned = false;
  };
  GameObject::Create("s")->AddComponent<Spawner>();
  Frame();
  EXPECT_THAT(Events(), ElementsAre("late.Awake", "late.OnEnable"));
  Frame();
  EXPECT_THAT(Events(), ElementsAre("late.Awake", "late.OnEnable", "late.Start", "late.Update",
                                    "late.LateUpdate"));
}

TEST_F(ObjectModelTest, ExceptionInUpdateIsLoggedAndFrameGoesOn) {
  struct Faulty : Behaviour {
    void Update() override { throw std::runtime_error("boom"); }
  };
  // Must exist before the frame runs, so that the message is caught.
  LogCapture log;
  GameObject::Create("bad")->AddComponent<Faulty>();
  Recorder* after = Make("after");
  Frame();
  EXPECT_TRUE(log.Contains("boom"));
  EXPECT_EQ(after->updates, 1);
}

// A name with a slash is matched as a path with the parent first, so the reversed path finds
// nothing, and a leading slash changes nothing. A bare name also finds a nested object.
TEST_F(ObjectModelTest, FindByNameAndPathSeesOnlyActiveObjects) {
  GameObject* sdk = GameObject::Create("SDKManager");
  GameObject* loading = GameObject::Create("Loading", sdk->transform());
  EXPECT_EQ(GameObject::Find("SDKManager/Loading"), loading);
  EXPECT_EQ(GameObject::Find("/SDKManager/Loading"), loading);
  EXPECT_EQ(GameObject::Find("Loading"), loading);
  EXPECT_EQ(GameObject::Find("Loading/SDKManager"), nullptr);
  loading->SetActive(false);
  EXPECT_EQ(GameObject::Find("SDKManager/Loading"), nullptr);
  EXPECT_EQ(GameObject::Find("Loading"), nullptr);
  EXPECT_EQ(sdk->transform()->Find("Loading"), loading->transform());  // inactive counts here
}

// The searches through children and parents include the starting object's own level, which is why
// b finds its own recorder. Results list a parent before its child. Switching off a hides b as
// well, so both drop out unless inactive objects are asked for.
TEST_F(ObjectModelTest, ComponentLookupsOnObjectAndChildren) {
  GameObject* root = GameObject::Create("root");
  GameObject* a = GameObject::Create("a", root->transform());
  GameObject* b = GameObject::Create("b", a->transform());
  auto* ra = a->AddComponent<Recorder>();
  auto* rb = b->AddComponent<Recorder>();
  EXPECT_EQ(root->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), ra);
  EXPECT_EQ(b->GetComponentInParent<Recorder>(), rb);
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>(), (std::vector<Recorder*>{ra, rb}));
  a->SetActive(false);
  EXPECT_TRUE(root->GetComponentsInChildren<Recorder>().empty());
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 2u);
  EXPECT_EQ(rb->GetComponent<Transform>(), b->transform());
}

TEST_F(ObjectModelTest, SurvivingObjectsOutliveSceneLoads) {
  rt->scenes().SetBuildList({Fixture("scenes/one.scene.json")});
  Recorder* keep = Make("keep");
  // Given a component, the call keeps its whole game object, which ends up in the persistent
  // scene.
  Object::DontDestroyOnLoad(keep);
  Recorder* lose = Make("lose");
  Ref<Recorder> k(keep), l(lose);
  rt->scenes().LoadSceneAsync(0);
  Frame(2);
  EXPECT_TRUE(k.alive());
  EXPECT_FALSE(l.alive());
  EXPECT_EQ(keep->gameObject()->scene(), rt->scenes().persistentScene());
}

}  // namespace
}  // namespace engine::testing
