/*
 * Turns marked-up text into styled runs in three passes: Tokenize cuts the input into text and tag
 * tokens, Match marks the tags that have a partner, and ParseRichText walks the tokens with a
 * stack of styles. Tokens only hold views into the caller's string, so it must stay alive during
 * the parse, while the finished runs own their characters. StripRichText takes the same path, so
 * it drops exactly the tags that ParseRichText honours.
 */
#include "engine/ui/rich_text.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>

namespace engine {
namespace {

enum class Tag { Color, Bold, Italic, Size };

// The color and size fields carry a value only on opening tags of that kind. A tag starts
// unmatched and is printed literally unless Match finds its partner.
struct Token {
  enum class Kind { Text, Open, Close } kind = Kind::Text;
  Tag tag = Tag::Bold;
  std::string_view raw;  // the text itself, or the whole tag with its brackets
  Color color;
  int size = 0;
  bool matched = false;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Removes one pair of equal quotes. The size test keeps a lone quote from counting as both ends,
// and a mixed pair such as "red' is left as it is.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

// Takes the text between the brackets; nullopt means it is no tag and stays literal. Names are
// compared exactly, so an upper-case B or a stray space is refused.
std::optional<Token> ParseTag(std::string_view inner) {
  Token t;
  if (!inner.empty() && inner.front() == '/') {
    t.kind = Token::Kind::Close;
    const std::string_view name = inner.substr(1);
    if (name == "color") {
      t.tag = Tag::Color;
    } else if (name == "b") {
      t.tag = Tag::Bold;
    } else if (name == "i") {
      t.tag = Tag::Italic;
    } else if (name == "size") {
      t.tag = Tag::Size;
    } else {
      return std::nullopt;
    }
    return t;
  }
  t.kind = Token::Kind::Open;
  if (inner == "b") {
    t.tag = Tag::Bold;
    return t;
  }
  if (inner == "i") {
    t.tag = Tag::Italic;
    return t;
  }
  const std::size_t eq = inner.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  const std::string_view name = inner.substr(0, eq);
  const std::string_view value = Unquote(inner.substr(eq + 1));
  if (name == "color") {
    t.tag = Tag::Color;
    if (!ParseRichTextColor(value, t.color)) return std::nullopt;
    return t;
  }
  if (name == "size") {
    t.tag = Tag::Size;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), t.size);
    // from_chars stops at the first character it can't use, so "12px" gives 12 without an error;
    // comparing end with the end of the value rejects it. Empty or overflowing numbers fail
    // through ec, zero and negative sizes through the last test.
    if (ec != std::errc() || end != value.data() + value.size() || t.size <= 0) {
      return std::nullopt;
    }
    return t;
  }
  return std::nullopt;
}

std::vector<Token> Tokenize(std::string_view text) {
  std::vector<Token> out;
  std::size_t textStart = 0;
  auto flush = [&](std::size_t end) {
    // Nothing is pending between adjacent tags such as <b><i>, so no empty text token is made.
    if (end <= textStart) return;
    Token t;
    t.raw = text.substr(textStart, end - textStart);
    out.push_back(t);
  };
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      const std::size_t close = text.find('>', i + 1);
      if (close != std::string_view::npos) {
        if (std::optional<Token> tag = ParseTag(text.substr(i + 1, close - i - 1))) {
          flush(i);
          tag->raw = text.substr(i, close - i + 1);
          out.push_back(*tag);
          i = close + 1;
          textStart = i;
          continue;
        }
      }
    }
    // A '<' that starts no known tag stays in the pending text, and the scan moves on by one
    // character only. In a<<b> the first '<' yields "<b", which is refused, and the second still
    // opens bold after the text "a<".
    ++i;
  }
  flush(text.size());
  return out;
}

// Pairs opening and closing tags; nesting must close in reverse order.
void Match(std::vector<Token>& tokens) {
  // Indices of opening tags still waiting for a partner; a closing tag is compared with the
  // innermost one only. In <b><i>x</b></i> the </b> meets i and stays unmatched, </i> then pairs
  // with <i>, and <b> is left over, so the output is a plain "<b>" followed by an italic "x</b>".
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    Token& t = tokens[i];
    if (t.kind == Token::Kind::Open) {
      open.push_back(i);
    } else if (t.kind == Token::Kind::Close && !open.empty() && tokens[open.back()].tag == t.tag) {
      tokens[open.back()].matched = true;
      t.matched = true;
      open.pop_back();
    }
  }
}

}  // namespace

// Tries the names first, in lower case only, then the hex forms. The result is written only on
// success.
bool ParseRichTextColor(std::string_view value, Color& out) {
  static constexpr std::array<std::pair<std::string_view, std::uint32_t>, 22> kNames{{
      {"aqua", 0x00ffffff},      {"black", 0x000000ff},  {"blue", 0x0000ffff},
      {"brown", 0xa52a2aff},     {"cyan", 0x00ffffff},   {"darkblue", 0x0000a0ff},
      {"fuchsia", 0xff00ffff},   {"green", 0x008000ff},  {"grey", 0x808080ff},
      {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},   {"magenta", 0xff00ffff},
      {"maroon", 0x800000ff},    {"navy", 0x000080ff},   {"olive", 0x808000ff},
      {"orange", 0xffa500ff},    {"purple", 0x800080ff}, {"red", 0xff0000ff},
      {"silver", 0xc0c0c0ff},    {"teal", 0x008080ff},   {"white", 0xffffffff},
      {"yellow", 0xffff00ff},
  }};
  auto fromBytes = [&out](std::uint32_t rgba) {
    out = {static_cast<float>((rgba >> 24) & 0xff) / 255.0f,
           static_cast<float>((rgba >> 16) & 0xff) / 255.0f,
           static_cast<float>((rgba >> 8) & 0xff) / 255.0f,
           static_cast<float>(rgba & 0xff) / 255.0f};
  };
  for (const auto& [name, rgba] : kNames) {
    if (value == name) {
      fromBytes(rgba);
      return true;
    }
  }
  if (value.empty() || value.front() != '#') return false;
  const std::string_view hex = value.substr(1);
  std::array<int, 8> d{};
  for (std::size_t i = 0; i < hex.size(); ++i) {
    // The length test comes first so that a ninth digit is refused before it could be stored past
    // the end of d.
    if (i >= d.size() || (d[i] = HexDigit(hex[i])) < 0) return false;
  }
  std::uint32_t rgba = 0;
  if (hex.size() == 3 || hex.size() == 4) {  // one digit a channel: #f80 is #ff8800
    for (std::size_t i = 0; i < 4; ++i) {
      // A missing alpha digit counts as 15, which is opaque. Multiplying by 17 doubles the digit:
      // 8 becomes 136, or 0x88.
      const int v = i < hex.size() ? d[i] : 15;
      rgba = (rgba << 8) | static_cast<std::uint32_t>(v * 17);
    }
  } else if (hex.size() == 6 || hex.size() == 8) {
    for (std::size_t i = 0; i < 8; i += 2) {
      const int v = i < hex.size() ? d[i] * 16 + d[i + 1] : 255;
      rgba = (rgba << 8) | static_cast<std::uint32_t>(v);
    }
  } else {
    return false;
  }
  fromBytes(rgba);
  return true;
}

std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base) {
  std::vector<Token> tokens = Tokenize(text);
  Match(tokens);
  std::vector<TextRun> runs;
  // The bottom entry is the base style and the top one is the style in force.
  std::vector<TextStyle> styles{base};
  auto append = [&runs, &styles](std::string_view s) {
    if (s.empty()) return;
    // Text joins the last run when the style is unchanged, which is what keeps neighbours
    // different: a<b></b>c gives the single run "ac".
    if (runs.empty() || !(runs.back().style == styles.back())) {
      runs.push_back({std::string(), styles.back()});
    }
    runs.back().text += s;
  };
  for (const Token& t : tokens) {
    if (t.kind == Token::Kind::Text || !t.matched) {
      append(t.raw);
    } else if (t.kind == Token::Kind::Open) {
      // Starting from a copy of the current style lets nested tags add up, such as bold inside a
      // colour.
      TextStyle s = styles.back();
      switch (t.tag) {
        case Tag::Color:
          s.color = t.color;
          break;
        case Tag::Bold:
          s.bold = true;
          break;
        case Tag::Italic:
          s.italic = true;
          break;
        case Tag::Size:
          s.size = t.size;
          break;
      }
      styles.push_back(s);
    } else if (styles.size() > 1) {
      // Matched pairs are properly nested, so popping restores the style from before this tag's
      // own opening without checking its kind.
      styles.pop_back();
    }
  }
  return runs;
}

std::string StripRichText(std::string_view text) {
  std::string out;
  for (const TextRun& r : ParseRichText(text, TextStyle{}))
    out += r.text;
  return out;
}

}  // namespace engine
