// Streaming assets of a phone: the files under the APK's assets/ folder, through the NDK's
// asset manager (the activity's getAssets(), handed to native code once at start). Compiled by
// the NDK build only (android/app, not built here): the desktop has no asset manager.
#pragma once

#ifdef __ANDROID__

#include <android/asset_manager.h>

#include "engine/net/asset_reader.h"

namespace engine {

class ApkAssetReader final : public AssetReader {
 public:
  explicit ApkAssetReader(AAssetManager* manager) : manager_(manager) {}

  std::optional<std::vector<std::uint8_t>> Read(std::string_view relative, std::size_t maxBytes,
                                                std::string& error) override;

 private:
  AAssetManager* manager_;  // owned by the Java side, alive as long as the activity
};

}  // namespace engine

#endif
