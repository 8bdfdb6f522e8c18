// ParticleSystem: a short burst of points (dust, sparks) simulated in game time for the renderer
// to draw. Settings are authored in three small modules:
//
//   { "type": "ParticleSystem", "fields": {
//       "main": { "duration": 1.0, "loop": false, "startLifetime": 0.6, "startSpeed": 1.5,
//                 "startSize": 0.05, "startColor": "#8a6a4aff", "gravityModifier": 0.5,
//                 "maxParticles": 100, "playOnAwake": false },
//       "emission": { "rateOverTime": 0, "burstCount": 20 },
//       "shape": { "radius": 0.1 } } }
//
// Play() starts a cycle of `duration` seconds: `burstCount` particles at its start and
// `rateOverTime` a second during it; a looping system starts a new cycle at the end of each.
// Particles leave the object's world position (plus `radius` along their direction) in a random
// direction at `startSpeed`, fall with `gravityModifier` times 9.81 m/s², and die at
// `startLifetime`. isPlaying holds from Play until a non-looping cycle has ended and its last
// particle has died, or until Stop(). Stop ends emission at once; the particles already out live
// their lives unless asked to clear. Deactivating the object stops and clears the system (a
// pooled effect comes back empty); activating it plays again when `playOnAwake` is set.
//
// The simulation steps once a frame on the ParticleSimulation service (after-routines phase,
// order 40). A system played during a frame starts in that frame, with its first burst at the
// emitter and no time taken off the frame's delta. Each system draws its directions from its own
// seeded generator, so effects never shift the game's random sequence.
//
// Sections: modules, particles, ParticleSystem, ParticleSimulation.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/animation/stepped_set.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"

namespace engine {

// --- modules ---

struct ParticleMainModule {
  float duration = 5.0f;  // seconds of one emission cycle
  bool loop = true;
  float startLifetime = 5.0f;
  float startSpeed = 5.0f;
  float startSize = 1.0f;
  Color startColor;
  float gravityModifier = 0.0f;
  int maxParticles = 1000;
  bool playOnAwake = true;

  template <class B>
  static void Describe(B& f) {
    f("duration", &ParticleMainModule::duration);
    f("loop", &ParticleMainModule::loop);
    f("startLifetime", &ParticleMainModule::startLifetime);
    f("startSpeed", &ParticleMainModule::startSpeed);
    f("startSize", &ParticleMainModule::startSize);
    f("startColor", &ParticleMainModule::startColor);
    f("gravityModifier", &ParticleMainModule::gravityModifier);
    f("maxParticles", &ParticleMainModule::maxParticles);
    f("playOnAwake", &ParticleMainModule::playOnAwake);
  }
};

struct ParticleEmissionModule {
  float rateOverTime = 10.0f;  // particles a second during a cycle
  int burstCount = 0;          // particles at the start of each cycle

  template <class B>
  static void Describe(B& f) {
    f("rateOverTime", &ParticleEmissionModule::rateOverTime);
    f("burstCount", &ParticleEmissionModule::burstCount);
  }
};

struct ParticleShapeModule {
  float radius = 0.0f;  // particles start on a sphere of this radius around the emitter

  template <class B>
  static void Describe(B& f) {
    f("radius", &ParticleShapeModule::radius);
  }
};

// --- particles ---

struct Particle {
  Vec3 position{0.0f};  // world space
  Vec3 velocity{0.0f};
  Color color;
  float size = 1.0f;
  float age = 0.0f;  // seconds
  float lifetime = 1.0f;
};

// --- ParticleSystem ---

class ParticleSystem : public Behaviour {
 public:
  static void Describe(FieldBuilder<ParticleSystem>& f);  // fields as scene files name them
  ParticleSystem();
  ~ParticleSystem() override;

  ParticleMainModule main;
  ParticleEmissionModule emission;
  ParticleShapeModule shape;

  // Starts a cycle; does nothing while already playing.
  void Play();
  // Ends emission; with `clear` the particles vanish too.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emitting_; }
  // Playing, or particles still out.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  // Seconds into the current cycle.
  float time() const { return static_cast<float>(time_); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

  // One frame of `dt` seconds; the ParticleSimulation calls it.
  void Simulate(double dt);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Emit(int count);
  void StartCycle();

  std::vector<Particle> particles_;
  RandomGenerator random_;
  double time_ = 0.0;
  double rate_carry_ = 0.0;  // fractional particles owed by rateOverTime
  bool playing_ = false;
  bool emitting_ = false;
  std::int64_t played_in_frame_ = -1;  // frame whose delta the new cycle must not take
  bool cycle_started_ = false;         // the first burst of the cycle is out
};

// --- ParticleSimulation ---

class ParticleSimulation : public RuntimeService {
 public:
  static constexpr int kHookOrder = 40;

  explicit ParticleSimulation(Runtime& rt);
  ~ParticleSimulation() override;
  ParticleSimulation(const ParticleSimulation&) = delete;
  ParticleSimulation& operator=(const ParticleSimulation&) = delete;

  // The live systems (playing or with particles out) on active objects, enabled.
  void Add(ParticleSystem* ps) { members_.Add(ps); }
  void Remove(ParticleSystem* ps) { members_.Remove(ps); }
  void Step(double dt);

 private:
  Runtime& rt_;
  int hook_ = 0;
  SteppedSet<ParticleSystem> members_;
};

}  // namespace engine
