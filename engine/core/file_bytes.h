// Reading a whole file into memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The file's bytes, or none when it can't be opened.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& file);

}  // namespace engine
