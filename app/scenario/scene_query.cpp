// Sections: scene order, references, properties, one segment, evaluation, writing, checks.
#include "app/scenario/scene_query.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>
#include <optional>

#include "engine/core/content_error.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace scenario {

using engine::Component;
using engine::GameObject;
using Json = nlohmann::json;

// --- scene order ---

namespace {

// Visits an object before its children, depth first, and returns false once fn asks to stop, which
// each level passes straight up. An object waiting to be destroyed returns true instead: its whole
// subtree is skipped, but the walk goes on with its siblings.
bool Walk(GameObject* go, const std::function<bool(GameObject*)>& fn) {
  if (go == nullptr || go->destroyPending()) return true;
  if (!fn(go)) return false;
  for (const auto& child : go->transform()->children()) {
    if (!Walk(child.get(), fn)) return false;
  }
  return true;
}

bool Alive(const Component* c) {
  return c != nullptr && !c->destroyPending();
}

}  // namespace

// Sets the order that numbered lookups count in: loaded scenes first, then the persistent scene,
// each root followed by its subtree. Inactive objects are visited too, so a callback that wants
// only active ones must test for that itself. Returning false from fn ends the walk over all
// scenes, not just the current one.
void ForEachObject(const std::function<bool(GameObject*)>& fn) {
  engine::SceneManager& scenes = engine::Runtime::Current().scenes();
  std::vector<engine::Scene*> order;
  for (const auto& s : scenes.loadedScenes())
    order.push_back(s.get());
  if (engine::Scene* kept = scenes.persistentScene()) order.push_back(kept);
  for (engine::Scene* s : order) {
    for (GameObject* root : s->GetRootGameObjects()) {
      if (!Walk(root, fn)) return;
    }
  }
}

namespace {

// Every component of an object, its Transform included.
std::vector<Component*> ComponentsOf(GameObject* go) {
  std::vector<Component*> out;
  bool transform = false;
  for (const auto& c : go->components()) {
    if (!Alive(c.get())) continue;
    out.push_back(c.get());
    transform = transform || c.get() == go->transform();
  }
  // The flag keeps the Transform from being listed twice: it goes in front only when the component
  // list did not already hold it.
  if (!transform) out.insert(out.begin(), go->transform());
  return out;
}

// Gives null both for an unregistered name and for a registered type that is not a component, so
// callers can treat the two alike.
const engine::TypeInfo* ComponentType(std::string_view name) {
  const engine::TypeInfo* info = engine::TypeRegistry::Global().Find(name);
  return info != nullptr && info->kind == engine::TypeKind::Component ? info : nullptr;
}

// Compares the exact dynamic type, so a component of a derived class does not match its base
// type's name. Find below differs: its dynamic_cast accepts derived classes. With several of one
// type, the first in component order is returned.
Component* ComponentOfType(GameObject* go, const engine::TypeInfo& info) {
  for (Component* c : ComponentsOf(go)) {
    if (std::type_index(typeid(*c)) == info.type) return c;
  }
  return nullptr;
}

// --- references ---

Value FromObject(engine::Object* o) {
  if (auto* go = dynamic_cast<GameObject*>(o)) return Value::Of(go);
  if (auto* c = dynamic_cast<Component*>(o)) return Value::Of(c);
  return Value::None();
}

// A reference field reads as the object or component it points at, when that lives in a scene;
// anything else (a template, an asset, a plain value) reads as its description.
Value ReadField(Component& c, const engine::FieldOf<engine::Object>& field) {
  // A target that is null reads as none. One that is neither an object nor a component leaves go
  // null, and one that belongs to a template fails the second test; both fall through to the saved
  // JSON form below.
  if (field.target) {
    engine::Object* target = field.target(c);
    if (target == nullptr) return Value::None();
    GameObject* go = dynamic_cast<GameObject*>(target);
    if (auto* comp = dynamic_cast<Component*>(target)) go = comp->gameObject();
    if (go != nullptr && !go->isTemplate()) return FromObject(target);
  }
  return Value::FromJson(field.save(c));
}

// --- properties ---

template <class T>
T* Find(const Value& v) {
  // The component the path has reached is tried first, so when an object carries two of a kind,
  // the one named is read. Only when the cast fails does the lookup turn to the rest of the
  // object.
  if (v.kind == Value::Kind::Component) {
    if (auto* t = dynamic_cast<T*>(v.component.get())) return t;
  }
  GameObject* go = v.gameObject();
  return go != nullptr ? go->GetComponent<T>() : nullptr;
}

// Parses a child number that counts from 1: "child3" gives 3. The parse must use up the whole
// segment, so "child", "child0", "child2x" and a number too large for an int give nothing, and
// neither does "childCount", which stays free to be a property of its own.
std::optional<int> ChildIndex(std::string_view seg) {
  if (!seg.starts_with("child") || seg.size() == 5) return std::nullopt;
  int n = 0;
  const char* end = seg.data() + seg.size();
  auto [p, ec] = std::from_chars(seg.data() + 5, end, n);
  if (ec != std::errc() || p != end || n < 1) return std::nullopt;
  return n;
}

// StepInto asks here before it calls Property, and CheckPath uses the same list to accept a path
// early. The names must therefore match the cases in Property: one missing here is never reached,
// and one listed only here reads as none.
bool IsProperty(std::string_view seg) {
  static const char* const names[] = {"active", "name", "text",  "interactable",
                                      "value",  "isOn", "alpha", "childCount",
                                      "parent", "x",    "y",     "z"};
  for (const char* n : names) {
    if (seg == n) return true;
  }
  return ChildIndex(seg).has_value();
}

// A property of the current object (or of the component, where it is that kind of component).
Value Property(const Value& v, std::string_view seg) {
  GameObject* go = v.gameObject();
  if (go == nullptr) return Value::None();
  engine::Transform* t = go->transform();
  if (seg == "active") return Value::Bool(go->activeSelf());
  if (seg == "name") return Value::Text(go->name());
  if (seg == "text") {
    engine::Text* text = Find<engine::Text>(v);
    return text ? Value::Text(text->text) : Value::None();
  }
  if (seg == "interactable") {
    engine::Selectable* s = Find<engine::Selectable>(v);
    return s ? Value::Bool(s->interactable()) : Value::None();
  }
  if (seg == "value") {
    engine::Slider* s = Find<engine::Slider>(v);
    return s ? Value::Number(s->value()) : Value::None();
  }
  if (seg == "isOn") {
    engine::Toggle* s = Find<engine::Toggle>(v);
    return s ? Value::Bool(s->isOn()) : Value::None();
  }
  if (seg == "alpha") {
    // A canvas group takes precedence: an object with both a group and a graphic reports the
    // group's alpha, and the graphic's colour is used only when no group is found.
    if (auto* g = Find<engine::CanvasGroup>(v)) return Value::Number(g->alpha);
    if (auto* g = Find<engine::Graphic>(v)) return Value::Number(g->color.a);
    return Value::None();
  }
  if (seg == "childCount") return Value::Number(t->childCount());
  if (seg == "parent") {
    engine::Transform* p = t->parent();
    return p ? Value::Of(p->gameObject()) : Value::None();
  }
  if (seg == "x") return Value::Number(t->position().x);
  if (seg == "y") return Value::Number(t->position().y);
  if (seg == "z") return Value::Number(t->position().z);
  if (auto n = ChildIndex(seg)) {
    // The path counts from 1 and GetChild from 0, so "child1" is GetChild(0). The bound is tested
    // first: with two children, "child3" reads as none instead of indexing past the end.
    return *n <= t->childCount() ? Value::Of(t->GetChild(*n - 1)->gameObject()) : Value::None();
  }
  return Value::None();
}

std::string TypeNameOf(const engine::Object& o) {
  const engine::TypeInfo* info = engine::TypeRegistry::Global().FindFor(o);
  return info != nullptr ? info->name : std::string("this component");
}

// --- one segment ---

Value StepInto(const Value& cur, const std::string& seg, const ValuePath& path) {
  const auto unknown = [&](const std::string& what) {
    return PathError("in " + path.text + ", " + what + " has no field, component or property \"" +
                     seg + "\"");
  };
  switch (cur.kind) {
    case Value::Kind::None:
      return Value::None();  // a reference to nothing reads as none all the way down
    case Value::Kind::Component: {
      Component* c = cur.component.get();
      // A component that is gone, or no longer has an object, reads as none, so a check on
      // something already destroyed does not become a path error.
      if (c == nullptr || c->gameObject() == nullptr) return Value::None();
      if (const engine::TypeInfo* info = engine::TypeRegistry::Global().FindFor(*c)) {
        // Registered fields come before properties and sibling components. A component with a
        // field called "x" reads that field, not the position of its object.
        if (const engine::FieldOf<engine::Object>* f = info->FindField(seg)) {
          return ReadField(*c, *f);
        }
      }
      if (IsProperty(seg)) return Property(cur, seg);
      // A component's name leads to its sibling on the same object. A known type that the object
      // lacks is not an error here; only a segment that is no field, property or component type
      // throws.
      if (const engine::TypeInfo* type = ComponentType(seg)) {
        return Value::Of(ComponentOfType(c->gameObject(), *type));
      }
      throw unknown(TypeNameOf(*c));
    }
    case Value::Kind::Object: {
      GameObject* go = cur.object.get();
      if (go == nullptr) return Value::None();
      // An object has no fields of its own to offer, so a component's field is reached by naming
      // the component first.
      if (IsProperty(seg)) return Property(cur, seg);
      if (const engine::TypeInfo* type = ComponentType(seg)) {
        return Value::Of(ComponentOfType(go, *type));
      }
      throw unknown("the object \"" + go->name() + "\"");
    }
    case Value::Kind::Other: {
      const Json& j = cur.other;
      // contains must come first: indexing a const JSON object with a missing key is not allowed.
      if (j.is_object() && j.contains(seg)) return Value::FromJson(j[seg]);
      static const std::string axes = "xyzw";
      const std::size_t axis = seg.size() == 1 ? axes.find(seg[0]) : std::string::npos;
      // Vectors saved as arrays can be read by axis letter: "y" is found at position 1 and reads
      // j[1]. The size test makes "w" on a three-element array an error, and a longer segment
      // never counts as an axis.
      if (j.is_array() && axis != std::string::npos && axis < j.size()) {
        return Value::FromJson(j[axis]);
      }
      throw PathError("in " + path.text + ", " + j.dump() + " has no part \"" + seg + "\"");
    }
    default:
      throw PathError("in " + path.text + ", " + Describe(cur) + " has no part \"" + seg + "\"");
  }
}

// --- evaluation ---

Value Root(const ValuePath& p) {
  switch (p.root) {
    case ValuePath::Root::Prefs:
      // Tells a key that was never stored, which reads as none, from one that holds 0.
      if (!engine::PlayerPrefs::HasKey(p.name)) return Value::None();
      return Value::Number(engine::PlayerPrefs::GetInt(p.name));
    case ValuePath::Root::Scene: {
      engine::Scene* s = engine::Runtime::Current().scenes().GetActiveScene();
      return s ? Value::Text(s->name()) : Value::None();
    }
    case ValuePath::Root::Acceleration: {
      const engine::Vec3 a = engine::Runtime::Current().input().acceleration();
      return Value::Number(p.name == "x" ? a.x : p.name == "y" ? a.y : a.z);
    }
    case ValuePath::Root::Count: {
      int n = 0;
      ForEachObject([&](GameObject* go) {
        // Counts active objects only, and returns true throughout so that the walk reaches every
        // object.
        if (go->activeInHierarchy() && go->name() == p.name) ++n;
        return true;
      });
      return Value::Number(n);
    }
    case ValuePath::Root::Type: {
      const engine::TypeInfo* info = ComponentType(p.name);
      if (info == nullptr) throw PathError("there is no component type \"" + p.name + "\"");
      Component* found = nullptr;
      int seen = 0;
      ForEachObject([&](GameObject* go) {
        for (Component* c : ComponentsOf(go)) {
          // The type test stands before ++seen, so only matches are counted and p.index starts at
          // 1: with index 2 the first match makes seen 1 and the walk goes on, the second ends it.
          // Components on inactive objects count as well, unlike in the lookup by name.
          if (std::type_index(typeid(*c)) == info->type && ++seen == p.index) {
            found = c;
            return false;
          }
        }
        return true;
      });
      return Value::Of(found);
    }
    case ValuePath::Root::Named: {
      GameObject* found = nullptr;
      int seen = 0;
      ForEachObject([&](GameObject* go) {
        // Inactive objects are neither found nor counted, so switching one off can change which
        // object a given index means.
        if (go->activeInHierarchy() && go->name() == p.name && ++seen == p.index) {
          found = go;
          return false;
        }
        return true;
      });
      return Value::Of(found);
    }
    case ValuePath::Root::ByPath: {
      // For "A/B/C", "A" is matched against the root objects and "B/C" is handed to that root's
      // Transform. Without a slash, substr takes the whole name and the root itself is the result.
      const std::size_t slash = p.name.find('/');
      const std::string first = p.name.substr(0, slash);
      GameObject* root = nullptr;
      ForEachObject([&](GameObject* go) {
        // Activity is not tested, so a full path can reach an inactive root that a lookup by name
        // would pass over. The first root with this name is final: if the rest of the path is not
        // below it, later roots of the same name are not tried.
        if (go->transform()->parent() == nullptr && go->name() == first) {
          root = go;
          return false;
        }
        return true;
      });
      if (root == nullptr || slash == std::string::npos) return Value::Of(root);
      engine::Transform* t = root->transform()->Find(p.name.substr(slash + 1));
      return t ? Value::Of(t->gameObject()) : Value::None();
    }
  }
  return Value::None();
}

}  // namespace

Value Evaluate(const ValuePath& path) {
  // These roots give a plain number or text, so a further segment is refused before anything is
  // read. Otherwise a missing preference would read as none and hide the mistake.
  if ((path.root == ValuePath::Root::Prefs || path.root == ValuePath::Root::Scene ||
       path.root == ValuePath::Root::Count || path.root == ValuePath::Root::Acceleration) &&
      !path.segments.empty()) {
    throw PathError(path.text + " has no parts to follow");
  }
  Value v = Root(path);
  for (const std::string& seg : path.segments)
    v = StepInto(v, seg, path);
  return v;
}

GameObject* EvaluateObject(const ValuePath& path) {
  return Evaluate(path).gameObject();
}

// --- writing ---

void Assign(const ValuePath& path, const Literal& literal) {
  if (path.segments.empty()) {
    throw PathError("set writes a field: write " + path.text + ".FIELD");
  }
  // Everything but the last segment is evaluated to find what holds the field; the last segment is
  // then the name to write.
  ValuePath owner = path;
  owner.segments.pop_back();
  const std::string& last = path.segments.back();
  const Value v = Evaluate(owner);
  const std::string where = "can't set " + path.text;
  // Being active belongs to the object and is no component field, so it is handled before the
  // field lookup, and works whether the path ends on an object or on one of its components.
  if (last == "active") {
    GameObject* go = v.gameObject();
    if (go == nullptr) throw PathError(where + ": " + owner.text + " is none");
    if (literal.kind != Literal::Kind::Bool) throw PathError(where + ": active is true or false");
    go->SetActive(literal.boolean);
    return;
  }
  Component* c = v.kind == Value::Kind::Component ? v.component.get() : nullptr;
  const engine::TypeInfo* info = c ? engine::TypeRegistry::Global().FindFor(*c) : nullptr;
  // Past this test c is not null, its type is registered and the field exists, which the SetField
  // call below relies on. Properties such as "text" can be written only where the component
  // registers a field of that name.
  if (info == nullptr || info->FindField(last) == nullptr) {
    throw PathError(where + ": " + last + " is not a field of " +
                    (c ? TypeNameOf(*c) : Describe(v)) + " (set writes component fields)");
  }
  Json j;
  switch (literal.kind) {
    case Literal::Kind::None:
      j = nullptr;
      break;
    case Literal::Kind::Bool:
      j = literal.boolean;
      break;
    case Literal::Kind::Number:
      // A whole number is passed on as a JSON integer, so 3 arrives as 3 and not as 3.0.
      if (literal.whole) {
        j = static_cast<std::int64_t>(literal.number);
      } else {
        j = literal.number;
      }
      break;
    case Literal::Kind::Text:
      j = literal.text;
      break;
  }
  try {
    engine::TypeRegistry::Global().SetField(*c, last, j);
  } catch (const engine::ContentError& e) {
    // "(value): /field: expected a number" -> the part after the place
    std::string why = e.what();
    // Searching from the end drops every leading place: the example above becomes "expected a
    // number". A message without ": " is kept whole.
    const std::size_t cut = why.rfind(": ");
    throw PathError(where + " to " + Describe(literal) + ": " +
                    (cut == std::string::npos ? why : why.substr(cut + 2)));
  }
}

// --- checks ---

void CheckPath(const ValuePath& path) {
  // Checks what can be known without a running scene. Only a path that starts from a component
  // type qualifies, since other roots depend on what is loaded, and only its first segment, since
  // what follows depends on the value read there. It accepts the same three kinds of segment as
  // StepInto does for a component.
  if (path.root != ValuePath::Root::Type) return;
  const engine::TypeInfo* info = ComponentType(path.name);
  if (info == nullptr) throw PathError("there is no component type \"" + path.name + "\"");
  if (path.segments.empty()) return;
  const std::string& seg = path.segments.front();
  if (info->FindField(seg) != nullptr || IsProperty(seg) || ComponentType(seg) != nullptr) return;
  throw PathError("in " + path.text + ", " + path.name + " has no field, component or property \"" +
                  seg + "\"");
}

}  // namespace scenario
