#include "engine/core/object.h"

#include <atomic>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {
namespace {
std::atomic<std::int64_t> g_next_id{1};
}

namespace detail {
void ThrowDeadReference(const std::type_info& type) {
  throw MissingReferenceError(std::string("The object of type ") + type.name() +
                              " has been destroyed but is still being accessed");
}
}  // namespace detail

Object::Object() : control_(std::make_shared<detail::ObjectControl>()), id_(g_next_id++) {}

Object::~Object() {
  control_->alive = false;
}

void Object::Destroy(Object* obj, float delay) {
  if (obj == nullptr || !obj->control_->alive) return;
  if (!Runtime::HasCurrent()) return;
  if (auto* go = dynamic_cast<GameObject*>(obj);
      go != nullptr && go->isTemplate() && go->transform()->parent() == nullptr) {
    Log::Error("Destroying a template is not allowed: \"" + go->name() + "\"");
    return;
  }
  if (delay <= 0.0f) obj->MarkDestroyPending();
  Runtime::Current().ScheduleDestroy(obj, delay);
}

void Object::DestroyImmediate(Object* obj) {
  if (obj == nullptr || !obj->control_->alive) return;
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    if (go->isTemplate() && go->transform()->parent() == nullptr) {
      Log::Error("Destroying a template is not allowed: \"" + go->name() + "\"");
      return;
    }
    Lifecycle::DestroyGameObject(go);
  } else if (auto* c = dynamic_cast<Component*>(obj)) {
    Lifecycle::DestroyComponent(c);
  } else {
    Log::Error("DestroyImmediate: \"" + obj->name() + "\" is not a scene object");
  }
}

void Object::DontDestroyOnLoad(Object* obj) {
  if (obj == nullptr || !obj->control_->alive || !Runtime::HasCurrent()) return;
  GameObject* go = dynamic_cast<GameObject*>(obj);
  if (go == nullptr) {
    if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
  }
  if (go == nullptr || go->isTemplate()) return;
  Transform* root = go->transform()->root();
  GameObject* root_go = root->gameObject();
  Scene* persistent = Runtime::Current().scenes().persistentScene();
  if (root_go->scene() == persistent) return;
  std::unique_ptr<GameObject> owned = root_go->scene()->DetachRoot(root_go);
  persistent->AttachRoot(std::move(owned));
  Lifecycle::SetSceneRecursive(root_go, persistent);
}

}  // namespace engine
