/*
 * Finds a component's alpha accessors in a table filled by registrations and turns them into a
 * float tween. Each entry carries its own type test, so a lookup needs only a Component pointer; a
 * type must be registered before DOFade is called on it.
 */
#include "engine/tween/tween_alpha.h"

#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {
namespace {

struct Entry {
  std::type_index type;
  tween_detail::AlphaAccess access;
};

std::vector<Entry>& Table() {
  static std::vector<Entry> table;
  return table;
}

// The result points into the vector, so it holds only until the next registration; callers use it
// at once or copy from it.
const tween_detail::AlphaAccess* Find(const Component* c) {
  if (c == nullptr) return nullptr;
  const auto& table = Table();
  for (auto it = table.rbegin(); it != table.rend(); ++it) {
    if (it->access.matches(c)) return &it->access;
  }
  return nullptr;
}

}  // namespace

namespace tween_detail {
void AddAlphaAccess(const std::type_info& type, AlphaAccess access) {
  auto& table = Table();
  // Dropping the old entry and appending moves the type to the newest place: after registering
  // Base, Derived and Base again, the Base accessors serve Derived components too.
  std::erase_if(table, [&](const Entry& e) { return e.type == std::type_index(type); });
  table.push_back({std::type_index(type), std::move(access)});
}
}  // namespace tween_detail

bool HasAlphaProperty(const Component* c) {
  return Find(c) != nullptr;
}

Component* FindAlphaComponent(const GameObject* go) {
  if (go == nullptr) return nullptr;
  for (const auto& c : go->components()) {
    if (HasAlphaProperty(c.get())) return c.get();
  }
  return nullptr;
}

Tween DOFade(Component* target, float endAlpha, float duration) {
  const tween_detail::AlphaAccess* access = Find(target);
  if (access == nullptr) {
    Log::Warning(target == nullptr
                     ? std::string("DOFade on no component: nothing is faded")
                     : "DOFade on \"" + target->name() + "\": its component has no alpha to fade");
    return {};
  }
  // Copies of the accessors: a later registration must not change a running fade.
  return To<float>(
      target, [get = access->get, target] { return get(*target); },
      [set = access->set, target](float a) { set(*target, a); }, endAlpha, duration);
}

}  // namespace engine
