// JSON files as the engine reads them: comments allowed, errors as ContentError.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// Reads a JSON file (comments allowed). Throws ContentError naming the file; the message never
// quotes the file's text, which may hold values that must not reach a log.
nlohmann::json ReadJsonFile(const std::string& file);

// The same for text already in memory; `file` stands for the source in messages.
nlohmann::json ParseJsonText(const std::string& file, const std::string& text);

}  // namespace engine
