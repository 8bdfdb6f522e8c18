/*
 * Sets the base address when the service wakes and runs the download of scene bundles.
 * LoadSceneBundle starts the routine that LoadScene builds; after a successful download the bundle
 * passes to a runtime service, then the callback runs.
 */
#include "framework/registries/asset_bundle_mgr.h"

#include <cstdlib>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/type_registry.h"

namespace {

// The bundles opened for their scenes stay open as long as the engine runs, whichever scene
// the service object lives in: closing one would make its scenes unloadable again.
class OpenSceneBundles : public engine::RuntimeService {
 public:
  explicit OpenSceneBundles(engine::Runtime&) {}
  void Keep(std::unique_ptr<engine::AssetBundle> bundle) { bundles_.push_back(std::move(bundle)); }

 private:
  std::vector<std::unique_ptr<engine::AssetBundle>> bundles_;
};

// Both parameters are taken by value because the coroutine outlives the call: references could
// dangle once it suspends at the download.
engine::Routine SceneBundleRoutine(std::string address, std::function<void()> fun) {
  engine::WebRequest request = engine::WebRequest::GetAssetBundle(std::move(address));
  co_await request.Send().Wait();
  if (!request.succeeded()) {
    engine::Log::Warning("下载失败" + request.error());
    co_return;
  }
  // The bundle is stored before the callback runs, so `fun` can already load its scenes.
  engine::Runtime::Current().Service<OpenSceneBundles>().Keep(request.TakeAssetBundle());
  if (fun) fun();
}

}  // namespace

void AssetBundleMgr::OnInstanceAwake() {
  const char* env = std::getenv(kUrlVariable);
  if (env != nullptr && *env != '\0') {
    url = env;
    // The test above rules out an empty string, so back() has a character to read. "base" becomes
    // "base/", and bundle "cells" then gives "base/cells".
    if (url.back() != '/') url += '/';
  }
}

void AssetBundleMgr::LoadSceneBundle(const std::string& bundleName, int sceneId,
                                     std::function<void()> fun) {
  StartCoroutine(LoadScene(bundleName, sceneId, std::move(fun)));
}

engine::Routine AssetBundleMgr::LoadScene(const std::string& bundleName, int /*sceneId*/,
                                          std::function<void()> fun) const {
  // The address is joined now, so a later change of `url` does not affect this routine.
  return SceneBundleRoutine(url + bundleName, std::move(fun));
}

void AssetBundleMgr::LogDownloadFailed(const engine::WebRequest& request) {
  engine::Log::Warning("下载失败" + request.error());
}

// --- fields ---

void AssetBundleMgr::Describe(engine::FieldBuilder<AssetBundleMgr>& f) {
  f("url", &AssetBundleMgr::url);
}
