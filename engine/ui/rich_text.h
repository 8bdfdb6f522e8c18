// Rich text: texts with <color=#rrggbbaa>…</color>, <b>…</b>, <i>…</i> and <size=N>…</size>
// tags, split into runs of one style for the renderer. Colours are "#rgb", "#rgba", "#rrggbb",
// "#rrggbbaa" or a common name ("red", "lime" …). A tag that is not understood, or that has no
// partner (an opening tag never closed, a closing tag out of order), is shown as plain text, so
// a typo shows up on screen instead of swallowing the rest of the line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct TextStyle {
  Color color;
  bool bold = false;
  bool italic = false;
  int size = 0;
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct TextRun {
  std::string text;
  TextStyle style;
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Runs in reading order; neighbours always differ in style and none is empty.
std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base);
// The text without its tags, as it reads on screen.
std::string StripRichText(std::string_view text);
// A colour tag's value; false when it names no colour.
bool ParseRichTextColor(std::string_view value, Color& out);

}  // namespace engine
