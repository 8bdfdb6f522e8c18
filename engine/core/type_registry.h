// Type registry: every component and configuration-asset type registers a factory and a field
// description, one line per field:
//
//   registry.Register<HollowGame>("HollowGame", [](auto& f) {
//     f("MaxCount", &HollowGame::MaxCount);
//     f("block", &HollowGame::block);
//   });
//
// The same description loads the type from scene and template files, copies it for
// Instantiate (references inside the copied hierarchy follow the copy) and lets tests and
// scenario scripts read or write a field by name.
//
// Sections: load context, field codecs, field builder, registry.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/change_stamps.h"

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;
class Component;
class Asset;
using Json = nlohmann::json;

// --- load context ---

struct LoadContext {
  std::string file;   // for messages
  std::string place;  // where in the file, as a JSON pointer
  // Object by path within the file ("Root/Child"); none when the file has no such object.
  std::function<GameObject*(std::string_view)> findObject;

  [[noreturn]] void Fail(const std::string& what) const;

  // Extends `place` for the lifetime of the scope.
  class Scope {
   public:
    Scope(LoadContext& ctx, std::string_view segment);
    Scope(LoadContext& ctx, std::size_t index);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    LoadContext& ctx_;
    std::size_t saved_;
  };
};

// Maps originals to copies during Instantiate: filled while the copies are made, sorted once
// (Seal) before the fields are copied, then searched. A flat list: a block's copy has seven
// entries, and a hash map's nodes were a tenth of the dig site's build.
struct CloneMap {
  void Reserve(std::size_t pairs) { pairs_.reserve(pairs); }
  void Clear() {
    pairs_.clear();
    sealed_ = true;
  }
  void Add(const Object* original, Object* copy) {
    pairs_.emplace_back(original, copy);
    sealed_ = false;
  }
  void Seal() {
    std::sort(pairs_.begin(), pairs_.end(), [](const auto& a, const auto& b) {
      return std::less<const Object*>()(a.first, b.first);
    });
    sealed_ = true;
  }
  Object* Find(const Object* original) const {
    if (!sealed_) {
      for (const auto& [o, c] : pairs_) {
        if (o == original) return c;
      }
      return nullptr;
    }
    const auto it = std::lower_bound(
        pairs_.begin(), pairs_.end(), original,
        [](const auto& p, const Object* o) { return std::less<const Object*>()(p.first, o); });
    return it != pairs_.end() && it->first == original ? it->second : nullptr;
  }

 private:
  std::vector<std::pair<const Object*, Object*>> pairs_;
  bool sealed_ = true;
};

// Helpers for codecs (defined in type_registry.cpp, so this header needs no object model).
namespace field_detail {
GameObject* ResolveObject(const Json& j, LoadContext& ctx);  // {"object"} or {"template"}
Component* ResolveComponent(const Json& j, LoadContext& ctx, const std::type_info& type,
                            bool (*matches)(const Component*));
Object* ResolveAsset(const Json& j, LoadContext& ctx, const std::type_info& type);
Json DescribeRef(const Object* o);
Color ParseColor(const Json& j, LoadContext& ctx);
}  // namespace field_detail

// --- field codecs ---

template <class T, class Enable = void>
struct FieldCodec;  // a field of an unsupported type fails to compile here

// Enums name their values for the files: specialise EnumNames<E> with
//   static constexpr std::array<std::pair<std::string_view, E>, N> values{...};
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
  EnumNames<E>::values;
};

// The file name of an enum value ("?" for a value the table leaves out).
template <NamedEnum E>
constexpr std::string_view EnumName(E v) {
  for (const auto& [name, value] : EnumNames<E>::values) {
    if (value == v) return name;
  }
  return "?";
}

// Records (value types such as HovelInfo) describe their fields with a static Describe.
template <class R>
class FieldBuilder;
template <class R>
concept DescribedRecord = std::is_class_v<R> && requires(FieldBuilder<R>& b) {
  R::Describe(b);
};

template <class T>
struct FieldOf {
  std::string name;
  std::function<void(T&, const Json&, LoadContext&)> load;
  std::function<Json(const T&)> save;
  std::function<void(const T&, T&, const CloneMap&)> copy;
  // Reference fields only: the object the reference points at (none when it is empty or dead).
  std::function<Object*(const T&)> target;
};

template <class T>
struct PlainCopy {
  static void Copy(const T& src, T& dst, const CloneMap&) { dst = src; }
};

template <>
struct FieldCodec<bool> : PlainCopy<bool> {
  static void Load(bool& v, const Json& j, LoadContext& ctx) {
    if (!j.is_boolean()) ctx.Fail("expected true or false");
    v = j.get<bool>();
  }
  static Json Save(const bool& v) { return v; }
};

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct FieldCodec<T> : PlainCopy<T> {
  static void Load(T& v, const Json& j, LoadContext& ctx) {
    if (!j.is_number_integer()) ctx.Fail("expected a whole number");
    v = j.get<T>();
  }
  static Json Save(const T& v) { return v; }
};

template <class T>
requires std::is_floating_point_v<T>
struct FieldCodec<T> : PlainCopy<T> {
  static void Load(T& v, const Json& j, LoadContext& ctx) {
    if (!j.is_number()) ctx.Fail("expected a number");
    v = j.get<T>();
  }
  static Json Save(const T& v) { return v; }
};

template <>
struct FieldCodec<std::string> : PlainCopy<std::string> {
  static void Load(std::string& v, const Json& j, LoadContext& ctx) {
    if (!j.is_string()) ctx.Fail("expected a text in double quotes");
    v = j.get<std::string>();
  }
  static Json Save(const std::string& v) { return v; }
};

template <int N>
struct VecCodec {
  template <class V>
  static void Load(V& v, const Json& j, LoadContext& ctx) {
    if (!j.is_array() || j.size() != N) ctx.Fail("expected " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) {
      if (!j[static_cast<std::size_t>(i)].is_number()) ctx.Fail("expected numbers");
      v[i] = j[static_cast<std::size_t>(i)].template get<float>();
    }
  }
  template <class V>
  static Json Save(const V& v) {
    Json out = Json::array();
    for (int i = 0; i < N; ++i)
      out.push_back(v[i]);
    return out;
  }
};

template <>
struct FieldCodec<Vec2> : VecCodec<2>, PlainCopy<Vec2> {};
template <>
struct FieldCodec<Vec3> : VecCodec<3>, PlainCopy<Vec3> {};
template <>
struct FieldCodec<Vec4> : VecCodec<4>, PlainCopy<Vec4> {};

// Colours: [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> : PlainCopy<Color> {
  static void Load(Color& v, const Json& j, LoadContext& ctx) {
    v = field_detail::ParseColor(j, ctx);
  }
  static Json Save(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};

template <NamedEnum E>
struct FieldCodec<E> : PlainCopy<E> {
  static void Load(E& v, const Json& j, LoadContext& ctx) {
    if (j.is_number_integer()) {
      v = static_cast<E>(j.get<std::int64_t>());
      return;
    }
    if (j.is_string()) {
      const std::string s = j.get<std::string>();
      for (const auto& [name, value] : EnumNames<E>::values) {
        if (name == s) {
          v = value;
          return;
        }
      }
    }
    std::string names;
    for (const auto& [name, value] : EnumNames<E>::values) {
      names += (names.empty() ? "" : ", ") + std::string(name);
    }
    ctx.Fail("expected one of " + names);
  }
  static Json Save(const E& v) {
    const std::string_view name = EnumName(v);
    if (name != "?") return std::string(name);
    return static_cast<std::int64_t>(v);
  }
};

// A counted value reads and writes as its value; loading it counts as a change.
template <class T>
struct FieldCodec<Counted<T>> {
  static void Load(Counted<T>& v, const Json& j, LoadContext& ctx) {
    T value = v.get();
    FieldCodec<T>::Load(value, j, ctx);
    v = value;
  }
  static Json Save(const Counted<T>& v) { return FieldCodec<T>::Save(v.get()); }
  static void Copy(const Counted<T>& src, Counted<T>& dst, const CloneMap&) { dst = src; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void Load(std::vector<T>& v, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected a list [ ... ]");
    v.clear();
    v.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      LoadContext::Scope scope(ctx, i);
      FieldCodec<T>::Load(v[i], j[i], ctx);
    }
  }
  static Json Save(const std::vector<T>& v) {
    Json out = Json::array();
    for (const T& e : v)
      out.push_back(FieldCodec<T>::Save(e));
    return out;
  }
  static void Copy(const std::vector<T>& src, std::vector<T>& dst, const CloneMap& map) {
    dst.clear();
    dst.resize(src.size());
    for (std::size_t i = 0; i < src.size(); ++i)
      FieldCodec<T>::Copy(src[i], dst[i], map);
  }
};

// Maps from names: { "name": value, ... }.
template <class T, class Compare>
struct FieldCodec<std::map<std::string, T, Compare>> {
  using Map = std::map<std::string, T, Compare>;
  static void Load(Map& v, const Json& j, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected { \"name\": value, ... }");
    v.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
      LoadContext::Scope scope(ctx, it.key());
      FieldCodec<T>::Load(v[it.key()], it.value(), ctx);
    }
  }
  static Json Save(const Map& v) {
    Json out = Json::object();
    for (const auto& [k, e] : v)
      out[k] = FieldCodec<T>::Save(e);
    return out;
  }
  static void Copy(const Map& src, Map& dst, const CloneMap& map) {
    dst.clear();
    for (const auto& [k, e] : src)
      FieldCodec<T>::Copy(e, dst[k], map);
  }
};

// References: {"object": "Path/In/File"}, {"object": "...", "component": "Type"},
// {"template": "Resource/Path"}, {"asset": "Resource/Path"}, or null for none.
template <class T>
struct FieldCodec<Ref<T>> {
  static void Load(Ref<T>& v, const Json& j, LoadContext& ctx) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    if constexpr (std::is_same_v<T, GameObject>) {
      v = field_detail::ResolveObject(j, ctx);
    } else if constexpr (std::is_base_of_v<Component, T>) {
      Component* c = field_detail::ResolveComponent(j, ctx, typeid(T), [](const Component* c) {
        return dynamic_cast<const T*>(c) != nullptr;
      });
      v = dynamic_cast<T*>(c);
    } else {
      v = dynamic_cast<T*>(field_detail::ResolveAsset(j, ctx, typeid(T)));
      if (!v) ctx.Fail("the asset is not a " + std::string(typeid(T).name()));
    }
  }
  static Json Save(const Ref<T>& v) { return field_detail::DescribeRef(v.get()); }
  static Object* Target(const Ref<T>& v) { return v.get(); }
  static void Copy(const Ref<T>& src, Ref<T>& dst, const CloneMap& map) {
    T* original = src.get();
    if (Object* copy = map.Find(original)) {
      // A copy is of its original's very type, so it needs no dynamic_cast.
      dst = typeid(*copy) == typeid(*original) ? static_cast<T*>(copy) : dynamic_cast<T*>(copy);
    } else {
      dst = original;
    }
  }
};

// --- field builder ---

template <class T>
class FieldBuilder {
 public:
  explicit FieldBuilder(std::vector<FieldOf<T>>& out) : out_(out) {}

  template <class M, class C>
  requires std::is_base_of_v<C, T>
  void operator()(const char* name, M C::*member) {
    FieldOf<T> f;
    f.name = name;
    f.load = [member](T& obj, const Json& j, LoadContext& ctx) {
      FieldCodec<M>::Load(obj.*member, j, ctx);
    };
    f.save = [member](const T& obj) { return FieldCodec<M>::Save(obj.*member); };
    f.copy = [member](const T& src, T& dst, const CloneMap& map) {
      FieldCodec<M>::Copy(src.*member, dst.*member, map);
    };
    if constexpr (requires(const M& m) { FieldCodec<M>::Target(m); }) {
      f.target = [member](const T& obj) { return FieldCodec<M>::Target(obj.*member); };
    }
    out_.push_back(std::move(f));
  }

 private:
  std::vector<FieldOf<T>>& out_;
};

// Records: every described field, by name.
template <DescribedRecord R>
struct FieldCodec<R> {
  static const std::vector<FieldOf<R>>& Fields() {
    static const std::vector<FieldOf<R>> fields = [] {
      std::vector<FieldOf<R>> out;
      FieldBuilder<R> b(out);
      R::Describe(b);
      return out;
    }();
    return fields;
  }
  static void Load(R& v, const Json& j, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected a record { ... }");
    for (auto it = j.begin(); it != j.end(); ++it) {
      const FieldOf<R>* field = nullptr;
      for (const FieldOf<R>& f : Fields()) {
        if (f.name == it.key()) field = &f;
      }
      LoadContext::Scope scope(ctx, it.key());
      if (field == nullptr) ctx.Fail("unknown field \"" + it.key() + "\"");
      field->load(v, it.value(), ctx);
    }
  }
  static Json Save(const R& v) {
    Json out = Json::object();
    for (const FieldOf<R>& f : Fields())
      out[f.name] = f.save(v);
    return out;
  }
  static void Copy(const R& src, R& dst, const CloneMap& map) {
    for (const FieldOf<R>& f : Fields())
      f.copy(src, dst, map);
  }
};

// --- registry ---

enum class TypeKind { Component, Asset };

struct TypeInfo {
  std::string name;
  std::type_index type{typeid(void)};
  TypeKind kind = TypeKind::Component;
  std::function<std::unique_ptr<Object>()> create;
  std::vector<FieldOf<Object>> fields;  // base type's fields first

  const FieldOf<Object>* FindField(std::string_view field) const;
};

class TypeRegistry {
 public:
  // The process-wide registry; every driver and test registers the layers it uses.
  static TypeRegistry& Global();

  // Registers T under `name`; `base` names an already registered type whose fields T inherits.
  // Registering the same name for the same type again does nothing.
  template <class T>
  void Register(std::string name, const std::function<void(FieldBuilder<T>&)>& describe = {},
                std::string_view base = {});

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  const TypeInfo* FindFor(const Object& obj) const { return Find(typeid(obj)); }
  // The same, answered from a cache keyed by the type_info's address (hashing a type_index
  // hashes the type's name: a tenth of Instantiate).
  const TypeInfo* Find(const std::type_info& type) const;

  // Field access by name, for tests and scenario scripts. Throw std::invalid_argument for an
  // unregistered type or unknown field.
  Json GetField(const Object& obj, std::string_view field) const;
  void SetField(Object& obj, std::string_view field, const Json& value) const;
  // The object a reference field points at (none when it is empty or its object is gone).
  // Throws std::invalid_argument as above, and for a field that is not a reference.
  Object* GetReference(const Object& obj, std::string_view field) const;

 private:
  void Add(TypeInfo info, std::string_view base);

  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*> by_name_;
  std::unordered_map<std::type_index, TypeInfo*> by_type_;
  mutable std::unordered_map<const std::type_info*, const TypeInfo*> by_type_info_;  // hits only
};

template <class T>
void TypeRegistry::Register(std::string name, const std::function<void(FieldBuilder<T>&)>& describe,
                            std::string_view base) {
  static_assert(std::is_base_of_v<Object, T>);
  if (const TypeInfo* existing = Find(name); existing && existing->type == typeid(T)) return;
  std::vector<FieldOf<T>> own;
  if (describe) {
    FieldBuilder<T> b(own);
    describe(b);
  }
  TypeInfo info;
  info.name = std::move(name);
  info.type = typeid(T);
  info.kind = std::is_base_of_v<Component, T> ? TypeKind::Component : TypeKind::Asset;
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    info.create = [] { return std::unique_ptr<Object>(new T()); };
  }
  for (FieldOf<T>& f : own) {
    FieldOf<Object> g;
    g.name = f.name;
    g.load = [load = f.load](Object& o, const Json& j, LoadContext& ctx) {
      load(static_cast<T&>(o), j, ctx);
    };
    g.save = [save = f.save](const Object& o) { return save(static_cast<const T&>(o)); };
    g.copy = [copy = f.copy](const Object& s, Object& d, const CloneMap& m) {
      copy(static_cast<const T&>(s), static_cast<T&>(d), m);
    };
    if (f.target) {
      g.target = [target = f.target](const Object& o) { return target(static_cast<const T&>(o)); };
    }
    info.fields.push_back(std::move(g));
  }
  Add(std::move(info), base);
}

}  // namespace engine
