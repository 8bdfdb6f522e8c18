/*
 * Checks that the pixel buffer fits its stated size, encodes it to a temporary file, then renames
 * that into place, reporting failure through the return value and `error`.
 */
#include "engine/render/gl/screenshot.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace engine {

bool WritePng(const std::string& file, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error) {
  // Widened before multiplying, so the product isn't computed in int; 2 x 2 pixels need exactly 16
  // bytes.
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    error = "the picture has no pixels of its size " + std::to_string(width) + " x " +
            std::to_string(height);
    return false;
  }
  // Written beside the target and renamed over it, so a failed write never leaves half a file.
  const std::string partial = file + ".partial";
  if (stbi_write_png(partial.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
    error = "can't write " + file + ": " + std::strerror(errno);
    std::remove(partial.c_str());
    return false;
  }
  std::error_code ec;
  // The error_code overload reports failure in `ec` instead of throwing.
  std::filesystem::rename(partial, file, ec);
  if (ec) {
    error = "can't write " + file + ": " + ec.message();
    std::remove(partial.c_str());
    return false;
  }
  return true;
}

}  // namespace engine
