/*
 * Loads one packaged asset whole into memory: the name is checked, the asset opened, its length
 * held against the caller's limit, and only then is a buffer of that length filled. A failure puts
 * a short reason in error and answers nullopt, so partial content does not reach the caller.
 */
#include "engine/android/apk_asset_reader.h"

#ifdef __ANDROID__

#include <memory>

namespace engine {

std::optional<std::vector<std::uint8_t>> ApkAssetReader::Read(std::string_view relative,
                                                              std::size_t maxBytes,
                                                              std::string& error) {
  // The asset manager takes any name inside assets/; ".." and absolute names are refused here
  // as the file reader refuses them.
  const std::string name(relative);
  if (name.empty() || name.front() == '/' || name == ".." || name.starts_with("../") ||
      name.find("/../") != std::string::npos || name.ends_with("/..")) {
    error = "not a file of the streaming-assets folder";
    return std::nullopt;
  }
  std::unique_ptr<AAsset, void (*)(AAsset*)> asset(
      AAssetManager_open(manager_, name.c_str(), AASSET_MODE_BUFFER), &AAsset_close);
  if (!asset) {
    error = "no such file";
    return std::nullopt;
  }
  const off64_t size = AAsset_getLength64(asset.get());
  if (size < 0 || static_cast<std::uint64_t>(size) > maxBytes) {
    error = "too large (" + std::to_string(size) + " bytes)";
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::size_t got = 0;
  // AAsset_read may give fewer bytes than asked, so reading goes on at offset got. An empty asset
  // skips the loop and yields an empty vector, not a failure.
  while (got < bytes.size()) {
    const int n = AAsset_read(asset.get(), bytes.data() + got, bytes.size() - got);
    if (n <= 0) {
      error = "unreadable";
      return std::nullopt;
    }
    got += static_cast<std::size_t>(n);
  }
  return bytes;
}

}  // namespace engine

#endif
