// Text: a graphic that shows a line or block of text in a named font, with rich-text colour,
// bold, italic and size tags split into runs for the renderer.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text final : public Graphic {
 public:
  static void Describe(FieldBuilder<Text>& f);  // fields as scene files name them
  std::string text;
  Ref<Font> font;  // none for the renderer's default face
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool supportRichText = true;
  float lineSpacing = 1.0f;

  // The style of text outside every tag: this text's colour, size and font style.
  TextStyle baseStyle() const;
  // The text in runs of one style; without rich text, one run of the whole text. A colour tag's
  // colour replaces the text's colour; the renderer multiplies runs by renderMultiplier().
  std::vector<TextRun> runs() const;
  // The text as it reads on screen, without tags.
  std::string plainText() const;
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::TextAnchor> {
  using A = engine::TextAnchor;
  static constexpr std::array<std::pair<std::string_view, A>, 9> values{
      {{"UpperLeft", A::UpperLeft},
       {"UpperCenter", A::UpperCenter},
       {"UpperRight", A::UpperRight},
       {"MiddleLeft", A::MiddleLeft},
       {"MiddleCenter", A::MiddleCenter},
       {"MiddleRight", A::MiddleRight},
       {"LowerLeft", A::LowerLeft},
       {"LowerCenter", A::LowerCenter},
       {"LowerRight", A::LowerRight}}};
};

template <>
struct engine::EnumNames<engine::FontStyle> {
  using S = engine::FontStyle;
  static constexpr std::array<std::pair<std::string_view, S>, 4> values{
      {{"Normal", S::Normal},
       {"Bold", S::Bold},
       {"Italic", S::Italic},
       {"BoldAndItalic", S::BoldAndItalic}}};
};
