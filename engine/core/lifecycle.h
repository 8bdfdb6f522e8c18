// The object model's internal steps: activation, enabling and destruction with their lifecycle
// calls in order. Not for game code; GameObject, Behaviour, Scene and Runtime call these.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Behaviour;
class Component;
class GameObject;
class Scene;

class Lifecycle {
 public:
  // Recomputes "active in hierarchy" below and including `root` after its own flag, its parent
  // or its scene changed, then runs Awake/OnEnable or OnDisable where the state flipped.
  static void RefreshActive(GameObject* root);
  // The same for several roots at once: every flag is settled before the first step runs, so
  // the Awake of one object finds all the others (scene loads).
  static void RefreshActive(const std::vector<GameObject*>& roots);
  static void RefreshActive(GameObject* const* roots, std::size_t count);
  // A component just joined an object: Awake/OnEnable at once when the object is active.
  static void ComponentAdded(Component* c);
  static void EnabledChanged(Behaviour* b);
  // Immediate destruction, with OnDisable for everything enabled, then OnDestroy for
  // everything awoken, children included.
  static void DestroyGameObject(GameObject* go);
  static void DestroyComponent(Component* c);
  // Sets the owning scene of a whole subtree (no lifecycle calls).
  static void SetSceneRecursive(GameObject* go, Scene* scene);
};

}  // namespace engine
