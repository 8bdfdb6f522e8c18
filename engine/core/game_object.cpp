/*
 * Builds, places, searches and tears down objects. An object owns its components, the Transform
 * first among them, and the Transform owns the child objects, so destroying a root frees its whole
 * tree. New objects start outside any scene; Adopt hands them to a parent or to the active scene,
 * and Lifecycle then settles whether they are active.
 */
#include "engine/core/game_object.h"

#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {
  auto t = std::make_unique<Transform>();
  t->game_object_ = this;
  transform_ = t.get();
  components_.reserve(4);  // most objects have a few components: no regrowth while they join
  components_.push_back(std::move(t));
}

GameObject::~GameObject() {
  control()->alive = false;
  // Children (owned by the Transform) go before the other components, parent last.
  std::vector<std::unique_ptr<GameObject>> children = std::move(transform_->children_);
  children.clear();
  // Removes from the back, so components go in reverse order of adding and slot 0, the Transform,
  // outlives the rest.
  while (components_.size() > 1)
    components_.pop_back();
  components_.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return Adopt(std::unique_ptr<GameObject>(new GameObject(std::move(name))), parent);
}

// Ownership passes to the parent or scene first, then the scene is set down the tree, and only
// then is activity refreshed, since that can run component code that expects both. Under a
// template the parent's null scene is passed on.
GameObject* GameObject::Adopt(std::unique_ptr<GameObject> owned, Transform* parent) {
  GameObject* go = owned.get();
  if (parent != nullptr) {
    Scene* scene = parent->gameObject()->scene();
    parent->AttachChild(std::move(owned));
    Lifecycle::SetSceneRecursive(go, scene);
  } else {
    SceneManager& sm = Runtime::Current().scenes();
    Scene* scene = sm.GetActiveScene();
    if (scene == nullptr) scene = sm.CreateScene("Untitled");
    scene->AttachRoot(std::move(owned));
    Lifecycle::SetSceneRecursive(go, scene);
  }
  Lifecycle::RefreshActive(go);
  return go;
}

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string name) {
  return std::unique_ptr<GameObject>(new GameObject(std::move(name)));
}

void GameObject::SetActive(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  Lifecycle::RefreshActive(this);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  if (component == nullptr) return nullptr;
  if (ComponentCast<Transform>(component.get()) != nullptr) {
    Log::Error("AddComponent: \"" + name_ + "\" already has a Transform");
    return nullptr;
  }
  Component* c = component.get();
  c->game_object_ = this;
  components_.push_back(std::move(component));
  Lifecycle::ComponentAdded(c);
  return c;
}

// Parents come before their children. fn must not add or remove children of an object being
// walked, as the loop holds iterators into children_.
void GameObject::ForEachInSubtree(const std::function<void(GameObject*)>& fn) {
  fn(this);
  for (const auto& child : transform_->children_)
    child->ForEachInSubtree(fn);
}

namespace {

// Depth first: an inactive object hides its whole subtree, and a deep match under an earlier child
// beats a shallower one under a later child.
GameObject* FindByNameActive(GameObject* go, std::string_view name) {
  if (!go->activeInHierarchy()) return nullptr;
  if (go->name() == name) return go;
  for (const auto& child : go->transform()->children()) {
    if (GameObject* hit = FindByNameActive(child.get(), name)) return hit;
  }
  return nullptr;
}

template <class Fn>
GameObject* ForEachRoot(Fn&& fn) {
  SceneManager& sm = Runtime::Current().scenes();
  for (const auto& scene : sm.loadedScenes()) {
    for (GameObject* root : scene->GetRootGameObjects()) {
      if (GameObject* hit = fn(root)) return hit;
    }
  }
  for (GameObject* root : sm.persistentScene()->GetRootGameObjects()) {
    if (GameObject* hit = fn(root)) return hit;
  }
  return nullptr;
}

}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
  if (nameOrPath.empty()) return nullptr;
  const std::size_t slash = nameOrPath.find('/');
  if (slash == std::string_view::npos) {
    return ForEachRoot([&](GameObject* root) { return FindByNameActive(root, nameOrPath); });
  }
  std::string_view path = nameOrPath;
  if (path.front() == '/') path.remove_prefix(1);
  // For "/Hud/Panel/Icon" the leading slash is already gone, root_name is "Hud" and rest
  // "Panel/Icon"; "/Hud" leaves rest empty and matches the root itself.
  const std::size_t first = path.find('/');
  const std::string_view root_name = path.substr(0, first);
  const std::string_view rest =
      first == std::string_view::npos ? std::string_view() : path.substr(first + 1);
  return ForEachRoot([&](GameObject* root) -> GameObject* {
    if (root->name() != root_name) return nullptr;
    GameObject* hit = root;
    if (!rest.empty()) {
      Transform* t = root->transform()->Find(rest);
      hit = t ? t->gameObject() : nullptr;
    }
    // A null result sends ForEachRoot on to the next root, so a second root of the same name still
    // gets its chance.
    return hit != nullptr && hit->activeInHierarchy() ? hit : nullptr;
  });
}

}  // namespace engine
