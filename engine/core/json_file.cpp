#include "engine/core/json_file.h"

#include <fstream>
#include <sstream>

#include "engine/core/content_error.h"

namespace engine {

using Json = nlohmann::json;

Json ReadJsonFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError(file + ": can't be opened");
  std::stringstream buffer;
  buffer << in.rdbuf();
  return ParseJsonText(file, buffer.str());
}

Json ParseJsonText(const std::string& file, const std::string& text) {
  try {
    return Json::parse(text, nullptr, true, /*ignore_comments=*/true);
  } catch (const Json::parse_error& e) {
    // The library's message carries the line and column.
    std::string what = e.what();
    const std::size_t pos = what.find("parse error");
    if (pos != std::string::npos) what = what.substr(pos);
    if (const std::size_t quote = what.find("; last read:"); quote != std::string::npos) {
      what.resize(quote);
    }
    throw ContentError(file + ": " + what);
  }
}

}  // namespace engine
