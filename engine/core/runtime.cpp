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
  std::vector<std::function<void()>> due;
  for (const Hook& h : hooks_) {
    if (h.phase == phase) due.push_back(h.fn);
  }
  for (auto& fn : due)
    fn();
}

void Runtime::RegisterUpdate(Behaviour* b) {
  if (b->update_index_ >= 0) return;
  b->update_index_ = static_cast<std::ptrdiff_t>(updatables_.size());
  updatables_.push_back(b);
}

void Runtime::UnregisterUpdate(Behaviour* b) {
  if (b->update_index_ < 0) return;
  updatables_[static_cast<std::size_t>(b->update_index_)] = nullptr;
  b->update_index_ = -1;
  updatables_dirty_ = true;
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
    b->started_ = true;
    GuardedStep(b, "Start", [b] { b->Start(); });
  }
}

void Runtime::RunUpdates(bool late) {
  const std::size_t count = updatables_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = updatables_[i];
    if (b == nullptr || !b->started_ || !b->isActiveAndEnabled()) continue;
    if (late) {
      GuardedStep(b, "LateUpdate", [b] { b->LateUpdate(); });
    } else {
      GuardedStep(b, "Update", [b] { b->Update(); });
    }
  }
  if (updatables_dirty_) {
    std::erase(updatables_, nullptr);
    for (std::size_t i = 0; i < updatables_.size(); ++i) {
      updatables_[i]->update_index_ = static_cast<std::ptrdiff_t>(i);
    }
    updatables_dirty_ = false;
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
    for (PendingDestroy& d : destroys_) {
      (d.due <= clock_.time() + 1e-6 ? due : later).push_back(std::move(d));
    }
    destroys_ = std::move(later);
    if (due.empty()) break;
    for (PendingDestroy& d : due) {
      if (d.keep->alive) Object::DestroyImmediate(d.obj);
    }
  }
}

void Runtime::Step(double dt) {
  in_frame_ = true;
  clock_.Advance(dt);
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
  const double end = clock_.time() + seconds - 1e-9;
  do {
    Step(dt);
  } while (clock_.time() < end);
}

}  // namespace engine
