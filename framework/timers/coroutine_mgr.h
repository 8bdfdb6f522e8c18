// CoroutineMgr: a spare routine host. Init picks a scene object and adds a CoroutineUnit to it;
// from then on routines handed to the manager run on that unit, and die with its object.
//
// Rules:
//   - Without a host (before Init, or after the host's object was destroyed) every operation is
//     a no-op and StartCoroutine returns an empty handle.
//   - Init keeps a live host: a second Init with another object changes nothing.
//   - Nothing in the game starts it; it is part of the framework's toolbox.
//
// Main thread only.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "framework/core/mono_sigleton.h"

namespace engine {
class GameObject;
}

// An empty behaviour whose only use is to carry routines.
class CoroutineUnit : public engine::Behaviour {};

class CoroutineMgr : public MonoSigleton<CoroutineMgr> {
 public:
  static void Describe(engine::FieldBuilder<CoroutineMgr>& f);  // fields as scene files name them
  static constexpr const char* kTypeName = "CoroutineMgr";

  engine::Ref<CoroutineUnit> mCorouineUnit;

  // Adds a CoroutineUnit to `go` as the host, unless a live host is already set.
  void Init(engine::GameObject* go);

  // Starts `routine` on the host; empty when there is no host or no routine.
  engine::RoutineHandle StartCoroutine(engine::Routine routine);
  void StopCoroutine(const engine::RoutineHandle& handle);
  void StopAllCoroutine();

  // The same routines as TimeManager's.
  engine::Routine WaitForSecondsAction(float time, std::function<void()> action);
  engine::Routine WaitForEndOfFrameAction(std::function<void()> action);
  void DelayForSecondsAction(float time, std::function<void()> action);
  void DelayForEndOfFrameAction(std::function<void()> action);
  static engine::Routine Timer(float Seconds, std::function<void()> callback);

 protected:
  void OnInstanceAwake() override;
};
