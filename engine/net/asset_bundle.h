// Asset bundles: named object templates, images, texts and scenes packed into one file that the
// game downloads (WebRequest::GetAssetBundle) or reads from memory, opens, and loads assets from
// one at a time.
//
// Sections:
//   File format          (below)
//   AssetBundleRequest   an asynchronous load of one named asset
//   AssetBundle          open, look up, load, unload
//   AssetBundleBuilder   packs a bundle (content tools and tests)
//
// File format (version 1; all integers little-endian, unsigned):
//
//   offset  size  field
//   0       8     magic "BRWBUNDL"
//   8       4     format version = 1
//   12      4     entry count N
//   16      ...   N entries, each:
//                   1   kind: 1 template, 2 image, 3 text, 4 scene
//                   4   name length L (1 to 1024 bytes)
//                   L   name, UTF-8, no NUL; matched exactly (case-sensitive)
//                   4   data length D
//                   D   data: template = a template file's JSON ({ "object": ... }), image =
//                       PNG/JPEG/... file bytes, text = raw bytes, scene = a scene file's JSON
//                       ({ "objects": [ ... ] })
//   end-4   4     CRC-32 (IEEE 802.3, as zlib's crc32) of every byte before it
//
// A name is unique per kind (an image and a template may share one). Anything else (wrong magic
// or version, a length running past the end, bytes after the checksum, a bad checksum, an
// unknown kind, an empty or duplicate name) is refused with an error text when opening; nothing
// of a refused bundle is kept. Template and scene text is checked when it is loaded, with the
// usual content messages ("<bundle>/<name>.template.json: /object/...: ...").
//
// Lifetime of what a bundle hands out:
//   - Assets loaded from a bundle belong to it. Unload(true) destroys them (handles read as
//     none); Unload(false) - and dropping a bundle that is still loaded - keeps them alive with
//     the runtime until DestroyKeptAssets() or the runtime's end.
//   - Copies made with Instantiate belong to their scene as usual and never depend on the bundle.
//   - The scenes of an open bundle are loadable by name through the SceneManager
//     (LoadSceneAsync("name")) until the bundle is unloaded; a scene of the build list with the
//     same name wins. Two open bundles may not hold a scene of the same name.
//   - Opening and loading need a running engine (the current Runtime).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/net/text_asset.h"

namespace engine {

enum class BundleEntryKind : std::uint8_t { Template = 1, Image = 2, Text = 3, Scene = 4 };

namespace detail {
struct BundleState;  // asset_bundle.cpp
struct BundleLoad;
enum class BundleLoadAs { Template, Texture, Sprite, Text };

template <class T>
constexpr BundleLoadAs BundleLoadAsFor() {
  if constexpr (std::is_same_v<T, GameObject> || std::is_base_of_v<Component, T>) {
    return BundleLoadAs::Template;
  } else if constexpr (std::is_same_v<T, Texture2D>) {
    return BundleLoadAs::Texture;
  } else if constexpr (std::is_same_v<T, Sprite>) {
    return BundleLoadAs::Sprite;
  } else {
    static_assert(std::is_same_v<T, TextAsset>,
                  "a bundle holds templates (GameObject or a component of the root), images "
                  "(Texture2D, Sprite) and texts (TextAsset)");
    return BundleLoadAs::Text;
  }
}
}  // namespace detail

// ---------------------------------------------------------------------------------------------
// AssetBundleRequest

// An asynchronous load: ends in the Input phase of a later frame than the one that asked for it.
class AssetBundleRequestBase {
 public:
  bool isDone() const;
  // Empty when the asset was loaded; else why not (no such name, broken content, the bundle
  // was unloaded first).
  const std::string& error() const;
  // The loaded object (for templates, the template's root); none until done or on failure.
  Object* object() const;
  // For routines: `co_await request.Wait();`.
  WaitUntil Wait() const;

 protected:
  AssetBundleRequestBase() = default;
  explicit AssetBundleRequestBase(std::shared_ptr<detail::BundleLoad> load)
      : load_(std::move(load)) {}

  std::shared_ptr<detail::BundleLoad> load_;
};

template <class T>
class AssetBundleRequest : public AssetBundleRequestBase {
 public:
  AssetBundleRequest() = default;

  // The asset as a T: none until done, on failure, or once the bundle destroyed it. For a
  // component type, that component of the template's root.
  T* asset() const {
    Object* o = object();
    if constexpr (std::is_base_of_v<Component, T>) {
      auto* go = dynamic_cast<GameObject*>(o);
      return go != nullptr ? go->GetComponent<T>() : nullptr;
    } else {
      return dynamic_cast<T*>(o);
    }
  }

 private:
  friend class AssetBundle;
  explicit AssetBundleRequest(std::shared_ptr<detail::BundleLoad> load)
      : AssetBundleRequestBase(std::move(load)) {}
};

// ---------------------------------------------------------------------------------------------
// AssetBundle

class AssetBundle {
 public:
  // Opens a bundle from its bytes (which are copied); none with `error` set when they are not
  // a well-formed bundle. `name` stands for the bundle in messages.
  static std::unique_ptr<AssetBundle> LoadFromMemory(std::span<const std::uint8_t> bytes,
                                                     std::string& error,
                                                     std::string name = "bundle");

  ~AssetBundle();  // a bundle still loaded unloads as Unload(false)
  AssetBundle(const AssetBundle&) = delete;
  AssetBundle& operator=(const AssetBundle&) = delete;

  const std::string& name() const;
  bool isLoaded() const;

  // Whether the bundle holds a template, image or text of exactly this name.
  bool Contains(std::string_view assetName) const;
  std::vector<std::string> GetAllAssetNames() const;
  // The names of its scenes (what SceneManager::LoadSceneAsync takes).
  std::vector<std::string> GetAllScenePaths() const;

  // Starts loading the asset `assetName` as a T; see AssetBundleRequest. Loading the same asset
  // again yields the same object.
  template <class T>
  AssetBundleRequest<T> LoadAssetAsync(std::string_view assetName) {
    return AssetBundleRequest<T>(StartLoad(assetName, detail::BundleLoadAsFor<T>()));
  }

  // Closes the bundle: its scenes stop being loadable, loads still pending fail, and the assets
  // loaded from it are destroyed (true) or kept (false). A second call does nothing.
  void Unload(bool unloadAllLoadedObjects);

  // Destroys the assets that bundles unloaded with Unload(false) left with the current runtime.
  static void DestroyKeptAssets();

 private:
  explicit AssetBundle(std::shared_ptr<detail::BundleState> state);
  std::shared_ptr<detail::BundleLoad> StartLoad(std::string_view assetName,
                                                detail::BundleLoadAs as);

  std::shared_ptr<detail::BundleState> state_;
};

// ---------------------------------------------------------------------------------------------
// AssetBundleBuilder

// Packs entries into the format above. Build checks every entry first: names non-empty, without
// NUL, at most 1024 bytes and unique per kind; template and scene JSON of the right shape;
// images that decode.
class AssetBundleBuilder {
 public:
  AssetBundleBuilder& AddTemplate(std::string name, std::string json);
  AssetBundleBuilder& AddImage(std::string name, std::vector<std::uint8_t> bytes);
  AssetBundleBuilder& AddText(std::string name, std::string text);
  AssetBundleBuilder& AddScene(std::string name, std::string json);
  // Adds every file directly in `folder`, named by its file name without the suffix:
  // *.template.json (template), *.scene.json (scene), *.png / *.jpg / *.jpeg (image),
  // *.txt / other *.json (text). False with `error` set for a file it can't read or place.
  bool AddFolder(const std::string& folder, std::string& error);

  // The bundle's bytes; empty with `error` set (naming the entry) when an entry is refused.
  std::vector<std::uint8_t> Build(std::string& error) const;

 private:
  struct Entry {
    BundleEntryKind kind;
    std::string name;
    std::string data;
  };
  std::vector<Entry> entries_;
};

}  // namespace engine
