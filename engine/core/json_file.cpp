#include "engine/core/json_file.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/content_error.h"

namespace engine {

using Json = nlohmann::json;

namespace {

// Finds where the parser gave up (a byte offset), for errors whose message has no place.
struct FailurePlace {
  std::size_t offset = 0;
  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(Json::number_integer_t) { return true; }
  bool number_unsigned(Json::number_unsigned_t) { return true; }
  bool number_float(Json::number_float_t, const Json::string_t&) { return true; }
  bool string(Json::string_t&) { return true; }
  bool binary(Json::binary_t&) { return true; }
  bool start_object(std::size_t) { return true; }
  bool key(Json::string_t&) { return true; }
  bool end_object() { return true; }
  bool start_array(std::size_t) { return true; }
  bool end_array() { return true; }
  bool parse_error(std::size_t position, const std::string&, const Json::exception&) {
    offset = position;
    return false;
  }
};

std::string LineAndColumn(const std::string& text, std::size_t offset) {
  offset = std::min(offset, text.size());
  std::size_t line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart);
}

}  // namespace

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
  } catch (const Json::exception& e) {
    // Any other parser error (a number no double holds, such as 1e999) is broken content too.
    // Its message quotes the file's text and has no place, so the place is found again.
    FailurePlace place;
    Json::sax_parse(text, &place, nlohmann::detail::input_format_t::json, true,
                    /*ignore_comments=*/true);
    const bool overflow = dynamic_cast<const Json::out_of_range*>(&e) != nullptr;
    throw ContentError(file + ": " + (overflow ? "a number out of range" : "unreadable JSON") +
                       " at " + LineAndColumn(text, place.offset));
  }
}

}  // namespace engine
