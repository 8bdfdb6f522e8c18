// Writing a picture read back from the renderer as a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// `rgba`: width x height pixels, rows from the top. False with `error` set when the file can't
// be written (a missing folder, no space) or the pixels don't match the size.
bool WritePng(const std::string& file, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error);

}  // namespace engine
