// Scene singletons: creation on demand, duplicates removing themselves, the slot emptying when
// the instance's object dies, one slot per service type.
#include "framework/core/mono_sigleton.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace {

using engine::GameObject;
using engine::Ref;

// A service whose own Awake follows the documented pattern: base first, then bail out when
// the base found a duplicate.
class ClockService : public MonoSigleton<ClockService> {
 public:
  static constexpr const char* kTypeName = "ClockService";
  int ownAwakes = 0;

 protected:
  void OnInstanceAwake() override { ++ownAwakes; }
};

class SoundService : public MonoSigleton<SoundService> {
 public:
  static constexpr const char* kTypeName = "SoundService";
};

// Any other component, to show that a duplicate takes its whole object with it.
class Marker : public engine::Behaviour {};

class MonoSigletonTest : public ::testing::Test {
 protected:
  void Frame() { rt->Step(1.0 / 60.0); }

  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(BURROW_TEST_FIXTURES);
};

TEST_F(MonoSigletonTest, InstanceCreatesOneObjectNamedAfterTheClass) {
  ASSERT_EQ(GameObject::Find("ClockService"), nullptr);

  ClockService* first = ClockService::Instance();
  ASSERT_NE(first, nullptr);
  GameObject* go = first->gameObject();
  EXPECT_EQ(go->name(), "ClockService");
  EXPECT_EQ(GameObject::Find("ClockService"), go);
  EXPECT_EQ(first->ownAwakes, 1);  // its Awake ran at once, inside Instance
  // An ordinary scene object: not kept across scene loads.
  EXPECT_EQ(go->scene(), rt->scenes().GetActiveScene());

  Frame();
  EXPECT_EQ(ClockService::Instance(), first);
  EXPECT_EQ(go->GetComponents<ClockService>().size(), 1u);
}

TEST_F(MonoSigletonTest, TheSecondOneInASceneDestroysItsWholeObject) {
  // Both come to life together, as when a scene file holding both is loaded.
  auto level = GameObject::CreateDetached("Level");
  for (const char* name : {"First", "Second"}) {
    auto child = GameObject::CreateDetached(name);
    child->AddComponent<ClockService>();
    child->AddComponent<Marker>();
    level->transform()->AdoptDetachedChild(std::move(child));
  }
  GameObject* root = GameObject::Adopt(std::move(level));
  Ref<GameObject> first = root->transform()->Find("First")->gameObject();
  Ref<GameObject> second = root->transform()->Find("Second")->gameObject();
  Ref<Marker> secondMarker = second->GetComponent<Marker>();

  EXPECT_EQ(ClockService::Instance(), first->GetComponent<ClockService>());
  EXPECT_EQ(second->GetComponent<ClockService>()->ownAwakes, 0);
  // Deferred: still there for the rest of the frame, gone at its end.
  EXPECT_TRUE(second->destroyPending());
  Frame();
  EXPECT_FALSE(second.alive());
  EXPECT_FALSE(secondMarker.alive());
  EXPECT_TRUE(first.alive());
  EXPECT_EQ(ClockService::Instance(), first->GetComponent<ClockService>());
}

TEST_F(MonoSigletonTest, ADuplicateAddedLaterIsUsableUntilTheEndOfTheFrame) {
  ClockService* instance = ClockService::Instance();
  GameObject* extra = GameObject::Create("Extra");
  // Destroying at once would hand a dead pointer back from AddComponent.
  Ref<ClockService> dup = extra->AddComponent<ClockService>();
  ASSERT_TRUE(dup.alive());
  EXPECT_EQ(dup->gameObject(), extra);
  EXPECT_EQ(ClockService::Instance(), instance);
  Frame();
  EXPECT_FALSE(dup.alive());
  EXPECT_EQ(GameObject::Find("Extra"), nullptr);
  EXPECT_EQ(ClockService::Instance(), instance);
}

TEST_F(MonoSigletonTest, ADestroyedInstanceEmptiesTheSlot) {
  Ref<ClockService> old = ClockService::Instance();
  Ref<GameObject> oldObject = old->gameObject();
  engine::Object::Destroy(oldObject.get());
  Frame();
  ASSERT_FALSE(oldObject.alive());

  ClockService* fresh = ClockService::Instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(Ref<ClockService>(fresh), old);
  EXPECT_EQ(fresh->gameObject()->name(), "ClockService");

  // With the slot empty again, a scene object that comes to life takes it.
  engine::Object::DestroyImmediate(fresh->gameObject());
  ClockService* placed = GameObject::Create("Placed")->AddComponent<ClockService>();
  EXPECT_EQ(ClockService::Instance(), placed);
  EXPECT_FALSE(placed->gameObject()->destroyPending());
}

TEST_F(MonoSigletonTest, AnInactiveOneWakingAfterTheInstanceExistsRemovesItself) {
  // The slot goes to the first one awoken, not the first one added.
  GameObject* sleeping = GameObject::Create("Sleeping");
  sleeping->SetActive(false);
  sleeping->AddComponent<ClockService>();
  ClockService* instance = ClockService::Instance();
  EXPECT_NE(instance->gameObject(), sleeping);

  sleeping->SetActive(true);
  EXPECT_TRUE(sleeping->destroyPending());
  EXPECT_EQ(ClockService::Instance(), instance);
}

TEST_F(MonoSigletonTest, EachServiceTypeHasItsOwnSlot) {
  // One object holding two services: neither counts as a duplicate of the other.
  GameObject* both = GameObject::Create("Services");
  ClockService* clock = both->AddComponent<ClockService>();
  SoundService* sound = both->AddComponent<SoundService>();
  EXPECT_FALSE(both->destroyPending());
  EXPECT_EQ(ClockService::Instance(), clock);
  EXPECT_EQ(SoundService::Instance(), sound);

  // Losing one leaves the other in place.
  engine::Object::DestroyImmediate(clock);
  EXPECT_EQ(SoundService::Instance(), sound);
  ClockService* again = ClockService::Instance();
  EXPECT_EQ(again->gameObject()->name(), "ClockService");
  EXPECT_NE(again->gameObject(), both);
}

}  // namespace
