// UiPainter: draws the UI. Each frame, Build turns the runtime's active canvases (by sorting
// order, then the order they were enabled; inside a canvas in hierarchy order) into draw lists:
// images (plain, sprite, filled), raw images and texts, each in the colour the graphic asks for
// (its colour, a button's state tint, a check mark's fade and the canvas groups' alpha), then the
// frame's immediate-mode labels on top, from the top-left corner down. Render draws those lists
// with OpenGL. Build is CPU work only and runs headless.
//
// Texts use one CJK-capable face (WenQuanYi Micro Hei) rasterised at a few sizes. The glyphs
// baked are the ones the texts use: when a text shows a character the atlas lacks, the atlas is
// rebuilt before anything is drawn that frame, so every character the face has is drawn as
// itself. Characters the face lacks are counted in missingGlyphs and drawn as the face's
// replacement glyph. When the font file can't be read, texts use a small built-in Latin face.
//
// Texts wrap at their rectangle's width and overflow it vertically (see text_layout.h); sizes are
// in the canvas's reference pixels, times the canvas scale (and any scale of the element). Bold
// is drawn twice, a little apart; italic is slanted.
//
// A sprite's rectangle and a raw image's uvRect are measured from the texture's top row, like its
// pixels.
//
// Materials are not shaders here, with one exception: a guide mask. An image whose material has
// the shader "UI/GuideMask", or any material with "_SliderX" or "_SliderY" above 0, is drawn
// everywhere except a see-through window: in the image's local space x in [c.x - sx, c.x + sx],
// y in [c.y - sy, c.y + sy] (c = "_Center", sx = "_SliderX", sy = "_SliderY"), mapped to the
// screen by the image's transform, so the canvas scale applies. A window with no width or
// height (both half sizes 0 after a step is cleared) cuts nothing: the whole mask is drawn. The
// window is cut from whatever the image draws (its sprite, its aspect, its fill).
#pragma once

#include <array>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Runtime;
class Canvas;
class Graphic;
class Material;

struct UiPaintStats {
  int canvases = 0, images = 0, texts = 0, labels = 0, vertices = 0, missingGlyphs = 0;
};

// One element drawn this frame, in drawing order.
struct UiPaintItem {
  enum class Kind { Image, RawImage, Text, Label };
  Kind kind = Kind::Image;
  const Graphic* graphic = nullptr;    // none for labels
  const Canvas* canvas = nullptr;      // the root canvas; none for labels
  const Material* material = nullptr;  // the graphic's own material, if it has one
  int list = 0;                        // which draw list, and where in it
  int firstVertex = 0;
  int vertexCount = 0;
  int firstIndex = 0;  // its triangles, three indices each
  int indexCount = 0;
};

// A vertex as drawn: screen pixels (origin bottom-left, like the UI), uv and colour.
struct UiVertex {
  Vec2 position{0.0f};
  Vec2 uv{0.0f};
  Color color;
};

class UiPainter {
 public:
  // The guide mask's shader and parameters (see above).
  static constexpr const char* kGuideMaskShader = "UI/GuideMask";
  static constexpr const char* kMaskCenter = "_Center";
  static constexpr const char* kMaskSliderX = "_SliderX";
  static constexpr const char* kMaskSliderY = "_SliderY";

  explicit UiPainter(std::string fontFile = DefaultFontFile());
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  // BURROW_UI_FONT when set, else the WenQuanYi Micro Hei file fonts-wqy-microhei installs.
  static std::string DefaultFontFile();
  bool fontLoaded() const;

  // Builds this frame's draw lists; call after the runtime's frame (the canvas pass and the label
  // pass run in its render phase). `rt` must be the current runtime; width and height are the
  // screen its canvases are laid out for.
  UiPaintStats Build(Runtime& rt, int width, int height);
  // Draws what Build made with GL in the current context (GL 3.3 core); alpha blending, scissor
  // for clipping; restores the GL state it changes. A painter that has rendered keeps GL objects:
  // destroy it while its context is still current.
  void Render(int framebufferWidth, int framebufferHeight);

  // What the last Build drew, for tests and tools. Graphic pointers are valid until objects change.
  const std::vector<UiPaintItem>& items() const;
  std::vector<UiVertex> Vertices(const UiPaintItem& item) const;
  // The item's triangles as drawn, in screen pixels (origin bottom-left).
  std::vector<std::array<Vec2, 3>> Triangles(const UiPaintItem& item) const;
  // Whether the atlas holds the character's own glyph (not the replacement).
  bool HasGlyph(char32_t c) const;
  // Bakes the characters of a text into the atlas ahead of use (loading screens, content scans).
  void AddCharacters(const std::string& text);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
