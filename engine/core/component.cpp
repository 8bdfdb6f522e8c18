/*
 * Links components to the object that holds them and to the runtime that drives them. A Behaviour
 * keeps no lists of its own: its coroutines and delayed calls sit in the current runtime, filed
 * under owner_key(), its instance id, which is how they are found again to stop or cancel.
 * Enabling goes through Lifecycle, and the destructor withdraws the behaviour from the runtime.
 */
#include "engine/core/component.h"

#include <typeinfo>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

Component::~Component() = default;

// Ids count up from 1 because 0 in type_id_ means not asked yet: the first type met gets 1, the
// second 2. ComponentCast sizes its tables by them, so they have to stay small and dense.
std::uint32_t Component::AssignTypeId(const std::type_info& type) {
  // Keyed by the type_info's address: a type seen through two type_info objects (two shared
  // libraries) gets two ids, each answered correctly by its own dynamic_cast.
  static std::unordered_map<const std::type_info*, std::uint32_t> ids;
  if (const auto it = ids.find(&type); it != ids.end()) return it->second;
  const auto id = static_cast<std::uint32_t>(ids.size() + 1);
  ids.emplace(&type, id);
  return id;
}

Transform* Component::transform() const {
  return game_object_->transform();
}

const std::string& Component::name() const {
  return game_object_->name();
}

void Component::SetName(std::string name) {
  game_object_->SetName(std::move(name));
}

// Can run with no current runtime, hence the check; with one, whatever the runtime still holds for
// this behaviour must go, or it could later call into freed memory.
Behaviour::~Behaviour() {
  if (Runtime::HasCurrent()) {
    Runtime& rt = Runtime::Current();
    rt.UnregisterUpdate(this);
    rt.routines().StopAll(owner_key());
    rt.invokes().CancelAll(owner_key());
    // Only a behaviour still waiting for its Start is in the queue: tearing down a scene of
    // started ones does not walk it once per behaviour.
    if (start_queued_) std::erase(rt.start_queue_, this);
  }
}

void Behaviour::Update() {
  // The flag picks the step to drop: false for Update, true for LateUpdate.
  if (Runtime::HasCurrent()) Runtime::Current().DropStep(this, false);
}

void Behaviour::LateUpdate() {
  if (Runtime::HasCurrent()) Runtime::Current().DropStep(this, true);
}

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Lifecycle::EnabledChanged(this);
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && gameObject() != nullptr && gameObject()->activeInHierarchy();
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
  return StartCoroutine(std::string(), std::move(routine));
}

RoutineHandle Behaviour::StartCoroutine(std::string name, Routine routine) {
  // The enabled flag is not tested, so a disabled behaviour on an active object can still start a
  // routine. One being destroyed is refused with the same warning.
  if (gameObject() == nullptr || !gameObject()->activeInHierarchy() || destroying_) {
    Log::Warning("Coroutine couldn't be started because the game object '" +
                 (gameObject() ? gameObject()->name() : std::string("?")) + "' is inactive");
    return {};
  }
  return Runtime::Current().routines().Start(owner_key(), std::move(routine), std::move(name));
}

void Behaviour::StopCoroutine(const RoutineHandle& handle) {
  Runtime::Current().routines().Stop(handle);
}

void Behaviour::StopCoroutine(std::string_view name) {
  Runtime::Current().routines().StopByName(owner_key(), name);
}

void Behaviour::StopAllCoroutines() {
  Runtime::Current().routines().StopAll(owner_key());
}

void Behaviour::Invoke(std::string name, std::function<void()> fn, float delay) {
  Runtime::Current().invokes().Invoke(owner_key(), std::move(name), std::move(fn), delay);
}

void Behaviour::InvokeRepeating(std::string name, std::function<void()> fn, float delay,
                                float period) {
  Runtime::Current().invokes().InvokeRepeating(owner_key(), std::move(name), std::move(fn), delay,
                                               period);
}

void Behaviour::CancelInvoke() {
  Runtime::Current().invokes().CancelAll(owner_key());
}

void Behaviour::CancelInvoke(std::string_view name) {
  Runtime::Current().invokes().Cancel(owner_key(), name);
}

bool Behaviour::IsInvoking() const {
  return Runtime::Current().invokes().IsInvoking(owner_key());
}

bool Behaviour::IsInvoking(std::string_view name) const {
  return Runtime::Current().invokes().IsInvoking(owner_key(), name);
}

}  // namespace engine
