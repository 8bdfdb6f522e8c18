/*
 * Reads a file in binary mode, so no newline translation alters the bytes; an empty file gives an
 * empty vector, not nullopt.
 */
#include "engine/core/file_bytes.h"

#include <fstream>
#include <iterator>

namespace engine {

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
}

}  // namespace engine
