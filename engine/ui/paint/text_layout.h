// Text layout: places the runs of a UI text inside its rectangle, in pixels. Lines break at
// newlines and wrap at the rectangle's width: after spaces, and between Chinese or Japanese
// characters (never before closing punctuation such as "，" or "。", nor after an opening
// bracket). A word wider than the line breaks where it must. Spaces at the end of a wrapped line
// hang outside it. Lines of mixed sizes share one baseline. The block is aligned inside the
// rectangle by the text's anchor; what does not fit overflows the rectangle instead of vanishing.
//
// The painter and the tests share it; glyph widths come from a callback, so it needs no font.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"

namespace engine {

struct TextMetrics {
  // How far a character moves the pen at a pixel size, in pixels.
  std::function<float(char32_t c, const TextStyle& style, float pixelSize)> advance;
  // Share of the pixel size above the baseline.
  float ascent = 0.8f;
};

struct TextLayoutOptions {
  float width = 0.0f;  // the rectangle, in pixels
  float height = 0.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1.0f;  // multiplies the step from one line to the next
  bool wrap = true;
  float pixelScale = 1.0f;  // pixels per unit of a run's size
  int baseSize = 14;        // the size of an empty line (units)
};

// A stretch of one run on one line.
struct LaidOutPiece {
  std::size_t run = 0;
  std::size_t begin = 0;  // bytes of the run's text
  std::size_t end = 0;
  Vec2 position{0.0f};  // top-left of the glyph box, pixels from the rectangle's top-left, y down
  float pixelSize = 0.0f;
  float width = 0.0f;
  int line = 0;
};

struct TextLayout {
  std::vector<LaidOutPiece> pieces;
  std::vector<float> lineWidths;  // without hanging spaces
  float height = 0.0f;            // of the whole block
};

TextLayout LayoutText(const std::vector<TextRun>& runs, const TextLayoutOptions& options,
                      const TextMetrics& metrics);

// Code points of UTF-8 text; a malformed sequence reads as U+FFFD.
std::vector<char32_t> DecodeUtf8(std::string_view text);

}  // namespace engine
