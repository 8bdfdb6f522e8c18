/*
 * Turns JSON values into fields of registered types, and finds those types and their fields by
 * name. A LoadContext carries the file name and the current place through a load, Scope lengthens
 * that place on the way down, and Fail turns both into a ContentError. The field codecs call the
 * helpers in field_detail, which resolve references through ctx.findObject or the current
 * runtime's resources. Add files a TypeInfo under its name and its C++ type, and a base type has
 * to be added before a type that names it.
 */
#include "engine/core/type_registry.h"

#include <cstdio>
#include <stdexcept>

#include "engine/core/content_error.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"

namespace engine {

// --- load context ---

void LoadContext::Fail(const std::string& what) const {
  // An empty place is the root and prints as "/". A nested one gives, for example, "a.json:
  // /objects/0: expected a number".
  throw ContentError(file + ": " + (place.empty() ? "/" : place) + ": " + what);
}

// Keeps the old length instead of a copy of the text, so leaving the scope is a plain cut. Scopes
// on one context have to end in reverse order of creation, as locals do.
LoadContext::Scope::Scope(LoadContext& ctx, std::string_view segment)
    : ctx_(ctx), saved_(ctx.place.size()) {
  ctx_.place += "/";
  ctx_.place += segment;
}

LoadContext::Scope::Scope(LoadContext& ctx, std::size_t index)
    : ctx_(ctx), saved_(ctx.place.size()) {
  ctx_.place += "/" + std::to_string(index);
}

LoadContext::Scope::~Scope() {
  // With "/objects" saved as length 8, "/objects/0" is cut back to 8 characters. When Fail throws,
  // its message is already built before unwinding gets here.
  ctx_.place.resize(saved_);
}

// --- codec helpers ---

namespace field_detail {
namespace {

// A misspelt key stops the load instead of being ignored. The value has to be a JSON object,
// because key() throws on arrays; the callers check that first.
void CheckKeys(const Json& j, LoadContext& ctx, std::initializer_list<const char*> allowed) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (const char* a : allowed)
      ok = ok || it.key() == a;
    if (!ok) {
      // The scope puts the offending key itself into the reported place.
      LoadContext::Scope s(ctx, it.key());
      ctx.Fail("unknown key \"" + it.key() + "\" in a reference");
    }
  }
}

GameObject* ObjectAt(const Json& j, LoadContext& ctx) {
  if (!j.is_string()) ctx.Fail("expected an object path in double quotes");
  const std::string path = j.get<std::string>();
  // A context without findObject, such as the one SetField makes, resolves no object path and
  // fails just below.
  GameObject* go = ctx.findObject ? ctx.findObject(path) : nullptr;
  if (go == nullptr) ctx.Fail("reference \"" + path + "\" resolves to nothing in this file");
  return go;
}

GameObject* TemplateAt(const Json& j, LoadContext& ctx) {
  if (!j.is_string()) ctx.Fail("expected a template path in double quotes");
  const std::string path = j.get<std::string>();
  // Templates come from the current runtime's resources, so findObject and the file being loaded
  // play no part.
  GameObject* go = Runtime::Current().resources().LoadTemplateOrThrow(path);
  if (go == nullptr) ctx.Fail("template \"" + path + "\" not found");
  return go;
}

}  // namespace

GameObject* ResolveObject(const Json& j, LoadContext& ctx) {
  if (!j.is_object())
    ctx.Fail("expected a reference { \"object\": \"Path\" } or { \"template\": \"Path\" }");
  CheckKeys(j, ctx, {"object", "template"});
  // When both keys are present, "object" wins and "template" is not resolved.
  if (j.contains("object")) {
    LoadContext::Scope s(ctx, "object");
    return ObjectAt(j["object"], ctx);
  }
  if (j.contains("template")) {
    LoadContext::Scope s(ctx, "template");
    return TemplateAt(j["template"], ctx);
  }
  ctx.Fail("expected a reference { \"object\": \"Path\" } or { \"template\": \"Path\" }");
}

// Picks the first component, in the object's own order, that passes matches. The Ref codec
// supplies a dynamic_cast test there, so components of derived types qualify too.
Component* ResolveComponent(const Json& j, LoadContext& ctx, const std::type_info& type,
                            bool (*matches)(const Component*)) {
  if (!j.is_object()) ctx.Fail("expected a reference { \"object\": \"Path\" }");
  CheckKeys(j, ctx, {"object", "template", "component"});
  GameObject* go = nullptr;
  if (j.contains("object")) {
    LoadContext::Scope s(ctx, "object");
    go = ObjectAt(j["object"], ctx);
  } else if (j.contains("template")) {
    LoadContext::Scope s(ctx, "template");
    go = TemplateAt(j["template"], ctx);
  } else {
    ctx.Fail("expected a reference { \"object\": \"Path\" }");
  }
  const std::string wanted = j.contains("component") && j["component"].is_string()
                                 ? j["component"].get<std::string>()
                                 : "";
  for (const auto& c : go->components()) {
    if (!matches(c.get())) continue;
    if (!wanted.empty()) {
      // The name is compared with that of the component's dynamic type. Asking for a base type by
      // name therefore skips a derived component, even though matches accepts it.
      const TypeInfo* info = TypeRegistry::Global().FindFor(*c);
      if (info == nullptr || info->name != wanted) continue;
    }
    return c.get();
  }
  // Looked up for the message alone: an unregistered type falls back to its type_info name.
  const TypeInfo* info = TypeRegistry::Global().Find(std::type_index(type));
  ctx.Fail("\"" + go->name() + "\" has no " +
           (wanted.empty() ? (info ? info->name : std::string(type.name())) : wanted) +
           " component");
}

Object* ResolveAsset(const Json& j, LoadContext& ctx, const std::type_info& type) {
  if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string()) {
    ctx.Fail("expected a reference { \"asset\": \"Path\" }");
  }
  CheckKeys(j, ctx, {"asset"});
  const std::string path = j["asset"].get<std::string>();
  Object* asset = Runtime::Current().resources().LoadAssetOrThrow(path, std::type_index(type));
  if (asset == nullptr) {
    LoadContext::Scope s(ctx, "asset");
    ctx.Fail("asset \"" + path + "\" not found");
  }
  return asset;
}

Json DescribeRef(const Object* o) {
  // An empty reference saves as JSON null, which the Ref codec reads back as none.
  if (o == nullptr) return nullptr;
  return Json{{"object", o->name()}};
}

Color ParseColor(const Json& j, LoadContext& ctx) {
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Three numbers leave c.a as a default Color has it.
    Color c;
    float* parts[] = {&c.r, &c.g, &c.b, &c.a};
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) ctx.Fail("expected numbers 0 to 1");
      *parts[i] = j[i].get<float>();
    }
    return c;
  }
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    // "#ff8000" has 7 characters and gives 255, 128, 0 with alpha still 255, so about (1, 0.502,
    // 0, 1). The 9-character form sets alpha as well.
    unsigned r = 0, g = 0, b = 0, a = 255;
    const bool ok =
        (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
        (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4);
    if (ok) {
      return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
              static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f};
    }
  }
  ctx.Fail("expected a colour [r, g, b, a] or \"#rrggbbaa\"");
}

}  // namespace field_detail

// --- registry ---

const FieldOf<Object>* TypeInfo::FindField(std::string_view field) const {
  for (const FieldOf<Object>& f : fields) {
    if (f.name == field) return &f;
  }
  return nullptr;
}

TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry registry;
  return registry;
}

void TypeRegistry::Add(TypeInfo info, std::string_view base) {
  // Register returns early when the name already belongs to the same type, so this stops one name
  // from serving two types.
  if (by_name_.contains(info.name)) {
    throw std::logic_error("type name \"" + info.name + "\" is registered twice");
  }
  if (!base.empty()) {
    const TypeInfo* b = Find(base);
    if (b == nullptr) {
      throw std::logic_error("base type \"" + std::string(base) + "\" of \"" + info.name +
                             "\" is not registered");
    }
    // The base's fields are copied now, with those it inherited itself. Their functions cast from
    // Object to the base type, so they work on the derived object unchanged.
    std::vector<FieldOf<Object>> fields = b->fields;
    for (auto& f : info.fields)
      fields.push_back(std::move(f));
    info.fields = std::move(fields);
  }
  // The maps hold raw pointers, so each TypeInfo lives in its own allocation and stays put when
  // types_ grows.
  auto owned = std::make_unique<TypeInfo>(std::move(info));
  by_name_[owned->name] = owned.get();
  by_type_[owned->type] = owned.get();
  // A type registered again under a second name gets a new TypeInfo, and cached entries would
  // still point at the former one.
  by_type_info_.clear();
  types_.push_back(std::move(owned));
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = by_name_.find(std::string(name));
  return it == by_name_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(const std::type_info& type) const {
  if (const auto it = by_type_info_.find(&type); it != by_type_info_.end()) return it->second;
  const TypeInfo* info = Find(std::type_index(type));
  // Misses are not cached, so a type registered later is still found. This const method writes to
  // the mutable cache.
  if (info != nullptr) by_type_info_.emplace(&type, info);
  return info;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = by_type_.find(type);
  return it == by_type_.end() ? nullptr : it->second;
}

Json TypeRegistry::GetField(const Object& obj, std::string_view field) const {
  const TypeInfo* info = FindFor(obj);
  if (info == nullptr) throw std::invalid_argument("the object's type is not registered");
  const FieldOf<Object>* f = info->FindField(field);
  if (f == nullptr) {
    throw std::invalid_argument(info->name + " has no field \"" + std::string(field) + "\"");
  }
  return f->save(obj);
}

void TypeRegistry::SetField(Object& obj, std::string_view field, const Json& value) const {
  const TypeInfo* info = FindFor(obj);
  if (info == nullptr) throw std::invalid_argument("the object's type is not registered");
  const FieldOf<Object>* f = info->FindField(field);
  if (f == nullptr) {
    throw std::invalid_argument(info->name + " has no field \"" + std::string(field) + "\"");
  }
  // This context has no findObject, so an {"object": ...} value fails with a ContentError, while
  // template and asset references can still resolve.
  LoadContext ctx;
  ctx.file = "(value)";
  ctx.place = "/" + std::string(field);
  f->load(obj, value, ctx);
  // Not reached when load throws.
  ChangeStamps::BumpStructure();  // whatever the field, state derived from it is out of date
}

Object* TypeRegistry::GetReference(const Object& obj, std::string_view field) const {
  const TypeInfo* info = FindFor(obj);
  if (info == nullptr) throw std::invalid_argument("the object's type is not registered");
  const FieldOf<Object>* f = info->FindField(field);
  if (f == nullptr) {
    throw std::invalid_argument(info->name + " has no field \"" + std::string(field) + "\"");
  }
  // The field builder sets target just for codecs that have a Target function, which the Ref codec
  // does.
  if (!f->target) {
    throw std::invalid_argument(info->name + "." + std::string(field) + " is not a reference");
  }
  return f->target(obj);
}

}  // namespace engine
