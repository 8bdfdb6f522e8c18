// AssetBundleMgr: downloads asset bundles from the bundle server and hands back one asset of a
// bundle, or opens a bundle of scenes and keeps it open. A scene singleton; its routines run on
// its own object and stop when that object is destroyed.
//
//   AssetBundleMgr::Instance()->LoadAssetsBundle<GameObject>("cells", "Cell",
//       [](GameObject* copy) { ... });   // a fresh copy of the template "Cell", or none
//
// Address of a bundle: `url` followed directly by the bundle name, so `url` ends with a slash.
// `url` is a setting: the field (scenes may set it), unless the environment variable
// BURROW_BUNDLE_URL names another base address when the service wakes (a missing final slash
// is added there).
//
// Failures go to the engine log only: a failed download writes "下载失败" followed by the
// error text and runs no callback; an asset the bundle does not hold reaches the callback as
// none. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/net/asset_bundle.h"
#include "engine/net/web_request.h"
#include "framework/core/mono_sigleton.h"

class AssetBundleMgr : public MonoSigleton<AssetBundleMgr> {
 public:
  static void Describe(engine::FieldBuilder<AssetBundleMgr>& f);  // fields as scene files name them
  static constexpr const char* kTypeName = "AssetBundleMgr";
  static constexpr const char* kDefaultUrl = "http://127.0.0.1:8642/group2/test1/";
  static constexpr const char* kUrlVariable = "BURROW_BUNDLE_URL";

  std::string url = kDefaultUrl;

  // Starts LoadBundle<T> on this object.
  template <class T>
  void LoadAssetsBundle(const std::string& bundleName, const std::string& assetsName,
                        std::function<void(T*)> fun) {
    StartCoroutine(LoadBundle<T>(bundleName, assetsName, std::move(fun)));
  }

  // The bundle routine, not started: download `bundleName`, load the asset `assetsName` as a
  // T, run `fun` with it (a template is copied into the scene first and the copy is handed
  // over), then unload the bundle keeping what was taken from it. The address is read now.
  template <class T>
  engine::Routine LoadBundle(const std::string& bundleName, const std::string& assetsName,
                             std::function<void(T*)> fun) const {
    return BundleRoutine<T>(url + bundleName, assetsName, std::move(fun));
  }

  // Starts LoadScene on this object.
  void LoadSceneBundle(const std::string& bundleName, int sceneId, std::function<void()> fun);
  // The scene-bundle routine, not started: download `bundleName` and keep it open for the rest
  // of the run, so its scenes load by name; then run `fun`. After a failed download it stops at
  // the log line. `sceneId` is not used: callers load the scene they want themselves.
  engine::Routine LoadScene(const std::string& bundleName, int sceneId,
                            std::function<void()> fun) const;

 protected:
  void OnInstanceAwake() override;

 private:
  static void LogDownloadFailed(const engine::WebRequest& request);

  template <class T>
  static engine::Routine BundleRoutine(std::string address, std::string assetsName,
                                       std::function<void(T*)> fun);
};

template <class T>
engine::Routine AssetBundleMgr::BundleRoutine(std::string address, std::string assetsName,
                                              std::function<void(T*)> fun) {
  engine::WebRequest request = engine::WebRequest::GetAssetBundle(std::move(address));
  // NOLINTNEXTLINE(bugprone-use-after-move): the check takes the coroutine frame for a use.
  co_await request.Send().Wait();
  if (!request.succeeded()) {
    LogDownloadFailed(request);
    co_return;
  }
  // Owned here: should `fun` throw, the bundle still closes (keeping what was taken).
  std::unique_ptr<engine::AssetBundle> bundle = request.TakeAssetBundle();
  engine::AssetBundleRequest<T> load = bundle->template LoadAssetAsync<T>(assetsName);
  co_await load.Wait();

  T* result = nullptr;
  if (auto* tpl = dynamic_cast<engine::GameObject*>(load.object())) {
    engine::GameObject* copy = engine::Instantiate(tpl);
    if constexpr (std::is_same_v<T, engine::GameObject>) {
      result = copy;
    } else if constexpr (std::is_base_of_v<engine::Component, T>) {
      result = copy->GetComponent<T>();
    }
  } else {
    result = load.asset();
  }
  if (fun) fun(result);
  bundle->Unload(false);
}
