#include "engine/ui/text.h"

namespace engine {

TextStyle Text::baseStyle() const {
  TextStyle s;
  s.color = color;
  s.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
  s.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
  s.size = fontSize;
  return s;
}

std::vector<TextRun> Text::runs() const {
  if (!supportRichText) {
    if (text.empty()) return {};
    return {TextRun{text, baseStyle()}};
  }
  return ParseRichText(text, baseStyle());
}

std::string Text::plainText() const {
  return supportRichText ? StripRichText(text) : text;
}

}  // namespace engine
