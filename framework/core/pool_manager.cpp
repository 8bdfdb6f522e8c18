#include "framework/core/pool_manager.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/transform.h"

using engine::GameObject;
using engine::Transform;

namespace {

void RequireTemplate(const GameObject* tpl, const char* operation) {
  if (tpl == nullptr) {
    throw std::invalid_argument(std::string("PoolManager::") + operation + ": no template given");
  }
}

}  // namespace

PoolManager::Table& PoolManager::dictPool() {
  static Table table;
  return table;
}

GameObject* PoolManager::PopLive(Stack& stack) {
  while (!stack.empty()) {
    engine::Ref<GameObject> top = std::move(stack.back());
    stack.pop_back();
    // An object destroyed behind the pool's back (or about to be, at the end of this frame) is
    // dropped here: handing it out would give the caller a dead or vanishing object.
    if (GameObject* go = top.get(); go != nullptr && !go->destroyPending()) return go;
  }
  return nullptr;
}

void PoolManager::PrePool(const GameObject* tpl, Transform* par, int nodeNum) {
  RequireTemplate(tpl, "PrePool");
  const std::string name = tpl->name();
  dictPool()[name] = Stack{};
  for (int i = 0; i < nodeNum; ++i) {
    GameObject* go = engine::Instantiate(tpl);
    go->SetName(name);
    go->transform()->SetParent(par, true);
    // Looked up again each time: the copy's own Awake may have used the pool meanwhile.
    dictPool()[name].emplace_back(go);
    go->SetActive(false);
  }
}

GameObject* PoolManager::GetNode(const GameObject* tpl, Transform* parent) {
  RequireTemplate(tpl, "GetNode");
  const std::string name = tpl->name();
  GameObject* go = nullptr;
  if (auto it = dictPool().find(name); it != dictPool().end()) {
    go = PopLive(it->second);
    if (go != nullptr) go->SetActive(true);
  } else {
    dictPool().emplace(name, Stack{});
  }
  // A new copy starts at the template's own world placement.
  if (go == nullptr) go = engine::Instantiate(tpl);
  go->SetName(name);
  go->transform()->SetParent(parent, true);
  return go;
}

GameObject* PoolManager::GetNode(std::string_view name) {
  auto it = dictPool().find(name);
  if (it == dictPool().end()) return nullptr;
  GameObject* go = PopLive(it->second);
  if (go != nullptr) go->SetActive(true);
  return go;
}

void PoolManager::PutNode(GameObject* node) {
  if (node == nullptr) {
    engine::Log::Error("PoolManager::PutNode: no object given");
    return;
  }
  if (node->isTemplate()) {
    // Filing a template would later hand the template itself out as a scene object.
    engine::Log::Error("PoolManager::PutNode: \"" + node->name() +
                       "\" is a template, not a scene object");
    return;
  }
  const std::string name = node->name();
  auto it = dictPool().find(name);
  if (it == dictPool().end()) it = dictPool().emplace(name, Stack{}).first;
  it->second.emplace_back(node);
  node->SetActive(false);
}

int PoolManager::Count(std::string_view name) {
  auto it = dictPool().find(name);
  return it == dictPool().end() ? -1 : static_cast<int>(it->second.size());
}

void PoolManager::ClearAllForTests() {
  dictPool().clear();
}
