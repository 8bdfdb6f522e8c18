// Text between the game (UTF-8) and Java (UTF-16). The JNI host converts through these instead
// of JNI's "UTF" functions, whose modified UTF-8 writes U+0000 as two bytes and a character
// outside the basic plane as two three-byte surrogates. Malformed input (a stray continuation
// byte, an overlong form, a lone surrogate) becomes U+FFFD; nothing is dropped silently.
#pragma once

#include <string>
#include <string_view>

namespace engine {

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace engine
