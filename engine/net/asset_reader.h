// How streaming assets are read: one interface, files of the streaming-assets folder on the
// desktop (FileAssetReader), the APK's asset manager on a phone (engine/android/
// apk_asset_reader.h, built by the NDK only). StreamingAssets reads through the current reader.
//
//   engine::SetAssetReader(std::make_shared<engine::ApkAssetReader>(manager));
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetReader {
 public:
  virtual ~AssetReader() = default;
  // The bytes of `relative` (a '/'-separated path inside the assets, checked by the reader), at
  // most `maxBytes` of them; none with `error` set ("no such file", "too large ...").
  virtual std::optional<std::vector<std::uint8_t>> Read(std::string_view relative,
                                                        std::size_t maxBytes,
                                                        std::string& error) = 0;
};

// Files under Application::streamingAssetsPath(); a path that leads out of it (through "..",
// or a symbolic link) is refused.
class FileAssetReader final : public AssetReader {
 public:
  std::optional<std::vector<std::uint8_t>> Read(std::string_view relative, std::size_t maxBytes,
                                                std::string& error) override;
};

// Process-wide; none (the default) reads files. Thread-safe.
void SetAssetReader(std::shared_ptr<AssetReader> reader);
std::shared_ptr<AssetReader> GetAssetReader();

}  // namespace engine
