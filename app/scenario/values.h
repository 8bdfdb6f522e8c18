// What a scenario reads from the game: none, true/false, a number, a text, an object or a
// component, or some other described value (a vector, a list, a record). Comparisons with the
// script's literals and the plain descriptions used in messages live here.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "app/scenario/script.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace scenario {

struct Value {
  enum class Kind { None, Bool, Number, Text, Object, Component, Other };
  Kind kind = Kind::None;
  bool boolean = false;
  double number = 0.0;
  std::string text;
  engine::Ref<engine::GameObject> object;
  engine::Ref<engine::Component> component;
  nlohmann::json other;

  static Value None() { return {}; }
  static Value Bool(bool b);
  static Value Number(double n);
  static Value Text(std::string s);
  static Value Of(engine::GameObject* go);  // none for none
  static Value Of(engine::Component* c);    // none for none
  // A described field's value: null, booleans, numbers and texts become those kinds.
  static Value FromJson(const nlohmann::json& j);

  // The object itself, or the object of a component; none otherwise (or when it is gone).
  engine::GameObject* gameObject() const;
};

// Numbers compare within a millionth of their size (fields are single precision, literals
// double), `~=` within 0.001. An object or component compares with a text by its object's name.
// Values of different kinds are unequal, and only numbers (or texts) can be ordered.
bool Compare(const Value& actual, Op op, const Literal& literal);

// Plain descriptions for messages: none, true, 3, 2.5, "1/5", the object "Block" ...
std::string Describe(const Value& v);
std::string Describe(const Literal& l);
std::string FormatNumber(double n);

}  // namespace scenario
