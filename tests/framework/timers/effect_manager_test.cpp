// The effect player: the pool filled when it starts, a copy played where asked and put back
// after its duration before the callback, and names with no copy to give.
#include "framework/timers/effect_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/particle_system.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/register_types.h"
#include "framework/core/pool_manager.h"
#include "framework/register_types.h"

namespace {

using engine::GameObject;
using engine::ParticleSystem;

class EffectManagerTest : public ::testing::Test {
 protected:
  EffectManagerTest() {
    engine::RegisterEngineTypes();  // copies of the templates need ParticleSystem's description
    RegisterFrameworkTypes();
    PoolManager::ClearAllForTests();
    effect = MakeTemplate("Effect", 0.5f);
    circle = MakeTemplate("Circle", 1.0f);
    fx = GameObject::Create("Effects")->AddComponent<EffectManager>();
    fx->Effect = effect.get();
    fx->Circle = circle.get();
    Frame();  // Start fills the pool
  }
  ~EffectManagerTest() override {
    PoolManager::ClearAllForTests();
    rt.reset();
  }

  static std::unique_ptr<GameObject> MakeTemplate(const char* name, float duration) {
    std::unique_ptr<GameObject> tpl = GameObject::CreateDetached(name);
    auto* ps = tpl->AddComponent<ParticleSystem>();
    ps->main.duration = duration;
    ps->main.loop = false;
    ps->main.playOnAwake = false;
    return tpl;
  }
  void Frame(int n = 1) { rt->StepFrames(n, 1.0 / 60.0); }
  int ActiveChildren() const {
    int n = 0;
    for (const auto& child : fx->transform()->children())
      n += child->activeSelf() ? 1 : 0;
    return n;
  }

  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(BURROW_TEST_FIXTURES);
  std::unique_ptr<GameObject> effect;
  std::unique_ptr<GameObject> circle;
  EffectManager* fx = nullptr;
};

TEST_F(EffectManagerTest, StartFillsTenEffectsAndOneCircleUnderItsObject) {
  EXPECT_EQ(PoolManager::Count("Effect"), 10);
  EXPECT_EQ(PoolManager::Count("Circle"), 1);
  EXPECT_EQ(fx->transform()->children().size(), 11u);
  EXPECT_EQ(ActiveChildren(), 0);
}

TEST_F(EffectManagerTest, PlaysAtThePositionAndReturnsTheCopyBeforeTheCallback) {
  std::vector<std::string> seen;
  fx->PlayEffect("Effect", {1, 2, 3}, [&] {
    seen.push_back("cb pool=" + std::to_string(PoolManager::Count("Effect")) +
                   " active=" + std::to_string(ActiveChildren()));
  });
  EXPECT_EQ(PoolManager::Count("Effect"), 9);
  ASSERT_EQ(ActiveChildren(), 1);
  GameObject* shown = nullptr;
  for (const auto& child : fx->transform()->children()) {
    if (child->activeSelf()) shown = child.get();
  }
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->name(), "Effect");
  EXPECT_TRUE(engine::ApproxEqual(shown->transform()->position(), engine::Vec3{1, 2, 3}));
  ASSERT_NE(shown->GetComponent<ParticleSystem>(), nullptr);
  EXPECT_TRUE(shown->GetComponent<ParticleSystem>()->isPlaying());

  Frame(29);
  EXPECT_TRUE(seen.empty());
  Frame();
  EXPECT_EQ(seen, std::vector<std::string>{"cb pool=10 active=0"});
}

TEST_F(EffectManagerTest, WithoutCallbackOnlyReturnsTheCopy) {
  fx->PlayEffect("Circle", {0, 0, 0});
  EXPECT_EQ(PoolManager::Count("Circle"), 0);
  Frame(60);
  EXPECT_EQ(PoolManager::Count("Circle"), 1);
  EXPECT_EQ(ActiveChildren(), 0);
}

// The mended case: nothing to play still lets the caller's chain go on, at once.
TEST_F(EffectManagerTest, NoCopyToGivePlaysNothingAndCallsBackAtOnce) {
  int calls = 0;
  fx->PlayEffect("Circle", {0, 0, 0});
  fx->PlayEffect("Circle", {0, 0, 0}, [&] { ++calls; });  // its only copy is out
  EXPECT_EQ(calls, 1);
  fx->PlayEffect("Smoke", {0, 0, 0}, [&] { ++calls; });  // no such pool
  EXPECT_EQ(calls, 2);
  fx->PlayEffect("Smoke", {0, 0, 0});  // and without a callback, nothing at all
  EXPECT_EQ(ActiveChildren(), 1);
  Frame(60);
  EXPECT_EQ(calls, 2);
}

}  // namespace
