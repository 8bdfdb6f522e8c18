// Reading and writing the running game by value path: the objects of every loaded scene in
// scene order, component fields through the field descriptions, references followed to the
// objects they point at, and the few plain properties every object has (active, name, text,
// interactable, value, isOn, alpha, childCount, parent, childN, x, y, z).
//
// Scene order: the loaded scenes in the order they were loaded, then the objects kept across
// loads; within a scene each root with its children before the next root.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "app/scenario/script.h"
#include "app/scenario/values.h"
#include "engine/core/game_object.h"

namespace scenario {

// A path that can't be followed: an unknown type, field or property.
class PathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Calls `fn` for every object of every loaded scene in scene order, active or not, skipping
// objects on their way out; stops when `fn` returns false.
void ForEachObject(const std::function<bool(engine::GameObject*)>& fn);

// The value a path names now. Throws PathError.
Value Evaluate(const ValuePath& path);

// The object a target path names (a component's object), or none.
engine::GameObject* EvaluateObject(const ValuePath& path);

// Writes `literal` to the field (or the `active` flag) that the path ends in. Throws PathError.
void Assign(const ValuePath& path, const Literal& literal);

// Checks what can be checked before the game runs: the root's type is a registered component
// type, and its first segment is one of its fields, a component type or a property.
void CheckPath(const ValuePath& path);

}  // namespace scenario
