// Resources: assets and object templates looked up by path relative to content/resources/,
// without the file suffix ("Ui/Tips" is Ui/Tips.template.json, "ItemConfig" is
// ItemConfig.json). Loaded on first use and cached until unloaded. An asset made from a file
// that its loader left unnamed (an image's sprite) is named after the file ("Ui/Start.png" is
// "Start").
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace engine {

class Resources {
 public:
  // Makes an asset of a kind that is not JSON (a sound, an image) from its file.
  using Loader = std::function<std::unique_ptr<Asset>(const std::string& file)>;

  Resources();
  ~Resources();

  void SetRoot(std::string dir) { root_ = std::move(dir); }
  const std::string& root() const { return root_; }

  // Template by path; none when there is no such file. Throws ContentError when the file is
  // broken (the message names the file and the place).
  GameObject* LoadTemplateOrThrow(std::string_view path);
  // Asset of `type` (or derived) by path; none when there is no such file. Throws ContentError.
  Object* LoadAssetOrThrow(std::string_view path, std::type_index type);
  // Resource paths of the files directly in `folder` whose names end with `suffix`, sorted.
  std::vector<std::string> List(std::string_view folder, std::string_view suffix) const;
  // Resource paths of the files directly in `folder` that load as an asset of `type`: files of
  // its registered loaders (images, sounds) and JSON assets, sorted, each path once.
  std::vector<std::string> ListAssets(std::string_view folder, std::type_index type) const;
  // Forgets every cached asset and template; handles to them read as none afterwards.
  void UnloadAll();

  // Process-wide: a loader registered once serves every runtime. Registering the same type and
  // suffixes again does nothing.
  static void RegisterLoader(std::type_index type, std::vector<std::string> suffixes,
                             Loader loader);

  // --- the game's spelling, on the current runtime; broken files are logged and read as none ---
  template <class T>
  static T* Load(std::string_view path);
  template <class T>
  static std::vector<T*> LoadAll(std::string_view folder);
  static void UnloadUnusedAssets() { Runtime::Current().resources().UnloadAll(); }

 private:
  struct LoaderEntry {
    std::type_index type;
    std::vector<std::string> suffixes;
    Loader loader;
  };
  static void LogBroken(const std::exception& e);
  std::string FileFor(std::string_view path, std::string_view suffix) const;

  std::string root_;
  std::map<std::string, std::unique_ptr<GameObject>, std::less<>> templates_;
  std::map<std::string, GameObject*, std::less<>> building_;  // fields still resolving
  std::map<std::string, std::unique_ptr<Asset>, std::less<>> assets_;
  static std::vector<LoaderEntry>& Loaders();
};

template <class T>
T* Resources::Load(std::string_view path) {
  Resources& r = Runtime::Current().resources();
  try {
    if constexpr (std::is_same_v<T, GameObject>) {
      return r.LoadTemplateOrThrow(path);
    } else if constexpr (std::is_base_of_v<Component, T>) {
      GameObject* go = r.LoadTemplateOrThrow(path);
      return go ? go->GetComponent<T>() : nullptr;
    } else {
      return dynamic_cast<T*>(r.LoadAssetOrThrow(path, typeid(T)));
    }
  } catch (const std::exception& e) {
    LogBroken(e);
    return nullptr;
  }
}

template <class T>
std::vector<T*> Resources::LoadAll(std::string_view folder) {
  Resources& r = Runtime::Current().resources();
  std::vector<T*> out;
  constexpr bool is_template = std::is_same_v<T, GameObject> || std::is_base_of_v<Component, T>;
  const std::vector<std::string> paths =
      is_template ? r.List(folder, ".template.json") : r.ListAssets(folder, typeid(T));
  for (const std::string& path : paths) {
    if (T* t = Load<T>(path)) out.push_back(t);
  }
  return out;
}

}  // namespace engine
