/*
 * Turns the string and style fields into styled runs for drawing and into tag-free text;
 * supportRichText decides whether tags are parsed or kept as literal characters.
 */
#include "engine/ui/text.h"

#include "engine/core/type_registry.h"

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
    // An empty string gives no runs here, rather than one run with nothing in it.
    if (text.empty()) return {};
    return {TextRun{text, baseStyle()}};
  }
  return ParseRichText(text, baseStyle());
}

std::string Text::plainText() const {
  return supportRichText ? StripRichText(text) : text;
}

// --- fields ---

void Text::Describe(FieldBuilder<Text>& f) {
  f("text", &Text::text);
  f("font", &Text::font);
  f("fontSize", &Text::fontSize);
  f("fontStyle", &Text::fontStyle);
  f("alignment", &Text::alignment);
  f("supportRichText", &Text::supportRichText);
  f("lineSpacing", &Text::lineSpacing);
}

}  // namespace engine
