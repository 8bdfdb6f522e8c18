// Streaming assets: files shipped beside the content (Application::streamingAssetsPath(),
// content/streaming/ off Android) and read as they are, e.g. a button background picture.
//
// They are read through the asset reader (engine/net/asset_reader.h: files here, the APK's
// asset manager on a phone), not through WebRequest: web requests fetch http and https only,
// because their addresses come from settings and remote data. A file:// address is accepted only
// when it names a file inside the streaming-assets folder (after resolving "..", "." and
// symbolic links), so an address handed over by remote data can't reach the rest of the disk.
//
//   std::string error;
//   auto tex = StreamingAssets::LoadTexture("adbtn_bg.png", error);
//   std::optional<std::string> rel = StreamingAssets::FromFileUrl(url);  // none: not ours
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Texture2D;

struct StreamingAssets {
  // A file bigger than this is refused before it is read; pictures of more pixels than
  // maxImagePixels are refused before they are decoded (the web requests' limits).
  static constexpr std::size_t kMaxFileBytes = std::size_t{32} * 1024 * 1024;
  static constexpr std::int64_t kMaxImagePixels = std::int64_t{4096} * 4096;

  // The folder's path joined with `relative`, or none when `relative` is empty, absolute, or
  // leads out of the folder.
  static std::optional<std::string> PathFor(std::string_view relative);
  // "file://" + the absolute path of `relative` in the folder (percent-encoded where needed).
  static std::string FileUrl(std::string_view relative);
  // The path inside the folder that a "file://" address names (host empty or "localhost"), or
  // none for any other address and for files outside the folder.
  static std::optional<std::string> FromFileUrl(std::string_view url);

  // The file's bytes; none (with `error` set: "no such file", "too large", ...) on failure.
  static std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view relative,
                                                            std::string& error);
  // The file decoded into a texture; none (with `error` set) on failure.
  static std::unique_ptr<Texture2D> LoadTexture(std::string_view relative, std::string& error);
};

}  // namespace engine
