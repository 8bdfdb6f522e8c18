// Clock, seeded random ranges and input edges.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/input.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/engine_fixture.h"

namespace engine::testing {
namespace {

class CoreServicesTest : public EngineTest {};

TEST_F(CoreServicesTest, ClockCountsGameAndUnscaledTimeAndFrames) {
  EXPECT_EQ(Time::frameCount(), 0);
  rt->StepFrames(3, 0.5);
  EXPECT_EQ(Time::frameCount(), 3);
  // Three steps of 0.5 s add up to 1.5 s, and with a time scale of 1 the unscaled clock reads the
  // same.
  EXPECT_FLOAT_EQ(Time::time(), 1.5f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.5f);
  EXPECT_FLOAT_EQ(Time::unscaledTime(), 1.5f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.5f);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  // Real time depends on the machine, so only its sign can be checked.
  EXPECT_GE(Time::realtimeSinceStartup(), 0.0f);
  rt->StepSeconds(1.0);
  // The 1.5 s already counted plus 1.0 s gives 2.5 s, read as a double to allow the tight
  // tolerance.
  EXPECT_NEAR(Time::timeAsDouble(), 2.5, 1e-9);
}

TEST(RandomTest, RangesAndSeeds) {
  RandomGenerator a(42), b(42), c(43);
  std::vector<int> sa, sb, sc;
  // The generators draw in step, so equal seeds must give equal lists and the third seed a
  // different one.
  for (int i = 0; i < 20; ++i) {
    sa.push_back(a.Range(0, 1000));
    sb.push_back(b.Range(0, 1000));
    sc.push_back(c.Range(0, 1000));
  }
  EXPECT_EQ(sa, sb);
  EXPECT_NE(sa, sc);
  RandomGenerator r(7);
  // When the maximum is not above the minimum, the integer form returns its first argument.
  EXPECT_EQ(r.Range(0, 0), 0);
  EXPECT_EQ(r.Range(5, 3), 5);
  std::set<int> seen;
  // With 2000 draws over six values, missing one is next to impossible, and the fixed seed makes
  // each run draw alike.
  for (int i = 0; i < 2000; ++i) {
    const int v = r.Range(0, 6);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 6);  // the maximum is never drawn
    seen.insert(v);
    const float f = r.Range(-0.5f, -5.8f);  // reversed ends work too
    ASSERT_LE(f, -0.5f);
    ASSERT_GE(f, -5.8f);
  }
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_EQ(r.Range(2.0f, 2.0f), 2.0f);
}

TEST_F(CoreServicesTest, SeedingTheRuntimeRepeatsTheGame) {
  Random::InitState(5);
  const int first = Random::Range(0, 100000);
  // Seeding again rewinds the shared generator, so the next draw equals the first one.
  Random::InitState(5);
  EXPECT_EQ(Random::Range(0, 100000), first);
}

TEST_F(CoreServicesTest, KeyEdgesLastOneFrame) {
  InputState& in = rt->input();
  // The event is only handed in here; the edge is read after the next Frame().
  in.KeyEvent(KeyCode::H, true);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::H));
  EXPECT_TRUE(Input::GetKey(KeyCode::H));
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::H));
  EXPECT_TRUE(Input::GetKey(KeyCode::H));
  in.KeyEvent(KeyCode::H, false);
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::H));
  EXPECT_FALSE(Input::GetKey(KeyCode::H));
  // A tap between two frames shows both edges and leaves the key up.
  in.KeyEvent(KeyCode::I, true);
  in.KeyEvent(KeyCode::I, false);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::I));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::I));
  EXPECT_FALSE(Input::GetKey(KeyCode::I));
  // A mouse button goes through the same key events, with MouseKey turning the button number into
  // a key.
  in.KeyEvent(InputState::MouseKey(0), true);
  in.SetPointerPosition({10, 20});
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vec2(10, 20));
}

}  // namespace
}  // namespace engine::testing
