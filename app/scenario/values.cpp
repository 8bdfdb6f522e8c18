/*
 * Wraps what the game holds in a tagged value, checks it against a script literal and words it for
 * messages. The factories set the kind together with the field it uses, so a reader must look at
 * the kind first. Compare and Describe both pass their value through Settled before anything else:
 * an object that died after it was read counts as none, and the name lookups that follow have an
 * object to ask. Values and literals share the same number and text formatting.
 */
#include "app/scenario/values.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/type_registry.h"

namespace scenario {

Value Value::Bool(bool b) {
  Value v;
  v.kind = Kind::Bool;
  v.boolean = b;
  return v;
}

Value Value::Number(double n) {
  Value v;
  v.kind = Kind::Number;
  v.number = n;
  return v;
}

Value Value::Text(std::string s) {
  Value v;
  v.kind = Kind::Text;
  v.text = std::move(s);
  return v;
}

Value Value::Of(engine::GameObject* go) {
  if (go == nullptr) return None();
  Value v;
  v.kind = Kind::Object;
  v.object = go;
  return v;
}

Value Value::Of(engine::Component* c) {
  if (c == nullptr) return None();
  Value v;
  v.kind = Kind::Component;
  v.component = c;
  return v;
}

Value Value::FromJson(const nlohmann::json& j) {
  if (j.is_null()) return None();
  if (j.is_boolean()) return Bool(j.get<bool>());
  if (j.is_number()) return Number(j.get<double>());
  if (j.is_string()) return Text(j.get<std::string>());
  // Arrays and records are kept whole; they equal no literal, so only `!=` holds for them, and
  // Describe dumps them as JSON.
  Value v;
  v.kind = Kind::Other;
  v.other = j;
  return v;
}

engine::GameObject* Value::gameObject() const {
  if (kind == Kind::Object) return object.get();
  if (kind == Kind::Component) {
    engine::Component* c = component.get();
    return c != nullptr ? c->gameObject() : nullptr;
  }
  return nullptr;
}

namespace {

// An object or component whose object has died reads as none.
Value Settled(const Value& v) {
  if ((v.kind == Value::Kind::Object || v.kind == Value::Kind::Component) &&
      v.gameObject() == nullptr) {
    return Value::None();
  }
  return v;
}

// The tolerance grows with the larger number but never drops below 1e-6: 1000 and 1000.0005 are
// equal (limit about 0.001), 1 and 1.0005 are not.
bool NumbersEqual(double a, double b) {
  return std::fabs(a - b) <= 1e-6 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

}  // namespace

bool Compare(const Value& actual_in, Op op, const Literal& literal) {
  const Value actual = Settled(actual_in);
  using K = Value::Kind;
  using L = Literal::Kind;
  // Equality of any kinds; ordering of numbers and texts.
  std::optional<int> order;  // <0, 0, >0 when the two can be ordered
  bool equal = false;
  if (actual.kind == K::Number && literal.kind == L::Number) {
    // This limit is absolute, so 2.0005 is near 2 though not equal to it; for numbers well above
    // 1000 it is stricter than `==`.
    if (op == Op::Near) return std::fabs(actual.number - literal.number) <= 0.001;
    equal = NumbersEqual(actual.number, literal.number);
    // Equal within the tolerance means order 0, so a field holding 0.1f is not `> 0.1` although
    // its double value is slightly larger.
    order = equal ? 0 : (actual.number < literal.number ? -1 : 1);
  } else if (literal.kind == L::Text &&
             (actual.kind == K::Text || actual.kind == K::Object || actual.kind == K::Component)) {
    const std::string& s = actual.kind == K::Text ? actual.text : actual.gameObject()->name();
    // Texts are ordered character by character, not as numbers: "10" comes before "9".
    const int c = s.compare(literal.text);
    equal = c == 0;
    order = c;
  } else if (actual.kind == K::Bool && literal.kind == L::Bool) {
    equal = actual.boolean == literal.boolean;
  } else if (actual.kind == K::None && literal.kind == L::None) {
    equal = true;
  }
  switch (op) {
    case Op::Eq:
      return equal;
    case Op::Ne:
      return !equal;
    case Op::Near:
      return equal;
    case Op::Lt:
      // An unset order makes all four ordering operators false, so `<` and `>=` can both fail, as
      // they do for two booleans.
      return order && *order < 0;
    case Op::Le:
      return order && *order <= 0;
    case Op::Gt:
      return order && *order > 0;
    case Op::Ge:
      return order && *order >= 0;
  }
  return false;
}

std::string FormatNumber(double n) {
  // Whole numbers below 1e15 print in full, 1234567 rather than 1.23457e+06. NaN and infinities
  // fail this test and go to the general format.
  if (std::fabs(n) < 1e15 && n == std::floor(n)) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", n);
    return std::string(buf) == "-0" ? "0" : buf;
  }
  char buf[32];
  // Six significant digits can hide a difference Compare sees: 1.000002 and 1.000004 are unequal,
  // yet both print as 1.
  std::snprintf(buf, sizeof buf, "%.6g", n);
  return buf;
}

namespace {

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    // The same two escapes the script format reads, so a"b prints as "a\"b".
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string TypeNameOf(const engine::Object& o) {
  if (const engine::TypeInfo* info = engine::TypeRegistry::Global().FindFor(o)) return info->name;
  return "component";
}

}  // namespace

std::string Describe(const Value& v_in) {
  const Value v = Settled(v_in);
  switch (v.kind) {
    case Value::Kind::None:
      return "none";
    case Value::Kind::Bool:
      return v.boolean ? "true" : "false";
    case Value::Kind::Number:
      return FormatNumber(v.number);
    case Value::Kind::Text:
      return Quoted(v.text);
    case Value::Kind::Object:
      return "the object " + Quoted(v.object->name());
    case Value::Kind::Component:
      return "the " + TypeNameOf(*v.component.get()) + " of " + Quoted(v.gameObject()->name());
    case Value::Kind::Other:
      return v.other.dump();
  }
  return "?";
}

std::string Describe(const Literal& l) {
  switch (l.kind) {
    case Literal::Kind::None:
      return "none";
    case Literal::Kind::Bool:
      return l.boolean ? "true" : "false";
    case Literal::Kind::Number:
      return FormatNumber(l.number);
    case Literal::Kind::Text:
      return Quoted(l.text);
  }
  return "?";
}

}  // namespace scenario
