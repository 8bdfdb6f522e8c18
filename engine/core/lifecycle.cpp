/*
 * Moves components through Awake, OnEnable, OnDisable and OnDestroy as objects are activated,
 * changed or destroyed. RefreshActive settles the active flags first and then runs the callbacks;
 * activation, new components and re-enabling all meet in ComponentAdded. Callbacks may call back
 * into this code, so state flags are set before the callback they belong to, and lists are walked
 * by index or through Refs. Behaviours are also registered with the Runtime for updates while
 * enabled.
 */
#include "engine/core/lifecycle.h"

#include <exception>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/change_stamps.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {
namespace {

// A fault in one component's step is logged and the frame goes on, as players expect of a
// game that keeps running.
template <class Fn>
void Guarded(Component* c, const char* step, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    // typeid of the dereferenced pointer names the concrete component type, not Component.
    Log::Error(std::string(step) + " of " + typeid(*c).name() + " on \"" + c->name() +
               "\" failed: " + e.what());
  }
}

// A root has no parent to ask, so being in a scene stands in for an active one.
bool ParentActive(const GameObject* go) {
  const Transform* parent = go->transform()->parent();
  if (parent != nullptr) return parent->gameObject()->activeInHierarchy();
  return go->scene() != nullptr;
}

}  // namespace

void Lifecycle::SetSceneRecursive(GameObject* go, Scene* scene) {
  go->scene_ = scene;
  for (const auto& child : go->transform()->children())
    SetSceneRecursive(child.get(), scene);
}

void Lifecycle::RefreshActive(GameObject* root) {
  RefreshActive(&root, 1);  // no list made for the one root (every SetParent comes here)
}

void Lifecycle::RefreshActive(const std::vector<GameObject*>& roots) {
  RefreshActive(roots.data(), roots.size());
}

namespace {
// Holds the state the walk decided on. Comparing it with the object's flag later shows whether a
// callback has flipped the object since.
struct ActiveChange {
  Ref<GameObject> go;
  bool active;
};
// Emptied lists of changes kept for the next refresh (a refresh started from a callback of
// another takes its own): the dig site's build refreshes once per block.
std::vector<std::vector<ActiveChange>>& SpareChangeLists() {
  static std::vector<std::vector<ActiveChange>> spare;
  return spare;
}
}  // namespace

void Lifecycle::RefreshActive(GameObject* const* roots, std::size_t count) {
  ChangeStamps::BumpStructure();  // a flag, a parent or a scene changed
  using Change = ActiveChange;
  std::vector<Change> changes;
  if (auto& spare = SpareChangeLists(); !spare.empty()) {
    changes = std::move(spare.back());
    spare.pop_back();
  }
  // Parents are recorded before their children, so their callbacks run first. An object is active
  // only if its parent is, whatever its own flag says; where a child's state stands, its branch is
  // left out. A root's children are compared even if the root itself is unchanged.
  auto walk = [&changes](GameObject* go, bool parent_active, bool is_root, auto& self) -> void {
    const bool now = parent_active && go->active_self_ && go->scene_ != nullptr && !go->destroying_;
    if (now == go->active_in_hierarchy_) {
      if (!is_root) return;  // nothing below can have changed
    } else {
      go->active_in_hierarchy_ = now;
      changes.push_back({go, now});
    }
    for (const auto& child : go->transform()->children())
      self(child.get(), now, false, self);
  };
  for (std::size_t i = 0; i < count; ++i)
    walk(roots[i], ParentActive(roots[i]), true, walk);

  // Null when there is no current Runtime: OnDisable still runs then, and only the unregistering
  // and stopping are skipped.
  Runtime* rt = Runtime::HasCurrent() ? &Runtime::Current() : nullptr;
  for (Change& change : changes) {
    GameObject* go = change.go.get();
    // An earlier callback may have destroyed this object or flipped it back. In the second case
    // the nested refresh has already run the steps for the newer state.
    if (go == nullptr || go->active_in_hierarchy_ != change.active) continue;
    // Indexed, with the size read anew each round, because an Awake may add components and
    // reallocate the vector. Meeting such a component again here is harmless, as ComponentAdded
    // checks its flags.
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      if (change.active) {
        ComponentAdded(c);
      } else {
        if (c->enable_called_) {
          c->enable_called_ = false;
          if (auto* b = ComponentCast<Behaviour>(c); b != nullptr && rt) rt->UnregisterUpdate(b);
          Guarded(c, "OnDisable", [c] { c->OnDisable(); });
        }
        // Routines end for good when their object goes inactive.
        if (auto* b = ComponentCast<Behaviour>(c); b != nullptr && rt) {
          rt->routines().StopAll(b->owner_key());
        }
      }
      // The Ref is asked first, since go may already be freed.
      if (!change.go.alive() || go->active_in_hierarchy_ != change.active) break;
    }
  }
  // Drops the Refs but keeps the capacity, which is what makes the spare list worth keeping.
  changes.clear();
  SpareChangeLists().push_back(std::move(changes));
}

// Must bear repeated calls, as activation and re-enabling come here too: awoken_ limits Awake to
// one run, and enable_called_ blocks a second OnEnable without an OnDisable between. A disabled
// component still gets its Awake. On an inactive object nothing runs until RefreshActive activates
// it.
void Lifecycle::ComponentAdded(Component* c) {
  ChangeStamps::BumpStructure();
  GameObject* go = c->gameObject();
  if (c->destroying_ || go == nullptr || !go->active_in_hierarchy_) return;
  // Awake may destroy its own component; this handle tells, without touching c.
  Ref<Component> alive(c);
  if (!c->awoken_) {
    c->awoken_ = true;
    Guarded(c, "Awake", [c] { c->Awake(); });
    if (!alive.alive()) return;
  }
  // Asked after Awake, which may have deactivated the object, disabled the component or already
  // brought it through OnEnable in a nested call.
  if (go->active_in_hierarchy_ && c->enabledForLifecycle() && !c->enable_called_ &&
      !c->destroying_) {
    c->enable_called_ = true;
    if (auto* b = ComponentCast<Behaviour>(c)) {
      Runtime& rt = Runtime::Current();
      // Registered before OnEnable runs, so that a behaviour disabling itself there is
      // unregistered again and stays so.
      rt.RegisterUpdate(b);
      if (!b->started_) rt.QueueStart(b);
    }
    Guarded(c, "OnEnable", [c] { c->OnEnable(); });
  }
}

// Expects enabled_ to hold the new value already. Disabling ends updates but, unlike deactivating
// the object, doesn't stop routines here.
void Lifecycle::EnabledChanged(Behaviour* b) {
  ChangeStamps::BumpStructure();
  GameObject* go = b->gameObject();
  if (go == nullptr || !go->active_in_hierarchy_ || b->destroying_) return;
  if (b->enabled_) {
    ComponentAdded(b);
  } else if (b->enable_called_) {
    // Cleared before the callback, so a nested disable or destroy can't run OnDisable twice.
    b->enable_called_ = false;
    Runtime::Current().UnregisterUpdate(b);
    Guarded(b, "OnDisable", [b] { b->OnDisable(); });
  }
}

void Lifecycle::DestroyComponent(Component* c) {
  if (c->destroying_) return;
  // An object relies on its Transform for its parent and children, so it can't lose it alone.
  if (ComponentCast<Transform>(c) != nullptr) {
    Log::Error("Can't destroy the Transform of \"" + c->name() + "\"; destroy the object instead");
    return;
  }
  c->destroying_ = true;
  c->MarkDestroyPending();
  ChangeStamps::BumpStructure();
  Runtime* rt = Runtime::HasCurrent() ? &Runtime::Current() : nullptr;
  auto* b = ComponentCast<Behaviour>(c);
  if (c->enable_called_) {
    c->enable_called_ = false;
    if (b && rt) rt->UnregisterUpdate(b);
    Guarded(c, "OnDisable", [c] { c->OnDisable(); });
  }
  // Comes after OnDisable, so routines and delayed calls started there end as well. Deactivation
  // in RefreshActive leaves delayed calls pending, so they have to be cancelled here, before the
  // behaviour is freed.
  if (b && rt) {
    rt->routines().StopAll(b->owner_key());
    rt->invokes().CancelAll(b->owner_key());
  }
  if (c->awoken_) Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
  GameObject* go = c->gameObject();
  // Handles must read as none before the erase below runs the destructor; c is dangling after
  // that.
  c->control()->alive = false;
  std::erase_if(go->components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
}

// Works in passes over the subtree: mark, disable, destroy, void the handles, free. The list is
// taken up front because callbacks may change the hierarchy, and objects already marked are left
// to the call that marked them.
void Lifecycle::DestroyGameObject(GameObject* go) {
  if (go->destroying_) return;
  ChangeStamps::BumpStructure();
  std::vector<GameObject*> subtree;
  go->ForEachInSubtree([&subtree](GameObject* o) {
    if (!o->destroying_) subtree.push_back(o);
  });
  // All are marked before the first callback, so a nested destroy of any of them returns at once.
  for (GameObject* o : subtree) {
    o->destroying_ = true;
    o->MarkDestroyPending();
  }
  Runtime* rt = Runtime::HasCurrent() ? &Runtime::Current() : nullptr;
  // Everything is disabled before anything is destroyed.
  for (GameObject* o : subtree) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      c->destroying_ = true;
      if (c->enable_called_) {
        c->enable_called_ = false;
        if (auto* b = ComponentCast<Behaviour>(c); b && rt) rt->UnregisterUpdate(b);
        Guarded(c, "OnDisable", [c] { c->OnDisable(); });
      }
    }
    // Set after the object's own OnDisable calls, which still see it active.
    o->active_in_hierarchy_ = false;
  }
  for (GameObject* o : subtree) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (auto* b = ComponentCast<Behaviour>(c); b && rt) {
        rt->routines().StopAll(b->owner_key());
        rt->invokes().CancelAll(b->owner_key());
      }
      // A component whose object was never active had no Awake and so gets no OnDestroy.
      if (c->awoken_) Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
    }
  }
  // Handles read as none from here on, before any destructor runs.
  for (GameObject* o : subtree) {
    for (const auto& c : o->components_)
      c->control()->alive = false;
    o->control()->alive = false;
  }
  // Takes ownership from the parent or the scene. With neither, this stays empty and nothing is
  // freed here.
  std::unique_ptr<GameObject> owned;
  if (Transform* parent = go->transform()->parent()) {
    owned = parent->DetachChild(go);
  } else if (go->scene_ != nullptr) {
    owned = go->scene_->DetachRoot(go);
  }
  owned.reset();
}

}  // namespace engine
