// Fades of components that have an alpha (a canvas group, a UI graphic's colour). The UI code
// tells the tweens how to read and write the alpha of each such type, once, with the type's
// registration:
//
//   RegisterAlphaProperty<CanvasGroup>([](const CanvasGroup& g) { return g.alpha; },
//                                      [](CanvasGroup& g, float a) { g.alpha = a; });
//
// after which DOFade(component, 0, 0.5f) fades it and TweenAnimation can fade it from a file.
// The table holds type descriptions only (like the type registry) and is process-wide.
#pragma once

#include <functional>
#include <type_traits>
#include <typeinfo>

#include "engine/tween/tween.h"

namespace engine {

class Component;
class GameObject;

namespace tween_detail {
struct AlphaAccess {
  bool (*matches)(const Component*);
  std::function<float(const Component&)> get;
  std::function<void(Component&, float)> set;
};
void AddAlphaAccess(const std::type_info& type, AlphaAccess access);
}  // namespace tween_detail

// Registering the same type again replaces its accessors. Derived types match too (register a
// base graphic type once for all of them); the most recent matching registration wins.
template <class T>
requires std::is_base_of_v<Component, T>
void RegisterAlphaProperty(std::function<float(const T&)> get, std::function<void(T&, float)> set) {
  tween_detail::AlphaAccess access;
  access.matches = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
  access.get = [get = std::move(get)](const Component& c) { return get(static_cast<const T&>(c)); };
  access.set = [set = std::move(set)](Component& c, float a) { set(static_cast<T&>(c), a); };
  tween_detail::AddAlphaAccess(typeid(T), std::move(access));
}

bool HasAlphaProperty(const Component* c);
// The first component of `go` (in component order) that has an alpha, or none.
Component* FindAlphaComponent(const GameObject* go);

// Fades the component's alpha to `endAlpha`. A component of a type with no registered alpha
// (or none) logs a warning and gives an empty handle.
Tween DOFade(Component* target, float endAlpha, float duration);

}  // namespace engine
