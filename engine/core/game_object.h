// GameObject: a named node of a scene with a Transform and components.
// Include this header (not component.h) to use components: it holds the template bodies.
//
// Sections: GameObject, component look-ups, Instantiate.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
 public:
  // A new object at the root of the active scene, or under `parent` (placed at its origin).
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
  // An object outside every scene: a template. It runs no lifecycle until a copy is made.
  static std::unique_ptr<GameObject> CreateDetached(std::string name = "GameObject");
  // Moves a detached hierarchy into the active scene (or under `parent`) and runs its lifecycle.
  static GameObject* Adopt(std::unique_ptr<GameObject> root, Transform* parent = nullptr);

  ~GameObject() override;

  const std::string& name() const override { return name_; }
  void SetName(std::string name) override { name_ = std::move(name); }

  bool activeSelf() const { return active_self_; }
  bool activeInHierarchy() const { return active_in_hierarchy_; }
  void SetActive(bool active);
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  Transform* transform() const { return transform_; }
  Scene* scene() const { return scene_; }
  bool isTemplate() const { return scene_ == nullptr; }

  // --- components ---
  template <class T>
  T* AddComponent();
  Component* AddComponent(std::unique_ptr<Component> component);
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
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Room for `count` components in all, for builders that know how many are coming (copies).
  void ReserveComponents(std::size_t count) { components_.reserve(count); }

  // First active object with this name, or following a path "Root/Child" from a scene root.
  static GameObject* Find(std::string_view nameOrPath);

 private:
  friend class Transform;
  friend class Scene;
  friend class SceneManager;
  friend class Lifecycle;
  friend class Runtime;

  explicit GameObject(std::string name);
  void ForEachInSubtree(const std::function<void(GameObject*)>& fn);

  std::string name_;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;
  bool destroying_ = false;
  int layer_ = 0;
  Scene* scene_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

// --- Instantiate ---
// Copies an object (a template or a live object) with its children, components and their
// described fields. References inside the copied hierarchy point at the copies. The root copy
// is named "<name>(Clone)".
// Without a parent the copy goes to the root of the active scene at the original's world
// placement. With a parent and instantiateInWorldSpace the world placement is kept, otherwise
// the local placement is applied under the parent.
GameObject* Instantiate(const GameObject* original);
GameObject* Instantiate(const GameObject* original, Transform* parent,
                        bool instantiateInWorldSpace = false);
GameObject* Instantiate(const GameObject* original, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
// Copies the component's object and returns the copy's matching component.
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T* original,
                                                        Transform* parent = nullptr) {
  if (original == nullptr) return nullptr;
  const GameObject* go = original->gameObject();
  GameObject* copy = parent ? Instantiate(go, parent, true) : Instantiate(go);
  return copy ? copy->GetComponent<T>() : nullptr;
}

// --- template bodies ---

template <class T>
T* GameObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>);
  static_assert(!std::is_same_v<T, Transform>, "every object has exactly one Transform");
  return static_cast<T*>(AddComponent(std::unique_ptr<Component>(new T())));
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_) {
    if (auto* t = ComponentCast<T>(c.get()); t != nullptr && !c->destroying_) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (auto* t = ComponentCast<T>(c.get()); t != nullptr && !c->destroying_) out.push_back(t);
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !active_in_hierarchy_ && !isTemplate()) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (const auto& child : transform_->children()) {
    if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  auto walk = [&](const GameObject* go, auto& self) -> void {
    if (!includeInactive && !go->active_in_hierarchy_ && !go->isTemplate()) return;
    for (T* t : go->GetComponents<T>())
      out.push_back(t);
    for (const auto& child : go->transform_->children())
      self(child.get(), self);
  };
  walk(this, walk);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = transform_; t != nullptr; t = t->parent()) {
    if (T* c = t->gameObject()->GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return game_object_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return game_object_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return game_object_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return game_object_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return game_object_->GetComponentInParent<T>();
}

}  // namespace engine
