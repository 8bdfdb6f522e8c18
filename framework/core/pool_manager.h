// PoolManager: the process-wide pool of inactive scene objects, keyed by object name, so that
// short-lived objects (floating tips, effects, buried items) are reused instead of created and
// destroyed during play.
//
// Rules the game relies on:
//   - dictPool maps an object name to a last-in-first-out stack. Every object handed out or
//     made by the pool is named exactly like its template, with no "(Clone)".
//   - The pool owns nothing: its entries are weak handles to scene objects. It does not watch
//     for objects the engine destroys (a scene unload, say); users of such scenes refill their
//     stacks with PrePool when the scene starts. A dead entry is only noticed when it comes to
//     the top: it is dropped and the next one is tried, so a dead object is never handed out.
//   - PrePool replaces the stack under the template's name; the objects of the old stack stay
//     in the scene, forgotten by the pool.
//   - GetNode(template, parent) never gives none: it reuses the top object (activated, keeping
//     the world placement it had when it was put back) or makes a copy at the template's own
//     placement, then moves it under `parent` keeping its world placement.
//   - GetNode(name) makes nothing: none when the stack is missing or empty.
//   - PutNode files the object under its own name and deactivates it, leaving parent and
//     placement as they are.
//   - A null template is a caller's fault and throws std::invalid_argument; PutNode of none, or of
//     a template instead of a scene object, is ignored with an error in the log.
//
// Main thread only; no locks. The table lives for the whole run and survives scene changes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"

class PoolManager {
 public:
  PoolManager() = delete;

  // Makes `nodeNum` inactive copies of `tpl` under `par` (none for 0 or less) as a fresh stack.
  static void PrePool(const engine::GameObject* tpl, engine::Transform* par, int nodeNum);
  // An active object named like `tpl`, under `parent`: reused when the stack has one, else new.
  static engine::GameObject* GetNode(const engine::GameObject* tpl, engine::Transform* parent);
  // The top object of the stack under `name`, activated, parent and placement unchanged; none
  // when there is no such stack or it is empty.
  static engine::GameObject* GetNode(std::string_view name);
  // Files `node` under its name (a stack is made when there is none) and deactivates it.
  static void PutNode(engine::GameObject* node);

  // --- inspection, for tests ---
  // Entries held under `name` (dead ones included until they reach the top); -1: no stack.
  static int Count(std::string_view name);
  static void ClearAllForTests();

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Stack = std::vector<engine::Ref<engine::GameObject>>;
  using Table = std::unordered_map<std::string, Stack, NameHash, std::equal_to<>>;

  static Table& dictPool();
  // Pops until a live object comes up; none when the stack runs out.
  static engine::GameObject* PopLive(Stack& stack);
};
