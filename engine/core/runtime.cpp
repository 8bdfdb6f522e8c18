/*
 * Runs the frame loop and keeps the lists it walks. Step advances the clock, passes the new time
 * to the routine and delayed-call schedulers, then runs starts, updates, late updates and
 * destroys, with hooks in between. Behaviours remember their own slots in the update lists, so
 * leaving is a single write and gaps are closed after a pass. A behaviour is passed over by the
 * update passes until RunStarts has marked it started.
 */
#include "engine/core/runtime.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <filesystem>
#include <typeinfo>

#include "engine/core/game_object.h"
#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace engine {
namespace {
Runtime* g_current = nullptr;

// A std::exception from a step is logged here and goes no further, so the pass carries on with the
// next behaviour.
template <class Fn>
void GuardedStep(Behaviour* b, const char* step, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Log::Error(std::string(step) + " of " + typeid(*b).name() + " on \"" + b->name() +
               "\" failed: " + e.what());
  }
}
}  // namespace

Runtime::Runtime(const std::string& contentDir)
    : scenes_(std::make_unique<SceneManager>()), resources_(std::make_unique<Resources>()) {
  // Runtimes nest like a stack: the destructor puts this one back, so they must be destroyed in
  // reverse order of creation.
  previous_ = g_current;
  g_current = this;
  if (!contentDir.empty()) {
    const std::filesystem::path root(contentDir);
    app_.dataPath = root.string();
    app_.streamingAssetsPath = (root / "streaming").string();
    resources_->SetRoot((root / "resources").string());
  }
}

Runtime::~Runtime() {
  // Runs while this runtime is still current, so teardown code can call Current().
  Shutdown();
  g_current = previous_;
}

Runtime& Runtime::Current() {
  assert(g_current != nullptr && "no engine Runtime is running");
  return *g_current;
}

bool Runtime::HasCurrent() {
  return g_current != nullptr;
}

void Runtime::Shutdown() {
  scenes_->UnloadAll();
  destroys_.clear();
  while (!services_.empty())
    services_.pop_back();
  hooks_.clear();
  resources_->UnloadAll();
}

int Runtime::AddHook(Phase phase, std::function<void()> fn, int order) {
  const int id = next_hook_id_++;
  Hook hook{id, phase, order, std::move(fn)};
  // upper_bound lands after equal keys: with orders 0, 0, 5 in one phase, a new 0 goes in third,
  // behind the older zeros.
  auto pos = std::upper_bound(hooks_.begin(), hooks_.end(), hook, [](const Hook& a, const Hook& b) {
    return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
  });
  hooks_.insert(pos, std::move(hook));
  return id;
}

void Runtime::RemoveHook(int id) {
  std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

void Runtime::RunHooks(Phase phase) {
  // Copies let a hook add or remove hooks without upsetting the loop; one removed by an earlier
  // hook of this phase still runs this time.
  std::vector<std::function<void()>> due;
  for (const Hook& h : hooks_) {
    if (h.phase == phase) due.push_back(h.fn);
  }
  for (auto& fn : due)
    fn();
}

namespace {
// What the runtime learnt about each component type (by Component::typeId): bit 1 no Update,
// bit 2 no LateUpdate. A class's steps are the same for all its objects and runtimes.
std::vector<std::uint8_t>& StepsLearnt() {
  static std::vector<std::uint8_t> learnt;
  return learnt;
}
constexpr std::uint8_t kNoUpdate = 1;
constexpr std::uint8_t kNoLateUpdate = 2;

std::uint8_t Learnt(const Behaviour* b) {
  const auto& learnt = StepsLearnt();
  const std::uint32_t id = b->typeId();
  return id < learnt.size() ? learnt[id] : 0;
}
}  // namespace

void Runtime::RegisterUpdate(Behaviour* b) {
  const std::uint8_t learnt = Learnt(b);
  if (b->update_index_ < 0 && (learnt & kNoUpdate) == 0) {
    b->update_index_ = static_cast<std::ptrdiff_t>(updates_.items.size());
    updates_.items.push_back(b);
  }
  if (b->late_update_index_ < 0 && (learnt & kNoLateUpdate) == 0) {
    b->late_update_index_ = static_cast<std::ptrdiff_t>(late_updates_.items.size());
    late_updates_.items.push_back(b);
  }
}

void Runtime::UnregisterUpdate(Behaviour* b) {
  if (b->update_index_ >= 0) {
    // Nulled, not erased: erasing would shift the entries under a running pass and spoil the
    // indices other behaviours hold.
    updates_.items[static_cast<std::size_t>(b->update_index_)] = nullptr;
    b->update_index_ = -1;
    updates_.dirty = true;
  }
  if (b->late_update_index_ >= 0) {
    late_updates_.items[static_cast<std::size_t>(b->late_update_index_)] = nullptr;
    b->late_update_index_ = -1;
    late_updates_.dirty = true;
  }
}

void Runtime::DropStep(Behaviour* b, bool late) {
  auto& learnt = StepsLearnt();
  const std::uint32_t id = b->typeId();
  // Grows on demand: id 5 with a table of 3 makes it 6 long. The flag covers the class, but only
  // b's slot is cleared below.
  if (id >= learnt.size()) learnt.resize(id + 1, 0);
  learnt[id] |= late ? kNoLateUpdate : kNoUpdate;
  UpdateList& list = late ? late_updates_ : updates_;
  std::ptrdiff_t& index = late ? b->late_update_index_ : b->update_index_;
  if (index < 0) return;
  list.items[static_cast<std::size_t>(index)] = nullptr;
  index = -1;
  list.dirty = true;
}

void Runtime::QueueStart(Behaviour* b) {
  if (b->start_queued_) return;
  b->start_queued_ = true;
  start_queue_.push_back(b);
}

void Runtime::RunStarts() {
  // Behaviours enabled during a Start wait for the next frame's start step.
  std::vector<Behaviour*> queue = std::move(start_queue_);
  start_queue_.clear();
  std::vector<Ref<Behaviour>> refs(queue.begin(), queue.end());
  for (Ref<Behaviour>& r : refs) {
    Behaviour* b = r.get();
    if (b == nullptr) continue;
    b->start_queued_ = false;
    if (b->started_ || b->destroying_) continue;
    if (!b->isActiveAndEnabled()) continue;  // queued again when it is enabled
    // Set before the call, so a Start that throws is not tried again and the behaviour still gets
    // its updates.
    b->started_ = true;
    GuardedStep(b, "Start", [b] { b->Start(); });
  }
}

void Runtime::RunUpdates(bool late) {
  UpdateList& list = late ? late_updates_ : updates_;
  // Behaviours that join during the pass wait for the next frame.
  const std::size_t count = list.items.size();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = list.items[i];
    if (b == nullptr || !b->started_) continue;
    if (late) {
      GuardedStep(b, "LateUpdate", [b] { b->LateUpdate(); });
    } else {
      GuardedStep(b, "Update", [b] { b->Update(); });
    }
  }
  if (list.dirty) {
    std::erase(list.items, nullptr);
    // Compaction moves entries, so indices are rewritten: [A, null, C] becomes [A, C] and C's
    // index drops from 2 to 1.
    for (std::size_t i = 0; i < list.items.size(); ++i) {
      Behaviour* b = list.items[i];
      (late ? b->late_update_index_ : b->update_index_) = static_cast<std::ptrdiff_t>(i);
    }
    list.dirty = false;
  }
}

void Runtime::ScheduleDestroy(Object* obj, float delay) {
  destroys_.push_back(
      {obj->control(), obj, clock_.time() + static_cast<double>(std::max(0.0f, delay))});
}

void Runtime::RunDestroys() {
  // Destroys asked for by destroy steps run in the same pass; a bounded number of rounds keeps a
  // component that destroys something new every time from hanging the frame.
  for (int round = 0; round < 16 && !destroys_.empty(); ++round) {
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    // The tolerance absorbs rounding in the clock: an entry due at 1.5 already goes at 1.4999995.
    for (PendingDestroy& d : destroys_) {
      (d.due <= clock_.time() + 1e-6 ? due : later).push_back(std::move(d));
    }
    // Stored back before anything is destroyed, so requests made by the destroys below join the
    // member queue for the next round. What remains after 16 rounds waits for the next frame.
    destroys_ = std::move(later);
    if (due.empty()) break;
    for (PendingDestroy& d : due) {
      // The token outlives the object, so the flag can be read even when an earlier entry
      // destroyed it.
      if (d.keep->alive) Object::DestroyImmediate(d.obj);
    }
  }
}

void Runtime::Step(double dt) {
  in_frame_ = true;
  clock_.Advance(dt);
  // Both schedulers get the new time before hooks or Start can begin a wait, which would otherwise
  // count from the previous frame.
  routines_.SetClock(clock_.time(), clock_.frameCount());
  invokes_.SetClock(clock_.time(), clock_.frameCount());

  input_.BeginFrame();
  RunHooks(Phase::Input);
  RunHooks(Phase::PointerEvents);
  RunStarts();
  RunUpdates(false);
  routines_.Tick();
  invokes_.Tick();
  RunHooks(Phase::AfterRoutines);
  RunUpdates(true);
  scenes_->CompletePendingLoads(clock_.frameCount());
  RunHooks(Phase::Render);
  routines_.TickEndOfFrame();
  RunHooks(Phase::EndOfFrame);
  RunDestroys();
  in_frame_ = false;
}

void Runtime::StepFrames(int n, double dt) {
  for (int i = 0; i < n; ++i)
    Step(dt);
}

void Runtime::StepSeconds(double seconds, double dt) {
  // The slack keeps rounding from adding a frame: ten steps of 0.1 that sum to 0.9999999999999999
  // still count as 1 second. The clock must move forward for the loop to end.
  const double end = clock_.time() + seconds - 1e-9;
  do {
    Step(dt);
  } while (clock_.time() < end);
}

}  // namespace engine
