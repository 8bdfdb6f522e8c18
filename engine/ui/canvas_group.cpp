#include "engine/ui/canvas_group.h"

#include "engine/core/type_registry.h"

#include <algorithm>

namespace engine {
namespace {

// Calls fn on each enabled group from `go` upwards, until one ignores its parents.
template <class Fn>
void ForEachGroup(const GameObject* go, Fn&& fn) {
  for (const Transform* t = go ? go->transform() : nullptr; t != nullptr; t = t->parent()) {
    bool stop = false;
    for (const auto& c : t->gameObject()->components()) {
      auto* g = ComponentCast<CanvasGroup>(c.get());
      if (g == nullptr || !g->enabled())
        continue;  // an inactive group has only inactive graphics below
      fn(*g);
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}

}  // namespace

float CanvasGroup::AlphaAt(const GameObject* go) {
  float a = 1.0f;
  ForEachGroup(go, [&a](const CanvasGroup& g) { a *= std::clamp(g.alpha, 0.0f, 1.0f); });
  return a;
}

bool CanvasGroup::InteractableAt(const GameObject* go) {
  bool ok = true;
  ForEachGroup(go, [&ok](const CanvasGroup& g) { ok = ok && g.interactable; });
  return ok;
}

// --- fields ---

void CanvasGroup::Describe(FieldBuilder<CanvasGroup>& f) {
  f("alpha", &CanvasGroup::alpha);
  f("interactable", &CanvasGroup::interactable);
  f("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  f("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace engine
