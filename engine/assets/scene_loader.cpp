// Scene and template loading, and hierarchy copies.
//
// Sections: object building (phase 1), field application (phase 2), copies, registration.
#include "engine/assets/scene_loader.h"

#include <set>

#include "engine/core/content_error.h"
#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_reader.h"
#include "engine/core/type_registry.h"

namespace engine {

// --- object building (phase 1) ---

namespace {

// A component's fields, set aside until the objects they may refer to exist. `fields` points into
// the parsed document, which must stay alive until ApplyFields has run.
struct PendingFields {
  Ref<Object> target;
  const TypeInfo* info;
  const Json* fields;
  std::string place;
};

// Turns one document into detached objects in two passes: BuildObject creates the hierarchy and
// queues component fields in pending_, then ApplyFields loads them. ctx_ carries the file name and
// the current place through both passes, and a Scope extends that place for as long as it lives.
// Code after a Fail call uses the checked value as valid, so it counts on Fail not returning.
class Builder {
 public:
  explicit Builder(std::string file) { ctx_.file = std::move(file); }

  LoadContext& ctx() { return ctx_; }

  // Applies the keys in a fixed order, whatever their order in the file. The template copy or
  // empty object comes first, so name, active, layer and transform override what the template
  // brought, while components and children are added to it.
  std::unique_ptr<GameObject> BuildObject(const Json& j) {
    if (!j.is_object()) ctx_.Fail("expected an object { \"name\": ... }");
    static const std::set<std::string> kKeys = {"name",       "active",   "layer",   "transform",
                                                "components", "children", "template"};
    for (auto it = j.begin(); it != j.end(); ++it) {
      // Checked before anything is built, so a misspelt key is an error and not a setting silently
      // left out.
      if (!kKeys.contains(it.key())) {
        LoadContext::Scope s(ctx_, it.key());
        ctx_.Fail("unknown key \"" + it.key() + "\"");
      }
    }
    std::unique_ptr<GameObject> go;
    if (j.contains("template")) {
      LoadContext::Scope s(ctx_, "template");
      const Json& t = j["template"];
      if (!t.is_string()) ctx_.Fail("expected a template path in double quotes");
      GameObject* original =
          Runtime::Current().resources().LoadTemplateOrThrow(t.get<std::string>());
      if (original == nullptr) ctx_.Fail("template \"" + t.get<std::string>() + "\" not found");
      // Works on a copy, so the overrides and additions below leave the loaded template as it was.
      go = CloneHierarchy(original);
    } else {
      go = GameObject::CreateDetached("GameObject");
    }
    if (j.contains("name")) {
      LoadContext::Scope s(ctx_, "name");
      std::string name;
      FieldCodec<std::string>::Load(name, j["name"], ctx_);
      go->SetName(std::move(name));
    }
    if (j.contains("active")) {
      LoadContext::Scope s(ctx_, "active");
      bool active = true;
      FieldCodec<bool>::Load(active, j["active"], ctx_);
      go->SetActive(active);
    }
    if (j.contains("layer")) {
      LoadContext::Scope s(ctx_, "layer");
      int layer = 0;
      FieldCodec<int>::Load(layer, j["layer"], ctx_);
      if (layer < 0 || layer > 31) ctx_.Fail("a layer is 0 to 31");
      go->SetLayer(layer);
    }
    if (j.contains("transform")) {
      LoadContext::Scope s(ctx_, "transform");
      ReadTransform(*go->transform(), j["transform"]);
    }
    if (j.contains("components")) {
      LoadContext::Scope s(ctx_, "components");
      const Json& list = j["components"];
      if (!list.is_array()) ctx_.Fail("expected a list [ ... ]");
      for (std::size_t i = 0; i < list.size(); ++i) {
        LoadContext::Scope si(ctx_, i);
        ReadComponent(*go, list[i]);
      }
    }
    if (j.contains("children")) {
      LoadContext::Scope s(ctx_, "children");
      const Json& list = j["children"];
      if (!list.is_array()) ctx_.Fail("expected a list [ ... ]");
      for (std::size_t i = 0; i < list.size(); ++i) {
        LoadContext::Scope si(ctx_, i);
        // The child comes back complete with its own descendants. This object's components were
        // read earlier, so pending_ holds a parent's fields ahead of its children's.
        go->transform()->AdoptDetachedChild(BuildObject(list[i]));
      }
    }
    return go;
  }

  // --- field application (phase 2) ---
  void ApplyFields(const std::vector<GameObject*>& roots) {
    // Resolves a path for the field loaders. "SDKManager/Loading" splits at index 10 into the root
    // name "SDKManager" and the rest, "Loading", which is looked up below that root. Without a
    // slash the whole path is the root's name. If roots share a name, the search moves on until
    // one of them contains the rest of the path. `roots` is captured by reference, so the function
    // may be called only while ApplyFields runs.
    ctx_.findObject = [&roots](std::string_view path) -> GameObject* {
      const std::size_t slash = path.find('/');
      const std::string_view root_name = path.substr(0, slash);
      for (GameObject* root : roots) {
        if (root->name() != root_name) continue;
        if (slash == std::string_view::npos) return root;
        if (Transform* t = root->transform()->Find(path.substr(slash + 1))) return t->gameObject();
      }
      return nullptr;
    };
    // The loop overwrites the place outright instead of using a Scope, so the caller's value has
    // to be put back at the end.
    const std::string saved = ctx_.place;
    for (PendingFields& p : pending_) {
      Object* target = p.target.get();
      if (target == nullptr) continue;
      for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
        ctx_.place = p.place + "/" + it.key();
        const FieldOf<Object>* field = p.info->FindField(it.key());
        if (field == nullptr) {
          ctx_.Fail("unknown field \"" + it.key() + "\" of " + p.info->name);
        }
        field->load(*target, it.value(), ctx_);
      }
    }
    ctx_.place = saved;
    pending_.clear();
  }

 private:
  // Sets only the keys present: a template copy given just a "position" keeps the template's
  // rotation and scale. These values hold no references, so they are applied at once and not
  // queued.
  void ReadTransform(Transform& t, const Json& j) {
    if (!j.is_object())
      ctx_.Fail("expected { \"position\": ..., \"rotation\": ..., \"scale\": ... }");
    for (auto it = j.begin(); it != j.end(); ++it) {
      LoadContext::Scope s(ctx_, it.key());
      Vec3 v(0.0f);
      if (it.key() == "position") {
        FieldCodec<Vec3>::Load(v, it.value(), ctx_);
        t.SetLocalPosition(v);
      } else if (it.key() == "rotation") {
        FieldCodec<Vec3>::Load(v, it.value(), ctx_);
        t.SetLocalEulerAngles(v);
      } else if (it.key() == "scale") {
        FieldCodec<Vec3>::Load(v, it.value(), ctx_);
        t.SetLocalScale(v);
      } else {
        ctx_.Fail("unknown key \"" + it.key() + "\"");
      }
    }
  }

  // Creates the component and attaches it at once, but only queues its fields. A template's
  // existing component of the same type isn't looked up, so an entry here makes a new one.
  void ReadComponent(GameObject& go, const Json& j) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
      ctx_.Fail("expected a component { \"type\": \"Name\", \"fields\": { ... } }");
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields") {
        LoadContext::Scope s(ctx_, it.key());
        ctx_.Fail("unknown key \"" + it.key() + "\"");
      }
    }
    const std::string type = j["type"].get<std::string>();
    const TypeInfo* info = TypeRegistry::Global().Find(type);
    // A registered type that isn't a component, or has no factory, is reported just like an
    // unknown name.
    if (info == nullptr || info->kind != TypeKind::Component || !info->create) {
      LoadContext::Scope s(ctx_, "type");
      ctx_.Fail("unknown component type \"" + type + "\"");
    }
    std::unique_ptr<Object> made = info->create();
    // Cast while `made` still owns the object; ownership then moves to the unique_ptr of the type
    // AddComponent takes.
    auto* c = dynamic_cast<Component*>(made.get());
    (void)made.release();  // owned by the object from here
    go.AddComponent(std::unique_ptr<Component>(c));
    if (j.contains("enabled")) {
      LoadContext::Scope s(ctx_, "enabled");
      bool enabled = true;
      FieldCodec<bool>::Load(enabled, j["enabled"], ctx_);
      // Only a Behaviour can be switched off. For other components "enabled": true is accepted as
      // having no effect, and false is an error.
      if (auto* b = dynamic_cast<Behaviour*>(c)) {
        b->SetEnabled(enabled);
      } else if (!enabled) {
        ctx_.Fail(type + " can't be disabled");
      }
    }
    if (j.contains("fields")) {
      LoadContext::Scope s(ctx_, "fields");
      if (!j["fields"].is_object()) ctx_.Fail("expected { \"Field\": value, ... }");
      // The place is copied while this component's scopes are open, so an error in the second pass
      // can still name it.
      pending_.push_back({Ref<Object>(c), info, &j["fields"], ctx_.place});
    }
  }

  LoadContext ctx_;
  std::vector<PendingFields> pending_;
};

}  // namespace

namespace {

// Builds every root before it loads a field, so a component in the first root may refer to an
// object in the last. `roots` owns the objects and goes to the caller; `raw` only lists them for
// path lookup.
std::vector<std::unique_ptr<GameObject>> SceneFromDoc(const std::string& file, const Json& doc) {
  Builder b(file);
  // Asks contains first because operator[] on a const Json requires the key to exist.
  if (!doc.is_object() || !doc.contains("objects")) {
    b.ctx().Fail("a scene file is { \"objects\": [ ... ] }");
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() != "objects") {
      LoadContext::Scope s(b.ctx(), it.key());
      b.ctx().Fail("unknown key \"" + it.key() + "\"");
    }
  }
  const Json& list = doc["objects"];
  LoadContext::Scope s(b.ctx(), "objects");
  if (!list.is_array()) b.ctx().Fail("expected a list [ ... ]");
  std::vector<std::unique_ptr<GameObject>> roots;
  std::vector<GameObject*> raw;
  for (std::size_t i = 0; i < list.size(); ++i) {
    LoadContext::Scope si(b.ctx(), i);
    roots.push_back(b.BuildObject(list[i]));
    // Stays valid as `roots` grows: the vector moves its unique_ptrs, not the objects they own.
    raw.push_back(roots.back().get());
  }
  b.ApplyFields(raw);
  return roots;
}

// Does for a single root what SceneFromDoc does for a list. Paths in the fields are looked up from
// that root alone, so they start with its name.
std::unique_ptr<GameObject> TemplateFromDoc(const std::string& file, const Json& doc,
                                            const std::function<void(GameObject*)>& onBuilt) {
  Builder b(file);
  if (!doc.is_object() || !doc.contains("object") || doc.size() != 1) {
    b.ctx().Fail("a template file is { \"object\": { ... } }");
  }
  std::unique_ptr<GameObject> root;
  {
    LoadContext::Scope s(b.ctx(), "object");
    root = b.BuildObject(doc["object"]);
  }
  // The callback borrows the pointer. The root still belongs to this function and is destroyed if
  // ApplyFields throws.
  if (onBuilt) onBuilt(root.get());
  b.ApplyFields({root.get()});
  return root;
}

}  // namespace

std::vector<std::unique_ptr<GameObject>> LoadSceneObjects(const std::string& file) {
  // The parsed document is a temporary that lives until SceneFromDoc returns, which covers the
  // pointers its Builder keeps into it.
  return SceneFromDoc(file, ReadJsonFile(file));
}

std::vector<std::unique_ptr<GameObject>> LoadSceneObjectsFromText(const std::string& name,
                                                                  const std::string& text) {
  return SceneFromDoc(name, ParseJsonText(name, text));
}

std::unique_ptr<GameObject> LoadTemplateObject(const std::string& file,
                                               const std::function<void(GameObject*)>& onBuilt) {
  return TemplateFromDoc(file, ReadJsonFile(file), onBuilt);
}

std::unique_ptr<GameObject> LoadTemplateObjectFromText(
    const std::string& name, const std::string& text,
    const std::function<void(GameObject*)>& onBuilt) {
  return TemplateFromDoc(name, ParseJsonText(name, text), onBuilt);
}

// --- copies ---

namespace {

// A copied component, with its type, for the field copy once the whole hierarchy exists.
struct CopiedComponent {
  const Component* src;
  Component* dst;
  const TypeInfo* info;
};

// Copies objects, transforms and bare components depth first, and records each original with its
// copy in `map`. Described fields wait in `comps`, because a reference may point at something not
// copied yet. Components and children awaiting destruction are left out.
std::unique_ptr<GameObject> CopyObjects(const GameObject* src, CloneMap& map,
                                        std::vector<CopiedComponent>& comps) {
  std::unique_ptr<GameObject> dst = GameObject::CreateDetached(src->name());
  dst->SetActive(src->activeSelf());
  dst->SetLayer(src->layer());
  const Transform* st = src->transform();
  Transform* dt = dst->transform();
  dt->SetLocalPosition(st->localPosition());
  dt->SetLocalRotation(st->localRotation());
  dt->SetLocalScale(st->localScale());
  map.Add(src, dst.get());
  map.Add(st, dt);
  dst->ReserveComponents(src->components().size());
  for (const auto& c : src->components()) {
    // The new object already has a transform, filled in above, so the source's is skipped here.
    if (c.get() == st || c->destroyPending()) continue;
    const TypeInfo* info = TypeRegistry::Global().FindFor(*c);
    // Unlike loading a file, copying carries on without a component it can't create.
    if (info == nullptr || !info->create) {
      Log::Error("Instantiate: a component of \"" + src->name() + "\" (" + typeid(*c).name() +
                 ") is not registered and is left out of the copy");
      continue;
    }
    std::unique_ptr<Object> made = info->create();
    // A component type's factory makes that type: no dynamic_cast needed (they were a fifth of
    // the dig site's build).
    auto* nc = info->kind == TypeKind::Component ? static_cast<Component*>(made.release())
                                                 : dynamic_cast<Component*>(made.release());
    // The registry found the entry by the original's dynamic type, so the copy has that type.
    if (info->kind == TypeKind::Component) nc->TakeTypeIdOf(*c);
    // The enabled flag is carried over by hand, and only where both sides are Behaviours.
    if (auto* sb = ComponentCast<Behaviour>(c.get())) {
      if (auto* nb = ComponentCast<Behaviour>(nc)) nb->SetEnabled(sb->enabled());
    }
    dst->AddComponent(std::unique_ptr<Component>(nc));
    map.Add(c.get(), nc);
    comps.push_back({c.get(), nc, info});
  }
  for (const auto& child : st->children()) {
    if (child->destroyPending()) continue;
    // Passes the same map and list down, so one field pass in CloneHierarchy covers the whole
    // hierarchy.
    dt->AdoptDetachedChild(CopyObjects(child.get(), map, comps));
  }
  return dst;
}

}  // namespace

namespace {
// The map and list of one copy, kept for the next (the dig site copies its block 576 times);
// a copy made while another is being made (from a field's copy) gets its own.
struct CloneScratch {
  CloneMap map;
  std::vector<CopiedComponent> comps;
  bool busy = false;
};
// One scratch for the whole program. `busy` is a plain flag that catches nested copies, not
// parallel ones, so copies must be made on one thread.
CloneScratch& SharedCloneScratch() {
  static CloneScratch scratch;
  return scratch;
}
}  // namespace

// Copies the structure first and the described fields second, so a reference to an object found
// later in the walk still reaches its copy through the map. `original` must not be null. The
// result is detached and belongs to the caller.
std::unique_ptr<GameObject> CloneHierarchy(const GameObject* original) {
  CloneScratch& shared = SharedCloneScratch();
  CloneScratch own;
  // A nested call must not clear the shared list, because the outer call may be looping over it.
  CloneScratch& s = shared.busy ? own : shared;
  s.busy = true;
  // Cleared at the start, since the last copy's entries are still there and may point at objects
  // that are gone.
  s.map.Clear();
  s.comps.clear();
  s.comps.reserve(16);
  s.map.Reserve(24);  // a small hierarchy's objects and components without regrowing
  // Resets the flag on exceptions too; left set, it would make later copies allocate their own
  // scratch.
  struct Release {
    CloneScratch& s;
    ~Release() { s.busy = false; }
  } release{s};
  std::unique_ptr<GameObject> root = CopyObjects(original, s.map, s.comps);
  // Comes after the last Add and before the first field copy uses the map.
  s.map.Seal();
  for (const CopiedComponent& c : s.comps) {
    for (const FieldOf<Object>& f : c.info->fields)
      f.copy(*c.src, *c.dst, s.map);
  }
  return root;
}

// --- registration ---

void RegisterSceneLoader() {
  SetSceneReader({.readScene = LoadSceneObjects,
                  .readSceneText = LoadSceneObjectsFromText,
                  .readTemplate =
                      [](const std::string& file, const SceneReader::OnBuilt& onBuilt) {
                        return LoadTemplateObject(file, onBuilt);
                      },
                  .clone = CloneHierarchy});
}

// The loader installs itself as the program starts. Nothing need name this file, so the engine's
// link options keep it in every program that links the engine (-u of the flag below).
extern "C" {
// A const at namespace scope is private to its file by default. Declaring it extern first, with C
// linkage, gives the linker a plain symbol to keep.
extern const bool burrow_scene_loader_installed;
// The comma expression runs the registration as the variable's initialiser, before main, so
// SetSceneReader can't rely on other files' globals being ready.
const bool burrow_scene_loader_installed = (RegisterSceneLoader(), true);
}

}  // namespace engine
