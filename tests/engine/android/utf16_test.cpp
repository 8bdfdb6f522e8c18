// Text between UTF-8 and UTF-16 as the JNI host converts it: the basic plane, surrogate pairs,
// NUL kept as one unit, and malformed input of either side as U+FFFD.
#include "engine/android/utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf16Test, WellFormedTextRoundTrips) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"", u""},
      {"dig", u"dig"},
      {"存档完成", u"存档完成"},
      {"😀", u"\xD83D\xDE00"},
      {"𠜎x",
       u"\xD841\xDF0E"
       u"x"},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},  // not C0 80
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(engine::Utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
  }
}

TEST(Utf16Test, MalformedInputBecomesReplacementCharacters) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case fromUtf8[] = {
      {"a\x80"
       "b",
       u"a\xFFFD"
       u"b"},                                   // a stray continuation byte
      {"\xC0\xAF", u"\xFFFD\xFFFD"},            // an overlong '/'
      {"\xE4\xB8", u"\xFFFD\xFFFD"},            // cut short
      {"\xED\xA0\xBD", u"\xFFFD\xFFFD\xFFFD"},  // a surrogate written as UTF-8 (modified UTF-8)
      {"\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},  // beyond U+10FFFF
      {"\xFF", u"\xFFFD"},
  };
  for (const Case& c : fromUtf8)
    EXPECT_EQ(engine::Utf8ToUtf16(c.utf8), c.utf16);
  EXPECT_EQ(engine::Utf16ToUtf8(u"\xD83D"
                                u"x"),
            "\xEF\xBF\xBDx");                                 // a lone high surrogate
  EXPECT_EQ(engine::Utf16ToUtf8(u"\xDE00"), "\xEF\xBF\xBD");  // a lone low surrogate
}

}  // namespace
