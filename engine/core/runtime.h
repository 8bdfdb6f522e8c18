// Runtime: the engine instance. Owns the clock, input, random generator, application facts,
// scenes, resources, routine and delayed-call schedulers, and runs one frame in this order:
//   clock -> input -> pointer events -> Start -> Update -> routines, delayed calls, timers and
//   tweens -> LateUpdate -> scene-load completion -> rendering -> end-of-frame routines ->
//   deferred destroys.
// Exactly one Runtime is current at a time (the drivers make one; each test makes its own); the
// static facades (Time, Input, Random, Application, SceneManager access) read the current one.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/invoke.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

class Behaviour;
class Object;
class Resources;
class Runtime;

// An engine facility that lives as long as its runtime (tweens, timers, physics world, UI events
// …). Made on first use by Runtime::Service<T>(), which passes the runtime to its constructor;
// destroyed in reverse order of making, after the scenes are gone.
class RuntimeService {
 public:
  virtual ~RuntimeService() = default;
};

class Runtime {
 public:
  // Hook points for engine systems added on top of the core (UI events, timers, tweens,
  // rendering ...). Hooks of one phase run in ascending order, then in order of adding.
  enum class Phase { Input, PointerEvents, AfterRoutines, Render, EndOfFrame };

  explicit Runtime(const std::string& contentDir = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& Current();
  static bool HasCurrent();

  // One frame of `dt` seconds.
  void Step(double dt);
  // Convenience for tests and the headless driver: n frames of dt.
  void StepFrames(int n, double dt = 1.0 / 60.0);
  // Steps until `seconds` of game time have passed (at least one frame).
  void StepSeconds(double seconds, double dt = 1.0 / 60.0);

  Clock& clock() { return clock_; }
  InputState& input() { return input_; }
  RandomGenerator& random() { return random_; }
  ApplicationInfo& app() { return app_; }
  SceneManager& scenes() { return *scenes_; }
  Resources& resources() { return *resources_; }
  RoutineScheduler& routines() { return routines_; }
  InvokeScheduler& invokes() { return invokes_; }

  template <class T>
  requires std::is_base_of_v<RuntimeService, T> T& Service() {
    for (auto& [type, svc] : services_) {
      if (type == typeid(T)) return static_cast<T&>(*svc);
    }
    auto made = std::make_unique<T>(*this);
    T& ref = *made;
    services_.emplace_back(std::type_index(typeid(T)), std::move(made));
    return ref;
  }
  template <class T>
  T* FindService() {
    for (auto& [type, svc] : services_) {
      if (type == typeid(T)) return static_cast<T*>(svc.get());
    }
    return nullptr;
  }

  int AddHook(Phase phase, std::function<void()> fn, int order = 0);
  void RemoveHook(int id);

  // Deferred destroy queue (Object::Destroy).
  void ScheduleDestroy(Object* obj, float delay);
  // Destroys everything: every scene and the objects kept across loads (shutdown, tests).
  void Shutdown();

  bool inFrame() const { return in_frame_; }

 private:
  friend class Lifecycle;
  friend class Behaviour;

  struct Hook {
    int id;
    Phase phase;
    int order;
    std::function<void()> fn;
  };
  struct PendingDestroy {
    std::shared_ptr<detail::ObjectControl> keep;  // the object's liveness token
    Object* obj;
    double due;
  };

  void RunHooks(Phase phase);
  void RunStarts();
  void RunUpdates(bool late);
  void RunDestroys();

  // One list per step, holding only behaviours whose class has that step. Membership is the
  // "active and enabled" state (OnEnable registers, OnDisable unregisters), so a pass tests
  // nothing else. A class whose Update (LateUpdate) turns out to be Behaviour's own empty one
  // leaves its list at the first call and its later objects never join it.
  struct UpdateList {
    std::vector<Behaviour*> items;  // null slots are compacted after each pass
    bool dirty = false;
  };
  void RegisterUpdate(Behaviour* b);
  void UnregisterUpdate(Behaviour* b);
  void DropStep(Behaviour* b, bool late);  // b's class has no such step
  void QueueStart(Behaviour* b);

  Clock clock_;
  InputState input_;
  RandomGenerator random_;
  ApplicationInfo app_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<Resources> resources_;
  RoutineScheduler routines_;
  InvokeScheduler invokes_;

  std::vector<std::pair<std::type_index, std::unique_ptr<RuntimeService>>> services_;
  std::vector<Hook> hooks_;
  int next_hook_id_ = 1;
  UpdateList updates_;
  UpdateList late_updates_;
  std::vector<Behaviour*> start_queue_;
  std::vector<PendingDestroy> destroys_;
  bool in_frame_ = false;
  Runtime* previous_ = nullptr;
};

}  // namespace engine
