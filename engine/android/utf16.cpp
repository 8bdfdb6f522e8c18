/*
 * Converts text between UTF-8 and UTF-16 one code point at a time, keeping no state between calls.
 * Malformed input never stops a conversion: a bad byte or lone surrogate becomes U+FFFD and the
 * loop goes on, so callers get no error and only well-formed text survives a round trip. The
 * decoder moves the caller's index by at least one byte, which guarantees that the loop ends.
 */
#include "engine/android/utf16.h"

#include <cstdint>

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char c) {
  return (c & 0xC0U) == 0x80U;
}

// Decodes one character at `i` and moves past it (one byte for a malformed one).
char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  if (lead < 0x80U) {
    ++i;
    return lead;
  }
  int extra = 0;
  char32_t cp = 0;
  // Smallest code point that needs this sequence length; anything lower is an overlong form.
  char32_t least = 0;
  if ((lead & 0xE0U) == 0xC0U) {
    extra = 1, cp = lead & 0x1FU, least = 0x80;
  } else if ((lead & 0xF0U) == 0xE0U) {
    extra = 2, cp = lead & 0x0FU, least = 0x800;
  } else if ((lead & 0xF8U) == 0xF0U) {
    extra = 3, cp = lead & 0x07U, least = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  // The last byte needed is at i + extra, so this keeps the loop below in bounds.
  if (i + static_cast<std::size_t>(extra) >= s.size()) {  // cut short
    ++i;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if (!IsContinuation(c)) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6U) | (c & 0x3FU);
  }
  // Rejects overlong forms (C0 80 decodes to 0, below 0x80), values past Unicode's end and encoded
  // surrogates.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0U | (cp >> 6U));
    out += static_cast<char>(0x80U | (cp & 0x3FU));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0U | (cp >> 12U));
    out += static_cast<char>(0x80U | ((cp >> 6U) & 0x3FU));
    out += static_cast<char>(0x80U | (cp & 0x3FU));
  } else {
    out += static_cast<char>(0xF0U | (cp >> 18U));
    out += static_cast<char>(0x80U | ((cp >> 12U) & 0x3FU));
    out += static_cast<char>(0x80U | ((cp >> 6U) & 0x3FU));
    out += static_cast<char>(0x80U | (cp & 0x3FU));
  }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough for any input: four bytes give two units, shorter sequences or a bad byte give one.
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = DecodeUtf8(utf8, i);
    if (cp >= 0x10000) {
      // U+1F600 leaves v = 0xF600, giving the pair D83D DE00.
      const char32_t v = cp - 0x10000;
      out += static_cast<char16_t>(0xD800U + (v >> 10U));
      out += static_cast<char16_t>(0xDC00U + (v & 0x3FFU));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t u = utf16[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      const char32_t high = u - 0xD800U;
      const char32_t low = utf16[i + 1] - 0xDC00U;
      AppendUtf8(out, 0x10000U + ((high << 10U) | low));
      // The low surrogate is already used; without this step it would also be written as U+FFFD.
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      AppendUtf8(out, kReplacement);  // a lone surrogate
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

}  // namespace engine
