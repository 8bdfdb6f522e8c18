/*
 * Runs routines on a CoroutineUnit attached to another object. Init must come first; the Delay
 * methods then build a routine through delay_routines and pass it to StartCoroutine, while the
 * Wait methods and Timer only build one for the caller to start.
 */
#include "framework/timers/coroutine_mgr.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "framework/timers/delay_routines.h"

void CoroutineMgr::OnInstanceAwake() {
}

void CoroutineMgr::Init(engine::GameObject* go) {
  // Testing alive() lets a later Init set up a new host once the old one has been destroyed.
  if (mCorouineUnit.alive() || go == nullptr) return;
  mCorouineUnit = go->AddComponent<CoroutineUnit>();
}

engine::RoutineHandle CoroutineMgr::StartCoroutine(engine::Routine routine) {
  CoroutineUnit* host = mCorouineUnit.get();
  // An early return drops the routine, so a delay requested without a host does not run its action
  // later.
  if (!routine || host == nullptr) return {};
  return host->StartCoroutine(std::move(routine));
}

void CoroutineMgr::StopCoroutine(const engine::RoutineHandle& handle) {
  if (CoroutineUnit* host = mCorouineUnit.get()) host->StopCoroutine(handle);
}

void CoroutineMgr::StopAllCoroutine() {
  if (CoroutineUnit* host = mCorouineUnit.get()) host->StopAllCoroutines();
}

engine::Routine CoroutineMgr::WaitForSecondsAction(float time, std::function<void()> action) {
  return delay_routines::AfterSeconds(time, std::move(action));
}

engine::Routine CoroutineMgr::WaitForEndOfFrameAction(std::function<void()> action) {
  return delay_routines::AtEndOfFrame(std::move(action));
}

void CoroutineMgr::DelayForSecondsAction(float time, std::function<void()> action) {
  // The handle is discarded, so a caller can cancel this delay only through StopAllCoroutine,
  // which stops the host's other routines too.
  StartCoroutine(WaitForSecondsAction(time, std::move(action)));
}

void CoroutineMgr::DelayForEndOfFrameAction(std::function<void()> action) {
  StartCoroutine(WaitForEndOfFrameAction(std::move(action)));
}

engine::Routine CoroutineMgr::Timer(float Seconds, std::function<void()> callback) {
  // Static, so it needs neither an instance nor a host until the routine is started.
  return delay_routines::AfterSeconds(Seconds, std::move(callback));
}

// --- fields ---

void CoroutineMgr::Describe(engine::FieldBuilder<CoroutineMgr>& f) {
  f("mCorouineUnit", &CoroutineMgr::mCorouineUnit);
}
