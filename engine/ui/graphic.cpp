/*
 * Works out a graphic's final colour and whether a pointer may hit it. Both answers depend on the
 * parents: colour takes in the alpha of the canvas groups above, and the hit test walks from this
 * object up to the root, asking the raycast filters on each level.
 */
#include "engine/ui/graphic.h"

#include "engine/core/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Graphic::Awake() {
  RectTransform::Ensure(gameObject());
}

RectTransform* Graphic::rectTransform() const {
  return RectTransform::Ensure(gameObject());
}

// A disabled canvas is passed over and the search goes on above it; null when none is found.
Canvas* Graphic::canvas() const {
  for (const Transform* t = transform(); t != nullptr; t = t->parent()) {
    Canvas* c = t->gameObject()->GetComponent<Canvas>();
    if (c != nullptr && c->enabled()) return c;
  }
  return nullptr;
}

float Graphic::groupAlpha() const {
  return CanvasGroup::AlphaAt(gameObject());
}

Color Graphic::renderMultiplier() const {
  const Color& t = transition_tint_;
  return {t.r, t.g, t.b, t.a * transition_alpha_ * groupAlpha()};
}

// Channels multiply: colour alpha 0.8, tint alpha 0.5, transition alpha 1 and group alpha 0.5 draw
// at 0.2.
Color Graphic::drawColor() const {
  const Color m = renderMultiplier();
  return {color.r * m.r, color.g * m.g, color.b * m.b, color.a * m.a};
}

bool Graphic::Raycast(const Vec2& screenPoint, const Camera* eventCamera) const {
  bool askedCodeFilter = false;
  return Raycast(screenPoint, eventCamera, askedCodeFilter);
}

bool Graphic::Raycast(const Vec2& screenPoint, const Camera* eventCamera,
                      bool& askedCodeFilter) const {
  if (!isActiveAndEnabled()) return false;
  bool ignoreParentGroups = false;
  for (Transform* t = transform(); t != nullptr; t = t->parent()) {
    // Snapshot: a filter is user code and may change the components.
    const Ref<Transform> keep(t);
    std::vector<Ref<Component>> comps;
    for (const auto& c : t->gameObject()->components())
      comps.emplace_back(c.get());
    bool groupIgnoresParents = false;
    for (Ref<Component>& ref : comps) {
      Component* c = ref.get();
      auto* filter = ComponentCast<ICanvasRaycastFilter>(c);
      if (filter == nullptr) continue;
      if (auto* b = ComponentCast<Behaviour>(c); b != nullptr && !b->enabled()) continue;
      if (auto* group = ComponentCast<CanvasGroup>(c)) {
        if (ignoreParentGroups) continue;  // a lower group has cut the groups above it off
        // Noted per object and applied only after its last component, so other groups on this same
        // object still have their say.
        groupIgnoresParents = groupIgnoresParents || group->ignoreParentGroups;
      } else {
        askedCodeFilter = true;
      }
      if (!filter->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
    }
    // A filter may have destroyed this transform, and then there is no parent to go on to.
    if (!keep) return false;
    ignoreParentGroups = ignoreParentGroups || groupIgnoresParents;
  }
  return true;
}

// --- fields ---

void Graphic::Describe(FieldBuilder<Graphic>& f) {
  f("color", &Graphic::color);
  f("raycastTarget", &Graphic::raycastTarget);
  f("material", &Graphic::material);
}

}  // namespace engine
