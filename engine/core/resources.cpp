/*
 * Turns resource paths into templates and assets and owns them until UnloadAll. A lookup tries the
 * cache, then files under the root: templates go through the scene reader, assets through a
 * registered loader or else a JSON file built from the type registry. A missing file gives null
 * and isn't cached, so a later call looks again; a broken one throws. Caches belong to each
 * instance, while the loader table is shared by the process.
 */
#include "engine/core/resources.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/content_error.h"
#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/scene_reader.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace fs = std::filesystem;

Resources::Resources() = default;

Resources::~Resources() {
  UnloadAll();
}

void Resources::LogBroken(const std::exception& e) {
  Log::Error(e.what());
}

std::string Resources::FileFor(std::string_view path, std::string_view suffix) const {
  return (fs::path(root_) / (std::string(path) + std::string(suffix))).string();
}

GameObject* Resources::LoadTemplateOrThrow(std::string_view path) {
  if (auto it = templates_.find(path); it != templates_.end()) return it->second.get();
  // Reached when a template is asked for again while its own references resolve. Returning the
  // unfinished root ends what would otherwise be endless recursion.
  if (auto it = building_.find(path); it != building_.end()) return it->second;
  const std::string file = FileFor(path, ".template.json");
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return nullptr;
  const std::string key(path);
  GameObject* root = nullptr;
  try {
    // The root is cached before its references resolve, so a template may name itself.
    std::unique_ptr<GameObject> made = GetSceneReader().readTemplate(file, [&](GameObject* built) {
      root = built;
      building_[key] = built;
    });
    // Ownership moves to `templates_`; the object itself stays put, so `root` and pointers taken
    // from `building_` remain valid.
    building_.erase(key);
    templates_[key] = std::move(made);
  } catch (...) {
    // Without this, the next lookup would return the root of a failed load instead of reading the
    // file again.
    building_.erase(key);
    throw;
  }
  return root;
}

Object* Resources::LoadAssetOrThrow(std::string_view path, std::type_index type) {
  // The type is part of the key, so an image and a sound may share a path. Asking for one JSON
  // file as two types makes two separate objects.
  const std::string key = std::string(path) + "|" + type.name();
  if (auto it = assets_.find(key); it != assets_.end()) return it->second.get();
  std::error_code ec;
  // Entries are tried in registration order and suffixes in list order; the first existing file
  // wins, and JSON is read only when none exists.
  for (const LoaderEntry& entry : Loaders()) {
    if (entry.type != type) continue;
    for (const std::string& suffix : entry.suffixes) {
      const std::string file = FileFor(path, suffix);
      if (!fs::is_regular_file(file, ec)) continue;
      std::unique_ptr<Asset> asset = entry.loader(file);
      if (!asset) throw ContentError(file + ": can't be read");
      asset->resource_path_ = std::string(path);
      if (asset->name().empty()) asset->SetName(fs::path(file).stem().string());
      Asset* raw = asset.get();
      assets_[key] = std::move(asset);
      return raw;
    }
  }
  const std::string file = FileFor(path, ".json");
  if (!fs::is_regular_file(file, ec)) return nullptr;
  const Json doc = ReadJsonFile(file);
  LoadContext ctx;
  ctx.file = file;
  ctx.findObject = [](std::string_view) -> GameObject* { return nullptr; };
  if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string()) {
    ctx.Fail("an asset file is { \"type\": \"Name\", \"fields\": { ... } }");
  }
  // The file's own type decides what is made. It isn't compared with the requested `type`; Load's
  // cast turns a mismatch into null.
  const std::string type_name = doc["type"].get<std::string>();
  const TypeInfo* info = TypeRegistry::Global().Find(type_name);
  if (info == nullptr || info->kind != TypeKind::Asset || !info->create) {
    LoadContext::Scope s(ctx, "type");
    ctx.Fail("unknown asset type \"" + type_name + "\"");
  }
  // `made` owns the object while the steps below may throw; `asset` is the same object seen as an
  // Asset.
  std::unique_ptr<Object> made = info->create();
  auto* asset = dynamic_cast<Asset*>(made.get());
  if (asset == nullptr) {
    LoadContext::Scope s(ctx, "type");
    ctx.Fail("\"" + type_name + "\" is not an asset type");
  }
  // Checked before any field loads, so a misspelled "fields" is an error instead of an asset left
  // with its defaults.
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() != "type" && it.key() != "fields") {
      LoadContext::Scope s(ctx, it.key());
      ctx.Fail("unknown key \"" + it.key() + "\"");
    }
  }
  if (doc.contains("fields")) {
    LoadContext::Scope s(ctx, "fields");
    const Json& fields = doc["fields"];
    if (!fields.is_object()) ctx.Fail("expected { \"Field\": value, ... }");
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      LoadContext::Scope sf(ctx, it.key());
      const FieldOf<Object>* f = info->FindField(it.key());
      if (f == nullptr) ctx.Fail("unknown field \"" + it.key() + "\" of " + type_name);
      f->load(*made, it.value(), ctx);
    }
  }
  (void)made.release();  // owned by the asset table from here
  asset->resource_path_ = std::string(path);
  assets_[key] = std::unique_ptr<Asset>(asset);
  return asset;
}

std::vector<std::string> Resources::List(std::string_view folder, std::string_view suffix) const {
  std::vector<std::string> out;
  const fs::path dir = fs::path(root_) / std::string(folder);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    // With `<=`, a file named only ".json" is skipped, since its stem would be empty.
    if (name.size() <= suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
      continue;
    }
    // A plain ".json" list must not pick up templates or scenes.
    if (suffix == ".json" && (name.ends_with(".template.json") || name.ends_with(".scene.json"))) {
      continue;
    }
    // "Tips.template.json" in folder "Ui" with suffix ".template.json" becomes "Ui/Tips", which
    // the load calls accept as it is.
    const std::string stem = name.substr(0, name.size() - suffix.size());
    out.push_back(folder.empty() ? stem : std::string(folder) + "/" + stem);
  }
  // Directory iteration has no set order; sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> Resources::ListAssets(std::string_view folder,
                                               std::type_index type) const {
  // JSON files are listed by name alone, without opening them. LoadAll drops those of another type
  // when Load returns null.
  std::vector<std::string> out = List(folder, ".json");
  for (const LoaderEntry& entry : Loaders()) {
    if (entry.type != type) continue;
    for (const std::string& suffix : entry.suffixes) {
      std::vector<std::string> more = List(folder, suffix);
      out.insert(out.end(), more.begin(), more.end());
    }
  }
  // "Start.png" and "Start.jpg" are one resource path (the loader takes the first suffix).
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

void Resources::UnloadAll() {
  // Destroying the objects clears their liveness flags, so Ref handles read as none, but raw
  // pointers from earlier loads dangle.
  templates_.clear();
  assets_.clear();
}

std::vector<Resources::LoaderEntry>& Resources::Loaders() {
  // Built on first use, so loaders can be registered during static initialisation in any order.
  static std::vector<LoaderEntry> loaders;
  return loaders;
}

void Resources::RegisterLoader(std::type_index type, std::vector<std::string> suffixes,
                               Loader loader) {
  for (const LoaderEntry& e : Loaders()) {
    // The whole suffix list must match, order included. The first loader is then kept; a different
    // list for the same type adds another entry.
    if (e.type == type && e.suffixes == suffixes) return;
  }
  Loaders().push_back({type, std::move(suffixes), std::move(loader)});
}

}  // namespace engine
