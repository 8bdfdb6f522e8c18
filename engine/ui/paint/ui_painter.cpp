/*
 * Paints the UI by recording it into Dear ImGui draw lists, used only as vertex buffers beside its
 * font atlas, and handing them to the GL renderer as plain arrays. Build gathers the graphics and
 * labels, bakes the characters they need, then fills one list per root canvas and one for the
 * labels, noting the vertex and index range of what it drew. The inspection methods and Render
 * read those lists, so they show the last Build. Baking comes before drawing because a rebuilt
 * atlas moves the glyphs that vertices point at.
 */
#include "engine/ui/paint/ui_painter.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <optional>
#include <set>
#include <tuple>

#include "engine/assets/material.h"
#include "engine/assets/texture.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/gui.h"
#include "engine/ui/image.h"
#include "engine/ui/paint/gl3_renderer.h"
#include "engine/ui/paint/text_layout.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// Render passes these buffers on as raw memory, so a differently configured ImGui must fail to
// compile rather than draw garbage.
static_assert(sizeof(ImDrawVert) == ui_gl::kVertexStride);
static_assert(offsetof(ImDrawVert, uv) == ui_gl::kUvOffset);
static_assert(offsetof(ImDrawVert, col) == ui_gl::kColorOffset);
static_assert(sizeof(ImDrawIdx) == sizeof(std::uint16_t));

// The face is baked at these pixel heights; a text uses the smallest that is not much smaller
// than it needs, scaled.
constexpr std::array<float, 3> kBakedSizes{20.0f, 40.0f, 80.0f};
// An id less one is the index in the texture array Render builds: the atlas, id 1, is entry 0 and
// the first image texture, id 2, is entry 1.
constexpr std::intptr_t kFontTextureId = 1;  // texture ids 2, 3 … are this frame's textures
constexpr float kItalicSlant = 0.2f;
constexpr float kLabelMargin = 4.0f;  // labels start this far from the top-left corner
constexpr float kLabelGap = 2.0f;
// Text is emitted in local coordinates and moved to the screen afterwards, so ImGui must not cull
// glyphs against the screen at that point. The list's own clip rectangle still applies when
// drawing.
const ImVec4 kNoClip{-1e7f, -1e7f, 1e7f, 1e7f};

// Clamping keeps an out-of-range channel from spilling into its neighbour's bits; 0.5 becomes 128.
ImU32 Pack(const Color& c) {
  auto byte = [](float v) {
    return static_cast<ImU32>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

Color Unpack(ImU32 c) {
  auto channel = [c](int shift) { return static_cast<float>((c >> shift) & 0xFF) / 255.0f; };
  return {channel(IM_COL32_R_SHIFT), channel(IM_COL32_G_SHIFT), channel(IM_COL32_B_SHIFT),
          channel(IM_COL32_A_SHIFT)};
}

Color Multiply(const Color& a, const Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// How far the second copy of a bold glyph is shifted; the advance callback adds the same amount so
// that glyphs don't collide. 20 pixels give 1, 50 give 2.
float BoldOffset(float px) {
  return std::max(1.0f, px * 0.04f);
}

// Whether the bytes are a font the rasteriser can open (face 0). The rasteriser itself stops the
// program on a file that is not a font, so this is checked first.
bool IsFont(const std::vector<unsigned char>& data) {
  // Looking up face 0 of a font collection reads the first 16 bytes, and the font header at the
  // resulting offset takes 12 more, hence the two size checks.
  if (data.size() < 16) return false;
  const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
  if (offset < 0 || static_cast<std::size_t>(offset) + 12 > data.size()) return false;
  stbtt_fontinfo info;
  return stbtt_InitFont(&info, data.data(), offset) != 0;
}

// The fill of a filled image as a convex polygon in the image's unit square (y up).
std::vector<Vec2> FillPolygon(const Image& img) {
  const float f = img.fillAmount();
  if (f <= 0.0f) return {};
  const int origin = img.fillOrigin;
  switch (img.fillMethod) {
    case Image::FillMethod::Horizontal: {
      // Origin 1 fills from the far side: an amount of 0.25 covers x from 0.75 to 1.
      const float x0 = origin == 1 ? 1.0f - f : 0.0f;
      return {{x0, 0.0f}, {x0 + f, 0.0f}, {x0 + f, 1.0f}, {x0, 1.0f}};
    }
    case Image::FillMethod::Vertical: {
      const float y0 = origin == 1 ? 1.0f - f : 0.0f;
      return {{0.0f, y0}, {1.0f, y0}, {1.0f, y0 + f}, {0.0f, y0 + f}};
    }
    default:
      break;
  }
  // Radial fills: a centre and a range of directions (degrees, counter-clockwise from +x). A
  // clockwise fill starts at the top of the range and turns down, the other way up from the bottom.
  Vec2 centre(0.5f);
  float lo = 0.0f;
  float hi = 360.0f;
  // Wraps any integer into 0 to 3, so -1 becomes 3 and the table lookups stay in range.
  const int o = ((origin % 4) + 4) % 4;
  if (img.fillMethod == Image::FillMethod::Radial90) {
    static constexpr std::array<Vec2, 4> kCorners{
        {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}}};
    // Each range points into the square from its corner: the bottom-left one sweeps 0 to 90
    // degrees, the top-right one 180 to 270.
    static constexpr std::array<float, 4> kLo{0.0f, -90.0f, 180.0f, 90.0f};
    centre = kCorners[static_cast<std::size_t>(o)];
    lo = kLo[static_cast<std::size_t>(o)];
    hi = lo + 90.0f;
  } else if (img.fillMethod == Image::FillMethod::Radial180) {
    static constexpr std::array<Vec2, 4> kEdges{
        {{0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}}};
    // The same for the middle of an edge, with half a turn: the bottom edge sweeps 0 to 180, the
    // left edge -90 to 90.
    static constexpr std::array<float, 4> kLo{0.0f, -90.0f, 180.0f, 90.0f};
    centre = kEdges[static_cast<std::size_t>(o)];
    lo = kLo[static_cast<std::size_t>(o)];
    hi = lo + 180.0f;
  } else {
    static constexpr std::array<float, 4> kStart{-90.0f, 0.0f, 90.0f, 180.0f};
    lo = kStart[static_cast<std::size_t>(o)];
    hi = lo + 360.0f;
  }
  const float sweep = (hi - lo) * f;
  // A full-circle fill from the top (origin 2) has the range 90 to 450. A clockwise quarter of it
  // runs from 360 to 450, from right to up, which is the upper right quarter.
  const float a0 = img.fillClockwise ? hi - sweep : lo;
  const float a1 = a0 + sweep;

  // Where a ray from the centre leaves the unit square.
  auto boundary = [&centre](float degrees) {
    const float rad = degrees * std::numbers::pi_v<float> / 180.0f;
    Vec2 d(std::cos(rad), std::sin(rad));
    // The cosine of 90 degrees comes out as a tiny number, not 0. From a centre on the left edge,
    // a tiny negative x would make the distance 0 and collapse the point onto the centre.
    if (std::abs(d.x) < 1e-6f) d.x = 0.0f;
    if (std::abs(d.y) < 1e-6f) d.y = 0.0f;
    float t = 1e9f;
    if (d.x > 0.0f) t = std::min(t, (1.0f - centre.x) / d.x);
    if (d.x < 0.0f) t = std::min(t, -centre.x / d.x);
    if (d.y > 0.0f) t = std::min(t, (1.0f - centre.y) / d.y);
    if (d.y < 0.0f) t = std::min(t, -centre.y / d.y);
    return centre + d * t;
  };
  std::vector<float> angles{a0};
  static constexpr std::array<Vec2, 4> kSquare{
      {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}};
  // The corners inside the sweep become points too, so the outline follows the square instead of
  // cutting across it. Each angle is first brought into the turn that starts at a0; a corner that
  // is the centre itself has no direction and is skipped.
  for (const Vec2& c : kSquare) {
    const Vec2 d = c - centre;
    if (std::abs(d.x) < 1e-6f && std::abs(d.y) < 1e-6f) continue;
    float a = std::atan2(d.y, d.x) * 180.0f / std::numbers::pi_v<float>;
    while (a < a0)
      a += 360.0f;
    while (a >= a0 + 360.0f)
      a -= 360.0f;
    if (a > a0 && a < a1) angles.push_back(a);
  }
  angles.push_back(a1);
  // Only the corners are sorted; the first and last entries are the ends of the sweep and must
  // stay there.
  std::sort(angles.begin() + 1, angles.end() - 1);
  // The centre goes first because Polygon fans its triangles out from the first point, so each
  // triangle is one slice of the sweep.
  std::vector<Vec2> poly{centre};
  for (float a : angles)
    poly.push_back(boundary(a));
  return poly;
}

// A convex polygon cut to the box [lo, hi] (Sutherland–Hodgman); what is left, if anything.
std::vector<Vec2> ClipToBox(const std::vector<Vec2>& poly, Vec2 lo, Vec2 hi) {
  std::vector<Vec2> out = poly;
  // Each edge of the box as (axis, bound, keep the side above the bound).
  const std::array<std::tuple<int, float, bool>, 4> edges{
      {{0, lo.x, true}, {0, hi.x, false}, {1, lo.y, true}, {1, hi.y, false}}};
  for (const auto& edge : edges) {
    const int axis = std::get<0>(edge);
    const float bound = std::get<1>(edge);
    const bool above = std::get<2>(edge);
    if (out.empty()) break;
    // What one edge leaves is the input of the next, so after four passes only the part inside all
    // of them remains.
    const std::vector<Vec2> in = std::move(out);
    out.clear();
    // Points on the bound count as inside, so a shape that just touches the box gains no extra
    // cuts.
    auto inside = [&](const Vec2& p) { return above ? p[axis] >= bound : p[axis] <= bound; };
    for (std::size_t i = 0; i < in.size(); ++i) {
      const Vec2& a = in[i];
      const Vec2& b = in[(i + 1) % in.size()];
      const bool ina = inside(a);
      const bool inb = inside(b);
      if (ina) out.push_back(a);
      if (ina != inb) {
        // The two ends lie on different sides of the bound, so the divisor isn't zero. From x 0 to
        // 1 with the bound at 0.25, t is 0.25.
        const float t = (bound - a[axis]) / (b[axis] - a[axis]);
        Vec2 cut = a + (b - a) * t;
        // Set exactly, without the rounding of the interpolation, so neighbouring pieces cut at
        // the same bound meet without a gap.
        cut[axis] = bound;
        out.push_back(cut);
      }
    }
  }
  // Drop repeated corners; a sliver with no area draws nothing.
  std::vector<Vec2> clean;
  for (const Vec2& p : out) {
    if (clean.empty() || std::abs(p.x - clean.back().x) > 1e-6f ||
        std::abs(p.y - clean.back().y) > 1e-6f) {
      clean.push_back(p);
    }
  }
  // The outline is closed, so the last point may also repeat the first.
  while (clean.size() > 1 && std::abs(clean.front().x - clean.back().x) <= 1e-6f &&
         std::abs(clean.front().y - clean.back().y) <= 1e-6f) {
    clean.pop_back();
  }
  // Twice the signed area, by the shoelace formula; its sign depends on the winding, so only the
  // magnitude is tested.
  float area = 0.0f;
  for (std::size_t i = 0; i < clean.size(); ++i) {
    const Vec2& a = clean[i];
    const Vec2& b = clean[(i + 1) % clean.size()];
    area += a.x * b.y - b.x * a.y;
  }
  if (clean.size() < 3 || std::abs(area) <= 1e-9f) return {};
  return clean;
}

// Whether an image's material is a guide mask, which cuts a see-through window.
bool IsGuideMask(const Material* m) {
  // The shader name or either positive slider is enough. A mask with only one of them positive is
  // still a mask, but gets no window.
  return m != nullptr &&
         (m->shader == UiPainter::kGuideMaskShader || m->GetFloat(UiPainter::kMaskSliderX) > 0.0f ||
          m->GetFloat(UiPainter::kMaskSliderY) > 0.0f);
}

// A guide mask's window in the unit square of its rectangle (x0, y0, x1, y1), clamped to it;
// none when the window has no area there (no half size, or all outside the rectangle).
std::optional<Vec4> MaskWindow(const Material& m, const Rect& r) {
  const Vec4 c = m.GetVector(UiPainter::kMaskCenter);
  const float sx = m.GetFloat(UiPainter::kMaskSliderX);
  const float sy = m.GetFloat(UiPainter::kMaskSliderY);
  // Written as a negation so that a NaN slider fails as well.
  if (!(sx > 0.0f && sy > 0.0f) || !std::isfinite(c.x) || !std::isfinite(c.y) ||
      !std::isfinite(sx) || !std::isfinite(sy)) {
    return std::nullopt;
  }
  // Centre and half sizes are in the rectangle's own coordinates. With xMin -100, width 200,
  // centre 0 and half size 50, the window runs from 0.25 to 0.75. The caller must have ruled out a
  // rectangle of zero size.
  const float x0 = std::clamp((c.x - sx - r.xMin()) / r.width, 0.0f, 1.0f);
  const float x1 = std::clamp((c.x + sx - r.xMin()) / r.width, 0.0f, 1.0f);
  const float y0 = std::clamp((c.y - sy - r.yMin()) / r.height, 0.0f, 1.0f);
  const float y1 = std::clamp((c.y + sy - r.yMin()) / r.height, 0.0f, 1.0f);
  if (x1 <= x0 || y1 <= y0) return std::nullopt;
  return Vec4(x0, y0, x1, y1);
}

}  // namespace

// Must stay at one address: the lists point at the shared data and the advance callback captures
// this. The member order matters too, as destruction runs backwards: the lists go before the
// shared data, and the atlas before the font bytes it borrows.
struct UiPainter::Impl {
  std::string fontFile;
  std::vector<unsigned char> fontData;
  bool fontLoaded = false;

  ImFontAtlas atlas;
  std::vector<ImFont*> fonts;  // by baked size, smallest first
  // The atlas keeps a pointer to this array instead of a copy, so it may change only after the
  // atlas has been cleared.
  std::vector<ImWchar> ranges;
  std::set<char32_t> baked;   // asked for
  std::set<char32_t> absent;  // asked for, but not in the face
  // Raised by every rebuild; the GL renderer uploads the atlas again when it changes.
  std::uint64_t atlasVersion = 0;
  unsigned char* atlasPixels = nullptr;
  int atlasWidth = 0;
  int atlasHeight = 0;

  ImDrawListSharedData shared;
  std::vector<std::unique_ptr<ImDrawList>> lists;
  int usedLists = 0;
  std::vector<Ref<Texture2D>> textures;  // texture id k ≥ 2 is textures[k - 2]
  std::vector<UiPaintItem> items;
  float screenWidth = 0.0f;
  float screenHeight = 0.0f;
  TextMetrics metrics;

  ui_gl::Gl3Renderer gl;

  explicit Impl(std::string file) : fontFile(std::move(file)) {
    // Opened at the end so that the position gives the size. A missing, empty or half-read file
    // leaves no bytes, which IsFont then refuses.
    std::ifstream in(fontFile, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size > 0) {
      fontData.resize(static_cast<std::size_t>(size));
      in.seekg(0);
      if (!in.read(reinterpret_cast<char*>(fontData.data()), size)) fontData.clear();
    }
    fontLoaded = IsFont(fontData);
    if (!fontLoaded) {
      fontData.clear();
      Log::Error("UiPainter: the font \"" + fontFile +
                 "\" can't be read as a font; texts use the built-in Latin face");
    }
    // An ImGui frame would normally fill these fields, but the lists are used here without one.
    // The vertex offset flag lets a list outgrow 16-bit indices by starting a new command with its
    // own offset.
    shared.CurveTessellationTol = 1.25f;
    shared.SetCircleTessellationMaxError(0.3f);
    shared.InitialFlags = ImDrawListFlags_AllowVtxOffset;
    metrics.advance = [this](char32_t c, const TextStyle& style, float px) {
      const ImFont* font = Pick(px);
      const float glyph =
          c <= 0xFFFF ? font->GetCharAdvance(static_cast<ImWchar>(c)) : font->FallbackAdvanceX;
      // Scales the baked advance: 20 at a face size of 40 is 15 at 30 pixels. Picking the face the
      // same way as EmitText keeps the layout in step with the drawn glyphs.
      return glyph * px / font->FontSize + (style.bold ? BoldOffset(px) : 0.0f);
    };
    RebuildAtlas();
  }

  // A face may be enlarged by up to 1/0.85: 23 pixels need at least 19.55 and use the 20 face,
  // while 24 need 20.4 and use the 40. Beyond the largest face, that one is stretched.
  // RebuildAtlas leaves at least one font, so back() is valid.
  const ImFont* Pick(float px) const {
    for (const ImFont* f : fonts) {
      if (f->FontSize >= px * 0.85f) return f;
    }
    return fonts.back();
  }

  // ImGui takes pairs of first and last character, both included, ended by a 0. The set is sorted,
  // so consecutive characters extend the last pair: printable ASCII becomes the one pair 0x20,
  // 0x7E. U+FFFD is included because malformed text decodes to it.
  void BuildRanges() {
    ranges.clear();
    std::set<char32_t> all = baked;
    for (char32_t c = 0x20; c < 0x7F; ++c)
      all.insert(c);
    all.insert(0xFFFD);
    for (char32_t c : all) {
      if (c > 0xFFFF) continue;
      if (!ranges.empty() && static_cast<char32_t>(ranges.back()) + 1 == c) {
        ranges.back() = static_cast<ImWchar>(c);
      } else {
        ranges.push_back(static_cast<ImWchar>(c));
        ranges.push_back(static_cast<ImWchar>(c));
      }
    }
    ranges.push_back(0);
  }

  // Bakes everything asked for so far from scratch. Font pointers, the pixel pointer and uvs taken
  // before are void afterwards, so it must not run while lists are being filled.
  void RebuildAtlas() {
    atlas.Clear();
    fonts.clear();
    atlas.Flags = ImFontAtlasFlags_NoMouseCursors;
    BuildRanges();
    if (fontLoaded) {
      for (float size : kBakedSizes) {
        ImFontConfig cfg;
        // The atlas must not free these bytes: they belong to fontData and serve all sizes and
        // later rebuilds.
        cfg.FontDataOwnedByAtlas = false;
        cfg.FontNo = 0;
        cfg.OversampleH = size < 30.0f ? 2 : 1;
        cfg.OversampleV = 1;
        cfg.PixelSnapH = false;
        fonts.push_back(atlas.AddFontFromMemoryTTF(
            fontData.data(), static_cast<int>(fontData.size()), size, &cfg, ranges.data()));
      }
      if (!atlas.Build()) {
        Log::Error("UiPainter: the font \"" + fontFile +
                   "\" can't be rasterised; texts use the built-in Latin face");
        // Nothing sets this back to true, so later rebuilds go straight to the built-in face.
        fontLoaded = false;
        atlas.Clear();
        fonts.clear();
      }
    }
    if (!fontLoaded) {
      fonts.push_back(atlas.AddFontDefault());
      atlas.Build();
    }
    // The pixels belong to the atlas and last until it is cleared.
    atlas.GetTexDataAsRGBA32(&atlasPixels, &atlasWidth, &atlasHeight);
    atlas.SetTexID(reinterpret_cast<ImTextureID>(kFontTextureId));
    // Shapes without a texture sample this white texel of the atlas, so they can share a draw
    // command with text.
    shared.TexUvWhitePixel = atlas.TexUvWhitePixel;
    shared.Font = fonts.front();
    shared.FontSize = fonts.front()->FontSize;
    // A share of the size, not pixels, so the smallest face's value serves every text size.
    metrics.ascent = fonts.front()->Ascent / fonts.front()->FontSize;
    for (char32_t c : baked) {
      if (!HasGlyph(c)) absent.insert(c);
    }
    ++atlasVersion;
  }

  bool HasGlyph(char32_t c) const {
    // Looking at one face is enough, since all sizes are baked from the same ranges.
    return c <= 0xFFFF && !fonts.empty() &&
           fonts.front()->FindGlyphNoFallback(static_cast<ImWchar>(c)) != nullptr;
  }

  // Bakes whatever of `chars` is new; true when the atlas was rebuilt.
  bool Ensure(const std::vector<char32_t>& chars) {
    bool added = false;
    for (char32_t c : chars) {
      // A character the face lacks is remembered as well, so it costs one rebuild and not one in
      // every frame.
      if (c < 0x20 || baked.contains(c)) continue;
      baked.insert(c);
      if (c > 0xFFFF) {
        absent.insert(c);
      } else {
        added = true;
      }
    }
    // One rebuild for the whole batch, since each rasterises all characters again; callers should
    // gather their characters first.
    if (added) RebuildAtlas();
    return added;
  }

  // Reuses the lists of earlier builds. The returned reference survives later calls, because the
  // vector holds pointers. Every list starts with the screen as its clip rectangle and the atlas
  // as its texture, and must be closed with FinishList.
  ImDrawList& NextList() {
    if (usedLists == static_cast<int>(lists.size())) {
      lists.push_back(std::make_unique<ImDrawList>(&shared));
    }
    ImDrawList& dl = *lists[static_cast<std::size_t>(usedLists++)];
    dl._ResetForNewFrame();
    dl.PushClipRect(ImVec2(0.0f, 0.0f), ImVec2(screenWidth, screenHeight));
    dl.PushTextureID(reinterpret_cast<ImTextureID>(kFontTextureId));
    return dl;
  }

  static void FinishList(ImDrawList& dl) {
    dl.PopTextureID();
    dl.PopClipRect();
    // Last, because the pops can themselves leave an empty command behind.
    dl._PopUnusedDrawCmd();
  }

  // The same texture gets the same id throughout a Build, so neighbouring images that share it can
  // share a command. A new one is numbered after it is added: the first makes the size 1 and gets
  // id 2.
  ImTextureID TextureId(Texture2D* tex) {
    for (std::size_t i = 0; i < textures.size(); ++i) {
      if (textures[i].get() == tex) {
        return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(i) + 2);
      }
    }
    textures.emplace_back(tex);
    return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(textures.size()) + 1);
  }

  // Screen y points up, ImGui's points down: at height 600, y 580 becomes 20. Vertices and
  // Triangles undo this.
  ImVec2 ToImGui(const Vec3& screen) const { return ImVec2(screen.x, screenHeight - screen.y); }

  // A convex polygon of the unit square of `area` (inside the element's rectangle, both 0..1),
  // with uvs interpolated over [uvMin, uvMax] (uvMin at the top-left).
  void Polygon(ImDrawList& dl, const std::array<Vec3, 4>& corners, const Vec4& area,
               const std::vector<Vec2>& poly, ImTextureID tex, Vec2 uvMin, Vec2 uvMax, ImU32 col) {
    if (poly.size() < 3) return;
    const bool own = tex != reinterpret_cast<ImTextureID>(kFontTextureId);
    // Done before reserving, since a change of texture may start a new command. The pop at the end
    // brings the atlas back, which text drawn next relies on.
    if (own) dl.PushTextureID(tex);
    const int n = static_cast<int>(poly.size());
    dl.PrimReserve((n - 2) * 3, n);
    // Read only after reserving: PrimReserve may start a new vertex offset and count from 0 again.
    const auto base = static_cast<ImDrawIdx>(dl._VtxCurrentIdx);
    // Corner 0 is the bottom-left, 1 the top-left and 3 the bottom-right. Working along the two
    // edges from corner 0 places points correctly in a rotated or skewed rectangle as well.
    const Vec3 bl = corners[0];
    const Vec3 ex = corners[3] - corners[0];
    const Vec3 ey = corners[1] - corners[0];
    for (const Vec2& p : poly) {
      const float s = area.x + p.x * (area.z - area.x);
      const float t = area.y + p.y * (area.w - area.y);
      const Vec3 world = bl + ex * s + ey * t;
      // v runs down the texture while p.y runs up, so the bottom of the polygon takes uvMax.y.
      const ImVec2 uv(uvMin.x + (uvMax.x - uvMin.x) * p.x, uvMax.y + (uvMin.y - uvMax.y) * p.y);
      dl.PrimWriteVtx(ToImGui(world), uv, col);
    }
    // A fan from the first point: four points give 0 1 2 and 0 2 3. The number of writes must
    // match the reservation exactly.
    for (int k = 1; k + 1 < n; ++k) {
      dl.PrimWriteIdx(base);
      dl.PrimWriteIdx(static_cast<ImDrawIdx>(base + k));
      dl.PrimWriteIdx(static_cast<ImDrawIdx>(base + k + 1));
    }
    if (own) dl.PopTextureID();
  }

  static std::vector<Vec2> UnitQuad() {
    return {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  }

  bool DrawImage(ImDrawList& dl, const Image& img) {
    const Color color = img.drawColor();
    const Rect r = img.rectTransform()->rect();
    // False means that nothing was emitted and Build records no item. Refusing empty rectangles
    // here also guards the divisions by width and height further down.
    if (color.a <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return false;
    const auto corners = img.rectTransform()->GetWorldCorners();
    const Sprite* sprite = img.activeSprite();
    Texture2D* tex = sprite != nullptr ? sprite->texture.get() : nullptr;
    if (tex != nullptr && (tex->width() <= 0 || tex->height() <= 0 || sprite->rect.z <= 0.0f ||
                           sprite->rect.w <= 0.0f)) {
      // A texture or sprite rectangle without size falls back to a plain fill in the image's
      // colour.
      tex = nullptr;
    }
    ImTextureID id = reinterpret_cast<ImTextureID>(kFontTextureId);
    Vec2 uvMin(shared.TexUvWhitePixel.x, shared.TexUvWhitePixel.y);
    // With both uvs on the white texel every vertex samples the same point, which is what Render
    // announces as the solid texel.
    Vec2 uvMax = uvMin;
    Vec4 area(0.0f, 0.0f, 1.0f, 1.0f);
    if (tex != nullptr) {
      id = TextureId(tex);
      const float w = static_cast<float>(tex->width());
      const float h = static_cast<float>(tex->height());
      // The sprite's rectangle is x, y, width and height in pixels: 64, 0, 32, 32 in a 128 pixel
      // square texture gives u from 0.5 to 0.75 and v from 0 to 0.25.
      uvMin = Vec2(sprite->rect.x / w, sprite->rect.y / h);
      uvMax = Vec2((sprite->rect.x + sprite->rect.z) / w, (sprite->rect.y + sprite->rect.w) / h);
      if (img.preserveAspect) {
        const float spriteRatio = sprite->rect.z / sprite->rect.w;
        const float rectRatio = r.width / r.height;
        const Vec2 pivot = img.rectTransform()->pivot();
        if (rectRatio > spriteRatio) {
          // A square sprite in a 200 by 100 rectangle has ratios 1 and 2, so it takes half the
          // width; a pivot of 0.5 puts it from 0.25 to 0.75. The pivot decides where the spare
          // room goes.
          const float share = spriteRatio / rectRatio;
          area.x = (1.0f - share) * pivot.x;
          area.z = area.x + share;
        } else {
          const float share = rectRatio / spriteRatio;
          area.y = (1.0f - share) * pivot.y;
          area.w = area.y + share;
        }
      }
    }
    const std::vector<Vec2> poly = img.type == Image::Type::Filled ? FillPolygon(img) : UnitQuad();
    if (poly.size() < 3) return false;
    const Material* material = img.material.get();
    const std::optional<Vec4> window =
        IsGuideMask(material) ? MaskWindow(*material, r) : std::nullopt;
    // Reached by ordinary images and also by masks without a usable window, which then cover their
    // whole rectangle.
    if (!window) {
      Polygon(dl, corners, area, poly, id, uvMin, uvMax, Pack(color));
      return true;
    }
    // A guide mask: the pieces of the rectangle around its window (below, above, left, right),
    // each cut from the image's own shape, so a sprite, its aspect and a fill stay as they are.
    const Vec4 w = *window;
    // For a window from (0.25, 0.4) to (0.75, 0.6), the lower and upper strips take the full width
    // and the side pieces only y 0.4 to 0.6. No two overlap, so a translucent mask isn't blended
    // twice.
    const std::array<Vec4, 4> pieces{{{0.0f, 0.0f, 1.0f, w.y},
                                      {0.0f, w.w, 1.0f, 1.0f},
                                      {0.0f, w.y, w.x, w.w},
                                      {w.z, w.y, 1.0f, w.w}}};
    bool drawn = false;
    for (const Vec4& piece : pieces) {
      // A window that reaches the rectangle's edge leaves no piece on that side.
      if (piece.z <= piece.x || piece.w <= piece.y) continue;
      // From the rectangle's unit square to the unit square of the drawn area.
      const Vec2 lo((piece.x - area.x) / (area.z - area.x), (piece.y - area.y) / (area.w - area.y));
      const Vec2 hi((piece.z - area.x) / (area.z - area.x), (piece.w - area.y) / (area.w - area.y));
      // The box may lie outside the unit square. If the drawn area spans x 0.25 to 0.75, a left
      // piece from 0 to 0.25 maps to -0.5 to 0 and is cut to nothing.
      const std::vector<Vec2> cut = ClipToBox(poly, lo, hi);
      if (cut.size() < 3) continue;
      Polygon(dl, corners, area, cut, id, uvMin, uvMax, Pack(color));
      drawn = true;
    }
    return drawn;
  }

  bool DrawRawImage(ImDrawList& dl, const RawImage& img) {
    const Color color = img.drawColor();
    const Rect r = img.rectTransform()->rect();
    if (color.a <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return false;
    Texture2D* tex = img.texture.get();
    ImTextureID id = reinterpret_cast<ImTextureID>(kFontTextureId);
    Vec2 uvMin(shared.TexUvWhitePixel.x, shared.TexUvWhitePixel.y);
    Vec2 uvMax = uvMin;
    if (tex != nullptr && tex->width() > 0 && tex->height() > 0) {
      id = TextureId(tex);
      // Already in uv units, unlike a sprite's rectangle, so there is no division by the texture
      // size.
      uvMin = Vec2(img.uvRect.x, img.uvRect.y);
      uvMax = Vec2(img.uvRect.x + img.uvRect.z, img.uvRect.y + img.uvRect.w);
    }
    Polygon(dl, img.rectTransform()->GetWorldCorners(), Vec4(0.0f, 0.0f, 1.0f, 1.0f), UnitQuad(),
            id, uvMin, uvMax, Pack(color));
    return true;
  }

  // Glyphs of laid-out text at `origin` (pixels, y down); vertices stay in those coordinates.
  void EmitText(ImDrawList& dl, const std::vector<TextRun>& runs, const TextLayout& layout,
                const Color& multiplier, Vec2 origin) {
    for (const LaidOutPiece& p : layout.pieces) {
      const TextRun& run = runs[p.run];
      const Color col = Multiply(run.style.color, multiplier);
      if (col.a <= 0.0f) continue;
      const ImFont* font = Pick(p.pixelSize);
      const char* begin = run.text.data() + p.begin;
      const char* end = run.text.data() + p.end;
      // Remembered so that the slant below moves both copies of a bold italic piece.
      const int first = dl.VtxBuffer.Size;
      const ImVec2 pos(origin.x + p.position.x, origin.y + p.position.y);
      font->RenderText(&dl, p.pixelSize, pos, Pack(col), kNoClip, begin, end);
      if (run.style.bold) {
        font->RenderText(&dl, p.pixelSize, ImVec2(pos.x + BoldOffset(p.pixelSize), pos.y),
                         Pack(col), kNoClip, begin, end);
      }
      if (run.style.italic) {
        // Points above the baseline move right and those below it left, so the baseline stays put:
        // 10 pixels above it means 2 to the right.
        const float baseline = pos.y + p.pixelSize * metrics.ascent;
        for (int v = first; v < dl.VtxBuffer.Size; ++v) {
          ImDrawVert& vert = dl.VtxBuffer[v];
          vert.pos.x += (baseline - vert.pos.y) * kItalicSlant;
        }
      }
    }
  }

  bool DrawText(ImDrawList& dl, const Text& text, const std::vector<TextRun>& runs) {
    const Color multiplier = text.renderMultiplier();
    const RectTransform* rect = text.rectTransform();
    const Rect r = rect->rect();
    // The layout runs at the size shown on the screen, so a sharp enough face is picked, and the
    // scale is divided out again below. At scale 2 a rectangle 100 wide is laid out as 200, and a
    // vertex at x 60 is 30 from the left edge. The guard on the next line keeps that division from
    // a zero scale.
    const float scale = std::abs(text.transform()->lossyScale().y);
    if (runs.empty() || multiplier.a <= 0.0f || scale <= 1e-6f) return false;
    TextLayoutOptions options;
    options.width = r.width * scale;
    options.height = r.height * scale;
    options.alignment = text.alignment;
    options.lineSpacing = text.lineSpacing;
    options.pixelScale = scale;
    options.baseSize = text.fontSize;
    const TextLayout layout = LayoutText(runs, options, metrics);
    const int first = dl.VtxBuffer.Size;
    EmitText(dl, runs, layout, multiplier, Vec2(0.0f));
    // From pixels below the rectangle's top-left corner to the screen.
    const Mat4& m = text.transform()->localToWorldMatrix();
    for (int v = first; v < dl.VtxBuffer.Size; ++v) {
      ImDrawVert& vert = dl.VtxBuffer[v];
      const Vec4 local(r.xMin() + vert.pos.x / scale, r.yMax() - vert.pos.y / scale, 0.0f, 1.0f);
      const Vec4 world = m * local;
      vert.pos = ToImGui(Vec3(world));
    }
    // Text that leaves no vertices, such as nothing but spaces, counts as not drawn.
    return dl.VtxBuffer.Size > first;
  }

  // The range is everything added since the two starting positions, so this must run right after
  // the graphic is drawn and before the next one.
  void Record(UiPaintItem::Kind kind, const Graphic* g, const Canvas* canvas, int list, int first,
              int firstIndex, const ImDrawList& dl) {
    UiPaintItem item;
    item.kind = kind;
    item.graphic = g;
    item.canvas = canvas;
    item.material = g != nullptr ? g->material.get() : nullptr;
    item.list = list;
    item.firstVertex = first;
    item.vertexCount = dl.VtxBuffer.Size - first;
    item.firstIndex = firstIndex;
    item.indexCount = dl.IdxBuffer.Size - firstIndex;
    items.push_back(item);
  }
};

UiPainter::UiPainter(std::string fontFile) : impl_(std::make_unique<Impl>(std::move(fontFile))) {}

// Defined here because unique_ptr needs the complete Impl to destroy it.
UiPainter::~UiPainter() = default;

std::string UiPainter::DefaultFontFile() {
  if (const char* env = std::getenv("BURROW_UI_FONT"); env != nullptr && *env != '\0') return env;
  return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
}

bool UiPainter::fontLoaded() const {
  return impl_->fontLoaded;
}

const std::vector<UiPaintItem>& UiPainter::items() const {
  return impl_->items;
}

bool UiPainter::HasGlyph(char32_t c) const {
  return impl_->HasGlyph(c);
}

// Baking ahead spares a later Build the rebuild. Call it before Build, not between Build and
// Render, since a rebuild moves the glyphs that recorded vertices refer to.
void UiPainter::AddCharacters(const std::string& text) {
  impl_->Ensure(DecodeUtf8(text));
}

UiPaintStats UiPainter::Build(Runtime& rt, int width, int height) {
  Impl& im = *impl_;
  UiPaintStats stats;
  // The canvas and label registries belong to the current runtime.
  if (!Runtime::HasCurrent() || &Runtime::Current() != &rt) {
    Log::Error("UiPainter: Build needs the runtime it draws to be the current one");
    return stats;
  }
  // Cleared before the size check, so a Build for an empty screen leaves nothing to draw. The
  // runtime check above returns earlier and keeps the previous result.
  im.items.clear();
  im.textures.clear();
  im.usedLists = 0;
  im.screenWidth = static_cast<float>(std::max(width, 0));
  im.screenHeight = static_cast<float>(std::max(height, 0));
  if (width <= 0 || height <= 0) return stats;
  im.shared.ClipRectFullscreen = ImVec4(0.0f, 0.0f, im.screenWidth, im.screenHeight);

  // What to draw, and the characters it needs.
  struct Entry {
    Graphic* graphic = nullptr;
    std::vector<TextRun> runs;  // texts only
  };
  struct Layer {
    Canvas* canvas = nullptr;
    std::vector<Entry> entries;
  };
  std::vector<Layer> layers;
  std::vector<char32_t> chars;
  auto scan = [&chars](const std::vector<TextRun>& runs) {
    for (const TextRun& run : runs) {
      const std::vector<char32_t> cps = DecodeUtf8(run.text);
      chars.insert(chars.end(), cps.begin(), cps.end());
    }
  };
  for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) {
    Layer layer{canvas, {}};
    for (Graphic* g : canvas->GraphicsInDrawOrder()) {
      Entry e{g, {}};
      if (const auto* text = ComponentCast<Text>(g)) {
        e.runs = text->runs();
        // Fully transparent texts are skipped by DrawText, so their characters aren't worth
        // baking.
        if (text->renderMultiplier().a > 0.0f) scan(e.runs);
      }
      layer.entries.push_back(std::move(e));
    }
    layers.push_back(std::move(layer));
  }
  std::vector<std::vector<TextRun>> labelRuns;
  for (const GuiItem& item : Gui::items()) {
    if (item.kind != GuiItem::Kind::Label) continue;
    TextStyle style;
    style.color = Color::White();
    style.size = item.fontSize > 0 ? item.fontSize : Gui::kDefaultFontSize;
    labelRuns.push_back(ParseRichText(item.text, style));
    scan(labelRuns.back());
  }
  // Must come after all characters are gathered and before the first list is filled.
  im.Ensure(chars);
  for (char32_t c : chars) {
    // Counts occurrences, not distinct characters: one missing character used three times adds
    // three. The ideographic space is left out because it shows nothing anyway.
    if (c >= 0x20 && c != 0x3000 && !im.HasGlyph(c)) ++stats.missingGlyphs;
  }

  // The canvases, bottom first.
  for (const Layer& layer : layers) {
    // Read before NextList moves the counter on; items find their list by this index.
    const int listIndex = im.usedLists;
    ImDrawList& dl = im.NextList();
    ++stats.canvases;
    for (const Entry& e : layer.entries) {
      const int first = dl.VtxBuffer.Size;
      const int firstIndex = dl.IdxBuffer.Size;
      if (const auto* img = ComponentCast<Image>(e.graphic)) {
        if (!im.DrawImage(dl, *img)) continue;
        ++stats.images;
        im.Record(UiPaintItem::Kind::Image, img, layer.canvas, listIndex, first, firstIndex, dl);
      } else if (const auto* raw = ComponentCast<RawImage>(e.graphic)) {
        if (!im.DrawRawImage(dl, *raw)) continue;
        ++stats.images;
        im.Record(UiPaintItem::Kind::RawImage, raw, layer.canvas, listIndex, first, firstIndex, dl);
      } else if (const auto* text = ComponentCast<Text>(e.graphic)) {
        if (!im.DrawText(dl, *text, e.runs)) continue;
        ++stats.texts;
        im.Record(UiPaintItem::Kind::Text, text, layer.canvas, listIndex, first, firstIndex, dl);
      }
    }
    Impl::FinishList(dl);
  }

  // The labels on top, from the top-left corner down.
  if (!Gui::items().empty()) {
    const int listIndex = im.usedLists;
    ImDrawList& dl = im.NextList();
    float y = kLabelMargin;
    std::size_t label = 0;
    for (const GuiItem& item : Gui::items()) {
      if (item.kind == GuiItem::Kind::Space) {
        y += item.pixels;
        continue;
      }
      // Holds one entry per label in the same order, so the counter advances here and not for
      // spaces.
      const std::vector<TextRun>& runs = labelRuns[label++];
      TextLayoutOptions options;
      // The height stays 0, as the default upper-left alignment doesn't use it, and the default
      // scale of 1 makes font sizes plain pixels.
      options.width = im.screenWidth - 2.0f * kLabelMargin;
      options.baseSize = item.fontSize > 0 ? item.fontSize : Gui::kDefaultFontSize;
      const TextLayout layout = LayoutText(runs, options, im.metrics);
      const int first = dl.VtxBuffer.Size;
      const int firstIndex = dl.IdxBuffer.Size;
      im.EmitText(dl, runs, layout, Color::White(), Vec2(kLabelMargin, y));
      y += layout.height + kLabelGap;
      ++stats.labels;
      // Unlike graphics, a label is recorded even when it has no vertices, and an empty one still
      // takes up a line.
      im.Record(UiPaintItem::Kind::Label, nullptr, nullptr, listIndex, first, firstIndex, dl);
    }
    Impl::FinishList(dl);
  }

  for (int i = 0; i < im.usedLists; ++i)
    stats.vertices += im.lists[static_cast<std::size_t>(i)]->VtxBuffer.Size;
  return stats;
}

std::vector<UiVertex> UiPainter::Vertices(const UiPaintItem& item) const {
  const Impl& im = *impl_;
  std::vector<UiVertex> out;
  // Items are valid for the Build that made them; the bounds checks only keep an older one from
  // reading past the buffers.
  if (item.list < 0 || item.list >= im.usedLists) return out;
  const ImDrawList& dl = *im.lists[static_cast<std::size_t>(item.list)];
  for (int v = item.firstVertex; v < item.firstVertex + item.vertexCount && v < dl.VtxBuffer.Size;
       ++v) {
    const ImDrawVert& vert = dl.VtxBuffer[v];
    out.push_back({Vec2(vert.pos.x, im.screenHeight - vert.pos.y), Vec2(vert.uv.x, vert.uv.y),
                   Unpack(vert.col)});
  }
  return out;
}

std::vector<std::array<Vec2, 3>> UiPainter::Triangles(const UiPaintItem& item) const {
  const Impl& im = *impl_;
  std::vector<std::array<Vec2, 3>> out;
  if (item.list < 0 || item.list >= im.usedLists) return out;
  const ImDrawList& dl = *im.lists[static_cast<std::size_t>(item.list)];
  const int end = std::min(item.firstIndex + item.indexCount, dl.IdxBuffer.Size);
  // Indices count from their command's vertex offset (large lists restart them).
  auto vertexAt = [&](int i) -> std::optional<Vec2> {
    for (const ImDrawCmd& cmd : dl.CmdBuffer) {
      const int from = static_cast<int>(cmd.IdxOffset);
      if (i < from || i >= from + static_cast<int>(cmd.ElemCount)) continue;
      // An index of 3 in a command with vertex offset 65000 means vertex 65003.
      const int v = static_cast<int>(cmd.VtxOffset) + dl.IdxBuffer[i];
      if (v >= dl.VtxBuffer.Size) return std::nullopt;
      const ImVec2 p = dl.VtxBuffer[v].pos;
      return Vec2(p.x, im.screenHeight - p.y);
    }
    return std::nullopt;
  };
  for (int i = std::max(item.firstIndex, 0); i + 3 <= end; i += 3) {
    const auto a = vertexAt(i);
    const auto b = vertexAt(i + 1);
    const auto c = vertexAt(i + 2);
    // A triangle with a corner that can't be resolved is left out whole.
    if (a && b && c) out.push_back({*a, *b, *c});
  }
  return out;
}

void UiPainter::Render(int framebufferWidth, int framebufferHeight) {
  Impl& im = *impl_;
  ui_gl::Frame frame;
  frame.width = im.screenWidth;
  frame.height = im.screenHeight;
  // Entry 0 is the atlas, with identity 0.
  frame.textures.push_back({0, im.atlasVersion, im.atlasWidth, im.atlasHeight, im.atlasPixels});
  if (im.atlasPixels != nullptr) {
    frame.solidTexture = 0;
    frame.solidU = im.atlas.TexUvWhitePixel.x;
    frame.solidV = im.atlas.TexUvWhitePixel.y;
  }
  for (const Ref<Texture2D>& ref : im.textures) {
    ui_gl::TextureImage img;
    if (const Texture2D* tex = ref.get()) {
      // The low bit makes these identities odd, so none equals the atlas's 0: instance 5 becomes
      // 11.
      img.identity = (static_cast<std::uint64_t>(tex->GetInstanceID()) << 1) | 1;
      img.version = tex->version();
      img.width = tex->width();
      img.height = tex->height();
      const std::size_t bytes =
          static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4;
      // Pixels of any other size would be read out of bounds as RGBA8; without them the renderer
      // skips the commands that use the texture.
      if (tex->pixels().size() == bytes) img.rgba = tex->pixels().data();
    }
    // Added even without pixels, because commands find textures by position and a gap would shift
    // all later ones.
    frame.textures.push_back(img);
  }
  for (int i = 0; i < im.usedLists; ++i) {
    const ImDrawList& dl = *im.lists[static_cast<std::size_t>(i)];
    ui_gl::DrawList list;
    list.vertices = dl.VtxBuffer.Data;
    list.vertexCount = dl.VtxBuffer.Size;
    list.indices = dl.IdxBuffer.Data;
    list.indexCount = dl.IdxBuffer.Size;
    for (const ImDrawCmd& cmd : dl.CmdBuffer) {
      if (cmd.UserCallback != nullptr || cmd.ElemCount == 0) continue;
      ui_gl::DrawCommand c;
      c.clipMinX = cmd.ClipRect.x;
      c.clipMinY = cmd.ClipRect.y;
      c.clipMaxX = cmd.ClipRect.z;
      c.clipMaxY = cmd.ClipRect.w;
      c.texture = static_cast<int>(reinterpret_cast<std::intptr_t>(cmd.TextureId)) - 1;
      c.indexOffset = cmd.IdxOffset;
      c.indexCount = cmd.ElemCount;
      c.vertexOffset = cmd.VtxOffset;
      list.commands.push_back(c);
    }
    frame.lists.push_back(std::move(list));
  }
  im.gl.Render(frame, framebufferWidth, framebufferHeight);
}

}  // namespace engine
