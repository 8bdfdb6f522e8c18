// Component: a piece of behaviour or data on a GameObject. Behaviour adds the enabled flag,
// the per-frame steps, routines and named delayed calls.
//
// Lifecycle, as a component author sees it:
//   Awake      when created in an active hierarchy, else on its object's first activation
//   OnEnable   after Awake, and each time it becomes active and enabled again
//   Start      before its first Update (in the next frame's start phase)
//   Update / LateUpdate every frame while active and enabled
//   OnDisable  when it stops being active and enabled (also before destruction)
//   OnDestroy  when destroyed, if it was ever awoken
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class Runtime;

class Component : public Object {
 public:
  ~Component() override;

  GameObject* gameObject() const { return game_object_; }
  Transform* transform() const;
  const std::string& name() const override;
  void SetName(std::string name) override;

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Whether the engine treats the component as switched on; plain components always are.
  virtual bool enabledForLifecycle() const { return true; }
  bool awoken() const { return awoken_; }

 protected:
  Component() = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class Runtime;
  friend class Lifecycle;

  GameObject* game_object_ = nullptr;
  bool awoken_ = false;
  bool enable_called_ = false;  // OnEnable ran without a matching OnDisable yet
  bool destroying_ = false;
};

class Behaviour : public Component {
 public:
  ~Behaviour() override;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool enabledForLifecycle() const override { return enabled_; }
  bool started() const { return started_; }

  // Routines. A started routine runs at once up to its first wait; it stops for good when
  // this object is deactivated or destroyed (not when the behaviour is merely disabled).
  // Starting one on an inactive object logs a warning and returns an empty handle.
  RoutineHandle StartCoroutine(Routine routine);
  RoutineHandle StartCoroutine(std::string name, Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopCoroutine(std::string_view name);
  void StopAllCoroutines();

  // Named delayed calls: once after `delay` seconds of game time, or repeating with a first
  // delay and a period. They are cancelled when the behaviour is destroyed.
  void Invoke(std::string name, std::function<void()> fn, float delay);
  void InvokeRepeating(std::string name, std::function<void()> fn, float delay, float period);
  void CancelInvoke();
  void CancelInvoke(std::string_view name);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view name) const;

 protected:
  Behaviour() = default;

  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}

 private:
  friend class Runtime;
  friend class Lifecycle;

  std::uint64_t owner_key() const { return static_cast<std::uint64_t>(GetInstanceID()); }

  bool enabled_ = true;
  bool started_ = false;
  bool start_queued_ = false;
  std::ptrdiff_t update_index_ = -1;  // slot in the runtime's update list
};

}  // namespace engine
