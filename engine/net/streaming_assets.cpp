/*
 * Turns relative names and file URLs into paths confined to the streaming-assets folder, and reads
 * bytes and images through a replaceable process-wide reader. Both PathFor and FromFileUrl resolve
 * the folder and the candidate path first, then compare them, so ".." and symbolic links are
 * followed before the check. ReadBytes asks the current reader, and the file reader created by
 * default goes back through PathFor. LoadTexture decodes what ReadBytes returns. The reader slot
 * is the only state kept here, guarded by its own mutex.
 */
#include "engine/net/streaming_assets.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>

#include "engine/assets/texture.h"
#include "engine/core/application.h"
#include "engine/net/asset_reader.h"
#include "engine/net/web_request.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The folder, resolved; none while no folder is set.
std::optional<fs::path> Folder() {
  const std::string& folder = Application::streamingAssetsPath();
  if (folder.empty()) return std::nullopt;
  std::error_code ec;
  // Symbolic links must be resolved here as they are in Inside, or a linked folder would not match
  // the resolved paths of its own files. The weak form also accepts a path whose last parts do not
  // exist yet.
  fs::path resolved = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  if (ec) return std::nullopt;
  return resolved;
}

// `path` resolved, when it lies inside `folder` (the folder itself does not count).
std::optional<fs::path> Inside(const fs::path& folder, const fs::path& path) {
  std::error_code ec;
  const fs::path resolved = fs::weakly_canonical(path, ec);
  if (ec) return std::nullopt;
  const fs::path rel = resolved.lexically_relative(folder);
  // The comparison goes by path component, not by characters: for folder /data/assets,
  // /data/assets2/x gives ../assets2/x and is refused, though it shares the text prefix. An empty
  // result means the paths have no relation, such as different roots.
  if (rel.empty() || rel == "." || *rel.begin() == "..") return std::nullopt;
  return resolved;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%20" -> " "; none for a broken escape or an escaped NUL.
std::optional<std::string> PercentDecode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // Both digits must be present: "%2" at the end has i + 2 equal to the size and is refused.
    if (i + 2 >= s.size()) return std::nullopt;
    const int hi = HexDigit(s[i + 1]);
    const int lo = HexDigit(s[i + 2]);
    if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return std::nullopt;
    // For "%41" this is 4 * 16 + 1 = 65, the letter A.
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

std::string PercentEncode(std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : s) {
    // Bytes above 127 may be negative as char, which std::isalnum does not accept and which would
    // index kHex out of range. The UTF-8 bytes C3 A9 become "%C3%A9".
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) != 0 || ch == '/' || ch == '-' || ch == '_' || ch == '.' || ch == '~') {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> StreamingAssets::PathFor(std::string_view relative) {
  if (relative.empty()) return std::nullopt;
  const fs::path rel(relative);
  // Joining with operator/ would drop the folder if the right side were absolute, so such paths
  // are refused before the join.
  if (rel.is_absolute() || rel.has_root_name()) return std::nullopt;
  const std::optional<fs::path> folder = Folder();
  if (!folder) return std::nullopt;
  const std::optional<fs::path> inside = Inside(*folder, *folder / rel);
  if (!inside) return std::nullopt;
  return inside->string();
}

// Does no inside check; that happens in FromFileUrl when the URL is turned back into a relative
// path.
std::string StreamingAssets::FileUrl(std::string_view relative) {
  const std::optional<fs::path> folder = Folder();
  const fs::path path = folder ? *folder / fs::path(relative) : fs::path(relative);
  return "file://" + PercentEncode(path.generic_string());
}

std::optional<std::string> StreamingAssets::FromFileUrl(std::string_view url) {
  constexpr std::string_view kScheme = "file://";
  if (url.size() < kScheme.size()) return std::nullopt;
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return std::nullopt;
  }
  std::string_view rest = url.substr(kScheme.size());
  // Only the host is removed, so the slash that starts the path stays: "localhost/a" becomes "/a".
  if (rest.starts_with("localhost/")) rest.remove_prefix(std::string_view("localhost").size());
  if (!rest.starts_with('/')) return std::nullopt;  // another host, or no path
  // Tested before decoding, so a file name holding ? or # still works in its escaped form, as
  // PercentEncode writes it.
  if (rest.find_first_of("?#") != std::string_view::npos) return std::nullopt;
  const std::optional<std::string> decoded = PercentDecode(rest);
  const std::optional<fs::path> folder = Folder();
  if (!decoded || !folder) return std::nullopt;
  // Checks the decoded text, so an escaped ".." is resolved like a plain one.
  const std::optional<fs::path> inside = Inside(*folder, fs::path(*decoded));
  if (!inside) return std::nullopt;
  return inside->lexically_relative(*folder).generic_string();
}

std::optional<std::vector<std::uint8_t>> FileAssetReader::Read(std::string_view relative,
                                                               std::size_t maxBytes,
                                                               std::string& error) {
  const std::optional<std::string> path = StreamingAssets::PathFor(relative);
  if (!path) {
    error = "not a file of the streaming-assets folder";
    return std::nullopt;
  }
  std::error_code ec;
  // Also false for a directory or when the status cannot be read, so those report the same error.
  if (!fs::is_regular_file(*path, ec)) {
    error = "no such file";
    return std::nullopt;
  }
  const std::uintmax_t size = fs::file_size(*path, ec);
  if (ec) {
    error = "unreadable";
    return std::nullopt;
  }
  // Checked before reading, so an oversized file is never loaded into memory; exactly maxBytes is
  // accepted.
  if (size > maxBytes) {
    error = "too large (" + std::to_string(size) + " bytes)";
    return std::nullopt;
  }
  std::ifstream in(*path, std::ios::binary);
  if (!in) {
    error = "unreadable";
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "unreadable";
    return std::nullopt;
  }
  return bytes;
}

namespace {

struct ReaderSlot {
  std::mutex mutex;
  std::shared_ptr<AssetReader> reader;
};

// The static is built on first use, so a call from another file's static initializer finds it
// ready.
ReaderSlot& Readers() {
  static ReaderSlot slot;
  return slot;
}

}  // namespace

// Passing null restores file reading, since the next GetAssetReader creates a FileAssetReader.
void SetAssetReader(std::shared_ptr<AssetReader> reader) {
  std::lock_guard lock(Readers().mutex);
  Readers().reader = std::move(reader);
}

// The returned shared_ptr keeps the reader alive for the caller even if SetAssetReader replaces it
// meanwhile. The lock ends on return, so Read runs outside it and may be entered by several
// threads at once.
std::shared_ptr<AssetReader> GetAssetReader() {
  std::lock_guard lock(Readers().mutex);
  if (!Readers().reader) Readers().reader = std::make_shared<FileAssetReader>();
  return Readers().reader;
}

std::optional<std::vector<std::uint8_t>> StreamingAssets::ReadBytes(std::string_view relative,
                                                                    std::string& error) {
  return GetAssetReader()->Read(relative, kMaxFileBytes, error);
}

std::unique_ptr<Texture2D> StreamingAssets::LoadTexture(std::string_view relative,
                                                        std::string& error) {
  const std::optional<std::vector<std::uint8_t>> bytes = ReadBytes(relative, error);
  // The error text is already set by the reader and passes through unchanged.
  if (!bytes) return nullptr;
  std::string why;
  std::unique_ptr<Texture2D> tex = detail::DecodeImageCapped(*bytes, kMaxImagePixels, why);
  if (!tex) error = "image could not be decoded: " + why;
  return tex;
}

}  // namespace engine
