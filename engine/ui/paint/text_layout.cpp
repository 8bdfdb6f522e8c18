/*
 * Turns styled runs of UTF-8 text into placed pieces in three passes: the runs are decoded to one
 * flat list of glyphs with advances, the list is cut into lines, then the lines are measured and
 * placed by the anchor. Each glyph keeps its run and byte range, so a finished piece is a slice of
 * its run's text that can be drawn without copying. Sizes are pixels once the scale is applied,
 * and widths come only from the metrics callback. Nothing is kept between calls.
 */
#include "engine/ui/paint/text_layout.h"

#include <algorithm>
#include <string_view>

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Byte offsets, end exclusive. The end is past the beginning even for malformed input, so a loop
// that jumps to it makes progress.
struct Decoded {
  char32_t cp = 0;
  std::size_t begin = 0;
  std::size_t end = 0;
};

// One code point from text at i; malformed sequences take one byte and read as U+FFFD.
Decoded DecodeAt(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) return {b0, i, i + 1};
  int extra = 0;
  char32_t cp = 0;
  // The smallest value that needs this many bytes; a longer form of a smaller value, such as C0 80
  // for 0, is refused below.
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
    min = 0x10000;
  } else {
    return {kReplacement, i, i + 1};
  }
  if (i + static_cast<std::size_t>(extra) >= text.size()) return {kReplacement, i, i + 1};
  for (int k = 1; k <= extra; ++k) {
    const unsigned char b = byte(i + static_cast<std::size_t>(k));
    if ((b & 0xC0) != 0x80) return {kReplacement, i, i + 1};
    // Six bits per continuation byte: E4 B8 AD goes 0x4, 0x138, 0x4E2D.
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return {kReplacement, i, i + 1};
  }
  return {cp, i, i + 1 + static_cast<std::size_t>(extra)};
}

bool IsSpace(char32_t c) {
  return c == U' ' || c == U'\t' || c == 0x3000;
}

bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) || c >= 0x20000;
}

// Closing punctuation never starts a line; opening brackets never end one.
bool NoLineStart(char32_t c) {
  static constexpr std::u32string_view kSet = U"，。！？、；：）》」』】〕〉’”…·%,.!?;:)]}";
  return kSet.find(c) != std::u32string_view::npos;
}

bool NoLineEnd(char32_t c) {
  static constexpr std::u32string_view kSet = U"（《「『【〔〈‘“([{";
  return kSet.find(c) != std::u32string_view::npos;
}

struct Glyph {
  std::size_t run = 0;
  std::size_t begin = 0;
  std::size_t end = 0;
  char32_t cp = 0;
  float pixelSize = 0.0f;
  float advance = 0.0f;
  bool newline = false;
};

// Needs i of at least 1. The order of the tests matters: a space before closing punctuation still
// allows a break, because it is checked first.
bool CanBreakBefore(const std::vector<Glyph>& g, std::size_t i) {
  const char32_t prev = g[i - 1].cp;
  const char32_t cur = g[i].cp;
  if (IsSpace(cur)) return false;  // spaces hang at the end of the line
  if (IsSpace(prev)) return true;
  if (NoLineStart(cur) || NoLineEnd(prev)) return false;
  return IsCjk(cur) || IsCjk(prev);
}

// newlineSize is the size of the newline that ended the line and gives an empty line its height;
// it stays 0 for a wrapped or last line.
struct Line {
  std::size_t begin = 0;
  std::size_t end = 0;  // glyphs, end exclusive
  float newlineSize = 0.0f;
};

}  // namespace

std::vector<char32_t> DecodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const Decoded d = DecodeAt(text, i);
    out.push_back(d.cp);
    i = d.end;
  }
  return out;
}

TextLayout LayoutText(const std::vector<TextRun>& runs, const TextLayoutOptions& options,
                      const TextMetrics& metrics) {
  const float scale = options.pixelScale;
  std::vector<Glyph> glyphs;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const std::string_view text = runs[r].text;
    const float px = static_cast<float>(runs[r].style.size) * scale;
    for (std::size_t i = 0; i < text.size();) {
      const Decoded d = DecodeAt(text, i);
      i = d.end;
      // Dropping it makes CR LF a single newline.
      if (d.cp == U'\r') continue;
      Glyph g{r, d.begin, d.end, d.cp, px, 0.0f, d.cp == U'\n'};
      // Control characters stay in the list with no width; a tab still offers a break.
      if (!g.newline && d.cp >= 0x20 && metrics.advance) {
        g.advance = metrics.advance(d.cp, runs[r].style, px);
      }
      glyphs.push_back(g);
    }
  }

  // Break into lines.
  std::vector<Line> lines;
  const float width = options.width;
  std::size_t start = 0;
  float pen = 0.0f;
  std::size_t lastBreak = 0;  // 0: none on this line (a break before glyph 0 is never useful)
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const Glyph& g = glyphs[i];
    if (g.newline) {
      lines.push_back({start, i, g.pixelSize});
      start = i + 1;
      pen = 0.0f;
      lastBreak = 0;
      continue;
    }
    if (i > start && CanBreakBefore(glyphs, i)) lastBreak = i;
    // Spaces never trigger a wrap, and the first glyph of a line is always accepted, so even a
    // width of 0 ends with one glyph per line.
    if (options.wrap && i > start && !IsSpace(g.cp) && pen + g.advance > width) {
      // With width 50 and advances of 10, "aaa bbb" overflows at glyph 5. The last break is 4, so
      // the line is glyphs 0 to 3, and the loop below carries glyph 4 over with the pen at 10.
      const std::size_t cut = lastBreak > start ? lastBreak : i;
      lines.push_back({start, cut, 0.0f});
      start = cut;
      pen = 0.0f;
      lastBreak = 0;
      for (std::size_t k = start; k < i; ++k) {
        if (k > start && CanBreakBefore(glyphs, k)) lastBreak = k;
        pen += glyphs[k].advance;
      }
      if (i > start && CanBreakBefore(glyphs, i)) lastBreak = i;
    }
    pen += g.advance;
  }
  // Added even when empty, so there is at least one line: empty text is one base-size line high.
  lines.push_back({start, glyphs.size(), 0.0f});

  // Measure and place.
  TextLayout out;
  const float basePx = static_cast<float>(options.baseSize) * scale;
  struct Measure {
    float width = 0.0f;
    float height = 0.0f;
    float ascent = 0.0f;
    std::size_t visibleEnd = 0;  // without hanging spaces
  };
  std::vector<Measure> measures;
  for (const Line& line : lines) {
    Measure m;
    m.visibleEnd = line.end;
    while (m.visibleEnd > line.begin && IsSpace(glyphs[m.visibleEnd - 1].cp))
      --m.visibleEnd;
    for (std::size_t k = line.begin; k < line.end; ++k)
      m.height = std::max(m.height, glyphs[k].pixelSize);
    for (std::size_t k = line.begin; k < m.visibleEnd; ++k)
      m.width += glyphs[k].advance;
    if (line.begin == line.end) m.height = line.newlineSize > 0.0f ? line.newlineSize : basePx;
    m.ascent = m.height * metrics.ascent;
    measures.push_back(m);
  }
  std::vector<float> tops;
  float y = 0.0f;
  for (std::size_t l = 0; l < measures.size(); ++l) {
    tops.push_back(y);
    // Spacing stretches only the steps between lines: two lines of 20 at 1.5 have tops 0 and 30
    // and a block height of 50.
    if (l + 1 < measures.size()) y += measures[l].height * options.lineSpacing;
  }
  out.height = measures.empty() ? 0.0f : tops.back() + measures.back().height;

  const int anchor = static_cast<int>(options.alignment);
  // Relies on the anchors being numbered row by row: 5 gives column 2 and row 1, the right of the
  // middle row.
  const int column = anchor % 3;  // left, centre, right
  const int row = anchor / 3;     // upper, middle, lower
  const float blockTop = row == 0   ? 0.0f
                         : row == 1 ? (options.height - out.height) * 0.5f
                                    : options.height - out.height;

  for (std::size_t l = 0; l < lines.size(); ++l) {
    const Measure& m = measures[l];
    out.lineWidths.push_back(m.width);
    float x = column == 0 ? 0.0f : column == 1 ? (width - m.width) * 0.5f : width - m.width;
    const float top = blockTop + tops[l];
    for (std::size_t k = lines[l].begin; k < m.visibleEnd; ++k) {
      const Glyph& g = glyphs[k];
      const bool extend = !out.pieces.empty() && out.pieces.back().line == static_cast<int>(l) &&
                          out.pieces.back().run == g.run && out.pieces.back().end == g.begin;
      if (extend) {
        out.pieces.back().end = g.end;
        out.pieces.back().width += g.advance;
      } else {
        LaidOutPiece p;
        p.run = g.run;
        p.begin = g.begin;
        p.end = g.end;
        p.pixelSize = g.pixelSize;
        // Puts every size on the line's baseline: with ascent 0.8, a 20 pixel piece on a 40 pixel
        // line starts 32 - 16 = 16 below the top.
        p.position = Vec2(x, top + m.ascent - g.pixelSize * metrics.ascent);
        p.width = g.advance;
        p.line = static_cast<int>(l);
        out.pieces.push_back(p);
      }
      x += g.advance;
    }
  }
  return out;
}

}  // namespace engine
