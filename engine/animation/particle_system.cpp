// Sections: ParticleSystem (playback, simulation, emission), ParticleSimulation.
#include "engine/animation/particle_system.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {
constexpr double kEpsilon = 1e-6;
constexpr float kGravity = 9.81f;

std::int64_t FrameOfCall() {
  if (!Runtime::HasCurrent() || !Runtime::Current().inFrame()) return -1;
  return Runtime::Current().clock().frameCount();
}
}  // namespace

// --- ParticleSystem: playback ---

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::Awake() {
  // Its own sequence, fixed per object, so replays of a scene look alike.
  random_.InitState(0x7061727469636cULL ^ static_cast<std::uint64_t>(GetInstanceID()));
}

void ParticleSystem::OnEnable() {
  if (main.playOnAwake) Play();
  // Only live systems are stepped: the dig site's hundreds of idle dust clouds cost nothing.
  if (IsAlive()) Runtime::Current().Service<ParticleSimulation>().Add(this);
}

void ParticleSystem::OnDisable() {
  Stop(true);
  if (!Runtime::HasCurrent()) return;
  if (auto* sim = Runtime::Current().FindService<ParticleSimulation>()) sim->Remove(this);
}

void ParticleSystem::Play() {
  if (playing_) return;
  playing_ = true;
  StartCycle();
  time_ = 0.0;
  played_in_frame_ = FrameOfCall();
  if (isActiveAndEnabled() && Runtime::HasCurrent()) {
    Runtime::Current().Service<ParticleSimulation>().Add(this);
  }
}

void ParticleSystem::StartCycle() {
  emitting_ = true;
  cycle_started_ = false;
  rate_carry_ = 0.0;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  emitting_ = false;
  if (clear) particles_.clear();
}

// --- ParticleSystem: simulation ---

void ParticleSystem::Simulate(double dt) {
  const float step = static_cast<float>(dt);
  const Vec3 gravity = vec3::down * (kGravity * main.gravityModifier);
  std::erase_if(particles_, [&](Particle& p) {
    p.age += step;
    if (static_cast<double>(p.age) >= static_cast<double>(p.lifetime) - kEpsilon) return true;
    p.velocity += gravity * step;
    p.position += p.velocity * step;
    return false;
  });

  if (playing_ && emitting_) {
    double advance = dt;
    if (!cycle_started_) {
      cycle_started_ = true;
      Emit(emission.burstCount);
      // Played during this frame: the cycle starts now, the frame's delta was before it.
      if (played_in_frame_ >= 0 && played_in_frame_ == FrameOfCall()) advance = 0.0;
    }
    played_in_frame_ = -1;
    const auto duration = static_cast<double>(main.duration);
    if (duration <= kEpsilon) {
      emitting_ = false;  // a cycle of no length is its burst alone
    } else {
      double left = advance;
      // A cycle far shorter than a frame must not hold the frame up.
      for (int cycles = 0; cycles < 1000; ++cycles) {
        const double until = std::min(duration, time_ + left);
        rate_carry_ += static_cast<double>(std::max(0.0f, emission.rateOverTime)) * (until - time_);
        const double whole = std::floor(rate_carry_ + kEpsilon);
        if (whole >= 1.0) {
          Emit(static_cast<int>(std::min(whole, static_cast<double>(main.maxParticles))));
          rate_carry_ = std::max(0.0, rate_carry_ - whole);
        }
        left -= until - time_;
        time_ = until;
        if (time_ < duration - kEpsilon) break;
        if (!main.loop) {
          emitting_ = false;
          break;
        }
        time_ = 0.0;
        StartCycle();
        cycle_started_ = true;
        Emit(emission.burstCount);
        if (left <= kEpsilon) break;
      }
    }
  }
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

// --- ParticleSystem: emission ---

void ParticleSystem::Emit(int count) {
  const int room = std::max(0, main.maxParticles - static_cast<int>(particles_.size()));
  count = std::min(count, room);
  if (count <= 0) return;
  const Vec3 origin = transform()->position();
  for (int i = 0; i < count; ++i) {
    // Uniform on the sphere: height uniform in [-1, 1], angle uniform around it.
    const float z = random_.Range(-1.0f, 1.0f);
    const float angle = random_.Range(0.0f, 2.0f * std::numbers::pi_v<float>);
    const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const Vec3 dir{ring * std::cos(angle), ring * std::sin(angle), z};
    Particle p;
    p.position = origin + dir * shape.radius;
    p.velocity = dir * main.startSpeed;
    p.color = main.startColor;
    p.size = main.startSize;
    p.lifetime = main.startLifetime;
    particles_.push_back(p);
  }
}

// --- ParticleSimulation ---

ParticleSimulation::ParticleSimulation(Runtime& rt) : rt_(rt) {
  hook_ = rt.AddHook(
      Runtime::Phase::AfterRoutines, [this] { Step(rt_.clock().deltaTime()); }, kHookOrder);
}

ParticleSimulation::~ParticleSimulation() {
  rt_.RemoveHook(hook_);
}

void ParticleSimulation::Step(double dt) {
  members_.ForEach([this, dt](ParticleSystem& ps) {
    if (!ps.isActiveAndEnabled()) return;
    try {
      ps.Simulate(dt);
    } catch (const std::exception& e) {
      Log::Error("particles of \"" + ps.name() + "\" failed: " + e.what());
    }
    // Idle now: it joins again when it is played.
    if (!ps.IsAlive()) members_.Remove(&ps);
  });
}

// --- fields ---

void ParticleSystem::Describe(FieldBuilder<ParticleSystem>& f) {
  f("main", &ParticleSystem::main);
  f("emission", &ParticleSystem::emission);
  f("shape", &ParticleSystem::shape);
}

}  // namespace engine
