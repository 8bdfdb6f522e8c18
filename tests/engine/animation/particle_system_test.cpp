// Particle system: the dust template, bursts and lifetimes, when isPlaying ends, looping, Stop,
// play on activation (pooled effects), emission over time and the particle cap.
#include "engine/animation/particle_system.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/resources.h"
#include "engine/engine_fixture.h"
#include "engine/register_types.h"

namespace engine::testing {
namespace {

// Plays particle effects frame by frame and checks how many particles exist, how old they are and
// where they have flown. Make builds an effect from a main and an emission module, and one test
// uses the dust template instead. Play or activation starts a cycle, and the particles themselves
// appear in the Frame that follows. Playing and being alive are separate: Stop ends the first at
// once, while particles already out keep the second true. A frame lasts 1/60 s, so durations and
// lifetimes translate into frame counts.
class ParticleSystemTest : public EngineTest {
 protected:
  ParticleSystemTest() { engine::RegisterEngineTypes(); }

  // Built on an inactive object so the settings are in place before it can play on awake.
  ParticleSystem* Make(const ParticleMainModule& main, const ParticleEmissionModule& emission) {
    GameObject* go = GameObject::Create("Effect");
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main = main;
    ps->emission = emission;
    go->SetActive(true);
    return ps;
  }
};

// Turns play on awake off, so these effects wait for Play unless a test switches it back on.
// Fields not set here keep their defaults.
ParticleMainModule Main(float duration, bool loop, float lifetime) {
  ParticleMainModule m;
  m.duration = duration;
  m.loop = loop;
  m.startLifetime = lifetime;
  m.startSpeed = 1.0f;
  m.playOnAwake = false;
  return m;
}

TEST_F(ParticleSystemTest, DustBurstsFromItsPlaceAndFliesOutward) {
  GameObject* dust =
      Instantiate(Resources::Load<GameObject>("Animation/Dust"), Vec3(1, 2, 3), kIdentityRotation);
  auto* ps = dust->GetComponent<ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  EXPECT_FLOAT_EQ(ps->main.duration, 1.0f);
  EXPECT_FALSE(ps->isPlaying()) << "the dust waits to be played";
  Frame();
  EXPECT_EQ(ps->particleCount(), 0);

  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  Frame();
  ASSERT_EQ(ps->particleCount(), 12);
  const Color brown{0x8a / 255.0f, 0x6a / 255.0f, 0x4a / 255.0f, 1.0f};
  for (const Particle& p : ps->particles()) {
    // Particles born in a frame are not aged in it. They start 0.1 from the effect's position,
    // which gives the outward flight below its starting distance.
    EXPECT_FLOAT_EQ(p.age, 0.0f);
    EXPECT_NEAR(glm::length(p.position - Vec3(1, 2, 3)), 0.1f, 1e-5f);
    EXPECT_NEAR(p.color.r, brown.r, 1e-3f);
    EXPECT_FLOAT_EQ(p.size, 0.05f);
  }
  Frame(15);
  for (const Particle& p : ps->particles()) {
    EXPECT_NEAR(p.age, 0.25f, 1e-5f);
    // 15 frames are 0.25 s; at speed 2 straight outward the distance grows from 0.1 to 0.6.
    EXPECT_NEAR(glm::length(p.position - Vec3(1, 2, 3)), 0.1f + 2.0f * 0.25f, 1e-4f);
  }
}

TEST_F(ParticleSystemTest, PlayingEndsWithTheDurationOrTheLastParticle) {
  struct Case {
    float lifetime;
    // In the first case the 1 s cycle is complete in frame 60, so frame 59 is the last one
    // playing. In the second, 1.5 s is 90 frames of life from birth in frame 1, so the burst dies
    // in frame 91.
    int lastPlayingFrame;  // frames counted from Play
  };
  const Case cases[] = {
      {0.5f, 59},  // the 1 s cycle outlasts the particles
      {1.5f, 90},  // born in frame 1, the burst lives until frame 91
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lifetime);
    ParticleEmissionModule burst{0.0f, 8};
    ParticleSystem* ps = Make(Main(1.0f, false, c.lifetime), burst);
    ps->Play();
    int frames = 0;
    // The limit of 600 frames turns an effect that never ends into a failed comparison instead of
    // a hanging test.
    while (ps->isPlaying() && frames < 600) {
      Frame();
      if (ps->isPlaying()) ++frames;
    }
    EXPECT_EQ(frames, c.lastPlayingFrame);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    Object::DestroyImmediate(ps->gameObject());
  }
}

TEST_F(ParticleSystemTest, LoopStartsANewBurstEveryCycle) {
  // Each burst lives 0.2 s of a 0.5 s cycle, so bursts never overlap and the count is either 0 or
  // 5.
  ParticleSystem* ps = Make(Main(0.5f, true, 0.2f), {0.0f, 5});
  ps->Play();
  Frame(29);
  EXPECT_EQ(ps->particleCount(), 0) << "the first burst has died";
  Frame();  // 0.5 s: the second cycle
  EXPECT_EQ(ps->particleCount(), 5);
  // 180 frames are six full cycles of 30, so the seventh burst has just appeared.
  Frame(150);  // 3 s in: the seventh cycle
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 5);
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndTheParticlesLiveOnUnlessCleared) {
  ParticleSystem* ps = Make(Main(1.0f, true, 0.5f), {30.0f, 4});
  ps->Play();
  Frame(10);
  const int out = ps->particleCount();
  // The burst alone gives 4; ten frames at 30 per second must have added to it.
  EXPECT_GT(out, 4);
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->IsAlive());
  Frame();
  EXPECT_EQ(ps->particleCount(), out) << "no new ones, none old enough to die";
  // With the frame above this makes 31 frames since Stop. Even a particle born in the last frame
  // before it has then passed its 0.5 s, which is 30 frames.
  Frame(30);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());

  ps->Play();
  Frame();
  EXPECT_EQ(ps->particleCount(), 4);
  // With true the particles vanish at once, with no frame needed.
  ps->Stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, PlayOnAwakePlaysOnEveryActivationAndDeactivationClears) {
  ParticleMainModule main = Main(1.0f, false, 5.0f);
  main.playOnAwake = true;
  ParticleSystem* ps = Make(main, {0.0f, 6});
  // Make activates the object last, so the effect is playing before any frame has run.
  EXPECT_TRUE(ps->isPlaying());
  Frame(5);
  EXPECT_EQ(ps->particleCount(), 6);
  ps->gameObject()->SetActive(false);  // back into the pool
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 0);
  ps->gameObject()->SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
  ps->Play();  // already playing: no second burst
  Frame();
  EXPECT_EQ(ps->particleCount(), 6);
  // Age 0 proves the particles are from the new burst, not left over from before the deactivation.
  EXPECT_FLOAT_EQ(ps->particles().front().age, 0.0f);
}

TEST_F(ParticleSystemTest, EmissionOverTimeFallsWithGravityAndStopsAtTheCap) {
  // A lifetime of 10 s outlasts the two seconds run here, so no particle dies and the count equals
  // the number emitted: 20 per second for 1 s.
  ParticleMainModule main = Main(1.0f, false, 10.0f);
  main.startSpeed = 2.0f;
  main.gravityModifier = 1.0f;
  ParticleSystem* ps = Make(main, {20.0f, 0});
  ps->Play();
  Frame(60);
  EXPECT_EQ(ps->particleCount(), 20);
  Frame(60);
  EXPECT_EQ(ps->particleCount(), 20) << "the cycle is over";
  for (const Particle& p : ps->particles()) {
    // Gravity only bends the vertical speed: take it back out and the start speed is left.
    const Vec3 v0 = p.velocity + Vec3(0, 9.81f * p.age, 0);
    EXPECT_NEAR(glm::length(v0), 2.0f, 1e-3f);
  }

  ParticleMainModule capped = Main(1.0f, true, 10.0f);
  capped.maxParticles = 50;
  // The burst of 40 and 1000 per second would make over 500 particles in half a second; emission
  // has to stop at 50 and hold there.
  ParticleSystem* busy = Make(capped, {1000.0f, 40});
  busy->Play();
  Frame(30);
  EXPECT_EQ(busy->particleCount(), 50);
}

}  // namespace
}  // namespace engine::testing
