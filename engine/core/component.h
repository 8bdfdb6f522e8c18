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
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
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
  // Whether this is a Behaviour (set by Behaviour's constructor; every lifecycle step asks).
  bool isBehaviour() const { return is_behaviour_; }

  // A small dense number for the component's dynamic type, given the first time it is asked for;
  // the look-ups below index their per-type tables with it instead of calling dynamic_cast.
  std::uint32_t typeId() const {
    if (type_id_ == 0) type_id_ = AssignTypeId(typeid(*this));
    return type_id_;
  }
  // For copies made by the factory of `original`'s own type: takes its type id instead of
  // looking the type up again.
  void TakeTypeIdOf(const Component& original) {
    if (type_id_ == 0) type_id_ = original.typeId();
  }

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

  static std::uint32_t AssignTypeId(const std::type_info& type);

  GameObject* game_object_ = nullptr;
  mutable std::uint32_t type_id_ = 0;  // 0 until typeId() is first asked for
  bool awoken_ = false;
  bool enable_called_ = false;  // OnEnable ran without a matching OnDisable yet
  bool destroying_ = false;
  bool is_behaviour_ = false;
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
  Behaviour() { is_behaviour_ = true; }

  virtual void Start() {}
  // Behaviour's own Update and LateUpdate tell the runtime that the class has no such step, so
  // it stops calling them (see Runtime::UpdateList). An override never calls them.
  virtual void Update();
  virtual void LateUpdate();

 private:
  friend class Runtime;
  friend class Lifecycle;

  std::uint64_t owner_key() const { return static_cast<std::uint64_t>(GetInstanceID()); }

  bool enabled_ = true;
  bool started_ = false;
  bool start_queued_ = false;
  std::ptrdiff_t update_index_ = -1;       // slot in the runtime's Update list
  std::ptrdiff_t late_update_index_ = -1;  // slot in the runtime's LateUpdate list
};

// --- look-ups by type id ---

// `c` as a T, or none: what dynamic_cast<T*>(c) gives, answered from a table per T indexed by the
// dynamic type's id, filled with one dynamic_cast per pair of types met (a GetComponent chain
// used to be a third of a frame, most of it in the type-name compares inside dynamic_cast).
// Main thread only, like the rest of the object model.
namespace detail {
// Per requested type: for each dynamic type id, where the T sits from the Component (a
// Component-derived T is reached with static_cast; an interface beside Component by its offset).
template <class T>
struct ComponentCastTable {
  static constexpr std::ptrdiff_t kUnknown = PTRDIFF_MIN;
  static constexpr std::ptrdiff_t kIsNot = PTRDIFF_MIN + 1;
  static inline std::vector<std::ptrdiff_t> offsets;
};
}  // namespace detail

template <class T>
T* ComponentCast(Component* c) {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, Component>) {
    return c;
  } else if constexpr (std::is_same_v<U, Behaviour>) {
    return c != nullptr && c->isBehaviour() ? static_cast<Behaviour*>(c) : nullptr;
  } else {
    if (c == nullptr) return nullptr;
    using Table = detail::ComponentCastTable<U>;
    const std::uint32_t id = c->typeId();
    if (id >= Table::offsets.size()) Table::offsets.resize(id + 1, Table::kUnknown);
    std::ptrdiff_t& offset = Table::offsets[id];
    if (offset == Table::kUnknown) {
      U* t = dynamic_cast<U*>(c);
      offset =
          t == nullptr ? Table::kIsNot : reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c);
    }
    if (offset == Table::kIsNot) return nullptr;
    if constexpr (std::is_base_of_v<Component, U>) {
      return static_cast<U*>(c);
    } else {
      return reinterpret_cast<U*>(reinterpret_cast<char*>(c) + offset);
    }
  }
}
template <class T>
const T* ComponentCast(const Component* c) {
  return ComponentCast<T>(const_cast<Component*>(c));
}

}  // namespace engine
