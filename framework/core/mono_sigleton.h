// MonoSigleton<T>: base of every scene-level service component (TimeManager, AudioMgr, ...).
// One instance of T is reachable from anywhere through T::Instance(); it is created on first
// use when the scene has none, and a second one that comes to life removes itself.
//
//   class TimeManager : public MonoSigleton<TimeManager> {
//    public:
//     static constexpr const char* kTypeName = "TimeManager";
//    protected:
//     void OnInstanceAwake() override { ... }  // the base's Awake calls it for the instance only
//   };
//
// Rules the game relies on:
//   - The slot is a weak handle: once the instance's object is destroyed the slot reads as
//     empty, and the next Instance() makes a fresh object.
//   - Instance() creates an object named exactly kTypeName at the root of the active scene.
//     It is not kept across scene loads; services that must survive say so in their own Awake.
//   - A duplicate destroys its whole object with the deferred Destroy: the object dies at the
//     end of the frame. Destroying it at once would free the component under the feet of
//     whoever is adding it (AddComponent would hand back a dead pointer, a scene load would be
//     walking freed objects). Until then its OnEnable/OnDisable still pair up, but nothing on it
//     should count on running: the base's Awake stops before OnInstanceAwake.
//   - One slot per T: two service types never share one.
//
// Why kTypeName: the object's name must be the plain class name ("TimeManager"), and C++ has
// no portable way to get it (typeid names are mangled and compiler-specific). Each service
// states it once, next to its class, and Instance() refuses to compile without it.
//
// Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/object.h"

template <class T>
class MonoSigleton : public engine::Behaviour {
 public:
  // The one instance, created on demand (never none while a Runtime is running).
  static T* Instance() {
    static_assert(
        requires { std::string_view{T::kTypeName}; },
        "a MonoSigleton service declares static constexpr const char* kTypeName");
    if (T* existing = instance_.get()) return existing;
    return Make();
  }

  // The instance when there is one, else null: never creates it (for code that only adjusts a
  // service the scene may not have).
  static T* Existing() { return instance_.get(); }

 protected:
  MonoSigleton() = default;

  // Registers this component as the instance, or removes this duplicate's whole object. Only
  // the instance, and only while its object is not on its way out, goes on to OnInstanceAwake.
  void Awake() override {
    if (instance_.alive() && instance_.get() != static_cast<T*>(this)) {
      engine::Object::Destroy(gameObject());
      return;
    }
    instance_ = static_cast<T*>(this);
    if (gameObject()->destroyPending()) return;
    OnInstanceAwake();
  }

  // The service's own Awake: never runs for a duplicate.
  virtual void OnInstanceAwake() {}

 private:
  // Out of line, so that Instance() is a plain read wherever it is called.
  [[gnu::noinline]] static T* Make() {
    engine::GameObject* go = engine::GameObject::Create(std::string(T::kTypeName));
    // Adding the component runs its Awake at once, which fills the slot.
    instance_ = go->AddComponent<T>();
    return instance_.get();
  }

  static inline engine::Ref<T> instance_;
};
