// The UI painter, headless: what Build draws for a small canvas (which elements, in which order,
// where and in which colours), the glyph atlas for Chinese and English texts, the label pass, and
// the text layout the painter and these tests share.
#include "engine/ui/paint/ui_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/material.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/gui.h"
#include "engine/ui/paint/text_layout.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

// --- layout, with made-up widths: Latin half the size, everything else the whole size ---

TextMetrics FixedMetrics() {
  TextMetrics m;
  m.advance = [](char32_t c, const TextStyle&, float px) { return c < 0x80 ? px * 0.5f : px; };
  m.ascent = 0.8f;
  return m;
}

// The lines as text, joined by '|'.
std::string Lines(const std::vector<TextRun>& runs, const TextLayout& layout) {
  std::string out;
  int line = 0;
  for (const LaidOutPiece& p : layout.pieces) {
    for (; line < p.line; ++line)
      out += '|';
    out += runs[p.run].text.substr(p.begin, p.end - p.begin);
  }
  for (; line + 1 < static_cast<int>(layout.lineWidths.size()); ++line)
    out += '|';
  return out;
}

TEST(UiPainterLayoutTest, BreaksLines) {
  struct Case {
    const char* text;
    float width;
    const char* lines;
  };
  const Case cases[] = {
      {"aa bb cc", 28.0f, "aa bb|cc"},  // at spaces; the space before "cc" hangs
      {"aa   bb", 12.0f, "aa|bb"},
      {"abcdefgh", 20.0f, "abcd|efgh"},       // a word wider than the line
      {"挖土，卷纸", 25.0f, "挖|土，|卷纸"},  // never "，" first on a line
      {"（马桶）好", 35.0f, "（马|桶）好"},   // nor "（" last
      {"Dig 挖土", 35.0f, "Dig 挖|土"},       // between Chinese characters
      {"one\n\ntwo", 100.0f, "one||two"},     // newlines, an empty line kept
      {"no wrap here at all", 1000.0f, "no wrap here at all"},
  };
  for (const Case& c : cases) {
    const std::vector<TextRun> runs{{c.text, TextStyle{Color::White(), false, false, 10}}};
    TextLayoutOptions options;
    options.width = c.width;
    options.height = 100.0f;
    EXPECT_EQ(Lines(runs, LayoutText(runs, options, FixedMetrics())), c.lines) << c.text;
  }
}

TEST(UiPainterLayoutTest, AlignsTheBlockAndSharesBaselines) {
  const TextStyle base{Color::White(), false, false, 10};
  const std::vector<TextRun> runs{{"ab\ncdef", base}};
  struct Case {
    TextAnchor anchor;
    Vec2 first, second;  // where each line starts
  };
  const Case cases[] = {
      {TextAnchor::UpperLeft, {0, 0}, {0, 10}},
      {TextAnchor::MiddleCenter, {45, 40}, {40, 50}},
      {TextAnchor::LowerRight, {90, 80}, {80, 90}},
  };
  for (const Case& c : cases) {
    TextLayoutOptions options;
    options.width = 100.0f;
    options.height = 100.0f;
    options.alignment = c.anchor;
    const TextLayout layout = LayoutText(runs, options, FixedMetrics());
    ASSERT_EQ(layout.pieces.size(), 2u);
    EXPECT_EQ(layout.pieces[0].position, c.first) << static_cast<int>(c.anchor);
    EXPECT_EQ(layout.pieces[1].position, c.second) << static_cast<int>(c.anchor);
    EXPECT_FLOAT_EQ(layout.height, 20.0f);
  }

  // A bigger run raises the line; the small one sits on the same baseline. Sizes scale.
  TextStyle big = base;
  big.size = 20;
  TextLayoutOptions options;
  options.width = 500.0f;
  options.pixelScale = 2.0f;
  options.lineSpacing = 1.5f;
  const std::vector<TextRun> mixed{{"a", base}, {"B\nc", big}};
  const TextLayout layout = LayoutText(mixed, options, FixedMetrics());
  ASSERT_EQ(layout.pieces.size(), 3u);
  EXPECT_EQ(layout.pieces[0].position, Vec2(0.0f, 16.0f));  // 20 px high, baseline at 32
  EXPECT_EQ(layout.pieces[1].position, Vec2(10.0f, 0.0f));  // 40 px high
  EXPECT_EQ(layout.pieces[2].position, Vec2(0.0f, 60.0f));  // the next line, 1.5 × 40 down
  EXPECT_FLOAT_EQ(layout.height, 100.0f);
}

TEST(UiPainterLayoutTest, DecodesUtf8AndReplacesMalformedBytes) {
  EXPECT_EQ(DecodeUtf8("a挖\xF0\x9F\x98\x80"), (std::vector<char32_t>{U'a', 0x6316, 0x1F600}));
  EXPECT_EQ(DecodeUtf8("\xE6\x8C"), (std::vector<char32_t>{0xFFFD, 0xFFFD}));  // cut short
  EXPECT_EQ(DecodeUtf8("\xC0\xAF"), (std::vector<char32_t>{0xFFFD, 0xFFFD}));  // overlong
}

// --- the painter ---

class Labels : public Behaviour, public IOnGui {
 public:
  void OnGUI() override {
    Gui::Label("Dig: 3");
    Gui::Space(30);
    Gui::Label("挖土", 28);
  }
};

class UiPainterTest : public UiTest {
 protected:
  UiPaintStats Build() { return painter->Build(*rt, 1920, 1080); }

  const UiPaintItem* ItemOf(const Graphic* g) {
    for (const UiPaintItem& item : painter->items()) {
      if (item.graphic == g) return &item;
    }
    return nullptr;
  }
  std::vector<UiVertex> VerticesOf(const Graphic* g) {
    const UiPaintItem* item = ItemOf(g);
    return item != nullptr ? painter->Vertices(*item) : std::vector<UiVertex>{};
  }
  // Bounding box of what a graphic drew: min x, min y, max x, max y.
  static Vec4 Bounds(const std::vector<UiVertex>& vs) {
    Vec4 b(1e9f, 1e9f, -1e9f, -1e9f);
    for (const UiVertex& v : vs) {
      b = Vec4(std::min(b.x, v.position.x), std::min(b.y, v.position.y),
               std::max(b.z, v.position.x), std::max(b.w, v.position.y));
    }
    return b;
  }
  static void ExpectColor(const Color& actual, const Color& expected, const std::string& what) {
    constexpr float kByte = 1.0f / 255.0f;
    EXPECT_NEAR(actual.r, expected.r, kByte) << what;
    EXPECT_NEAR(actual.g, expected.g, kByte) << what;
    EXPECT_NEAR(actual.b, expected.b, kByte) << what;
    EXPECT_NEAR(actual.a, expected.a, kByte) << what;
  }
  Text* MakeText(const std::string& text, Component* parent, int size = 40) {
    Text* t = Make<Text>("Text", parent, Vec2(0.0f), Vec2(800.0f, 200.0f));
    t->text = text;
    t->fontSize = size;
    return t;
  }

  std::unique_ptr<UiPainter> painter = std::make_unique<UiPainter>();
};

TEST_F(UiPainterTest, DrawsActiveCanvasesAndSkipsWhatIsHidden) {
  ASSERT_TRUE(painter->fontLoaded());
  Canvas* canvas = MakeCanvas();
  Image* panel = Make("Panel", canvas);
  Make("Hidden", panel)->gameObject()->SetActive(false);
  Make("Off", panel)->SetEnabled(false);
  auto* raw = Make<RawImage>("Photo", panel);
  Text* text = MakeText("Dig", panel);
  Image* clear = Make("Clear", panel);
  clear->color = Color::Clear();
  Make("Elsewhere", MakeCanvas("Closed"))->canvas()->SetEnabled(false);
  Make("Away", MakeCanvas("Inactive"))->canvas()->gameObject()->SetActive(false);
  Frame();

  const UiPaintStats stats = Build();
  EXPECT_EQ(stats.canvases, 1);
  EXPECT_EQ(stats.images, 2);  // the panel and the raw image
  EXPECT_EQ(stats.texts, 1);
  EXPECT_EQ(stats.missingGlyphs, 0);
  ASSERT_EQ(painter->items().size(), 3u);
  EXPECT_EQ(painter->items()[0].graphic, panel);
  EXPECT_EQ(painter->items()[1].graphic, raw);
  EXPECT_EQ(painter->items()[2].graphic, text);
  EXPECT_EQ(VerticesOf(text).size(), 3u * 4u);  // a quad a glyph
  EXPECT_EQ(stats.vertices, 4 + 4 + 12);

  // The panel covers its rectangle on the screen (origin bottom-left), also on a smaller one.
  EXPECT_EQ(Bounds(VerticesOf(panel)), Vec4(860.0f, 490.0f, 1060.0f, 590.0f));
  SetScreen(960, 540);
  Frame();
  painter->Build(*rt, 960, 540);
  EXPECT_EQ(Bounds(VerticesOf(panel)), Vec4(430.0f, 245.0f, 530.0f, 295.0f));
  EXPECT_EQ(painter->Build(*rt, 0, 0).vertices, 0);  // a minimised window draws nothing
}

TEST_F(UiPainterTest, ChineseAndEnglishTextsFindTheirGlyphs) {
  Canvas* canvas = MakeCanvas();
  Text* text = MakeText("挖土 卷纸 马桶", canvas);
  Make<Labels>("Hud", canvas);
  Frame(2);  // labels come once the component has started

  UiPaintStats stats = Build();
  EXPECT_EQ(stats.missingGlyphs, 0);
  EXPECT_EQ(stats.texts, 1);
  EXPECT_EQ(stats.labels, 2);
  for (char32_t c : {U'挖', U'土', U'卷', U'纸', U'马', U'桶', U'D', U'g'})
    EXPECT_TRUE(painter->HasGlyph(c)) << static_cast<unsigned>(c);
  EXPECT_EQ(VerticesOf(text).size(), 6u * 4u);

  // A character first seen later is baked before it is drawn.
  EXPECT_FALSE(painter->HasGlyph(U'厕'));
  text->text = "厕所";
  Frame();
  stats = Build();
  EXPECT_EQ(stats.missingGlyphs, 0);
  EXPECT_TRUE(painter->HasGlyph(U'厕'));

  // What the face lacks is counted (and drawn as the replacement glyph).
  text->text = "ok \xF0\x9F\x98\x80";
  Frame();
  EXPECT_EQ(Build().missingGlyphs, 1);

  // Sizes follow the canvas scale: 40 reference pixels are 20 on a half-size screen.
  text->text = "挖";
  SetScreen(960, 540);
  Frame();
  painter->Build(*rt, 960, 540);
  const Vec4 b = Bounds(VerticesOf(text));
  EXPECT_GT(b.w - b.y, 12.0f);
  EXPECT_LE(b.w - b.y, 21.0f);
}

TEST_F(UiPainterTest, LabelsStackFromTheTopLeftAboveTheCanvases) {
  Canvas* canvas = MakeCanvas("Top", 100);
  Make<Labels>("Hud", canvas);
  Make("Cover", canvas, Vec2(0.0f), Vec2(1920.0f, 1080.0f));
  Frame(2);
  Build();
  const std::vector<UiPaintItem>& items = painter->items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[1].kind, UiPaintItem::Kind::Label);
  EXPECT_EQ(items[2].kind, UiPaintItem::Kind::Label);
  EXPECT_GT(items[1].list, items[0].list);
  const Vec4 first = Bounds(painter->Vertices(items[1]));
  const Vec4 second = Bounds(painter->Vertices(items[2]));
  EXPECT_GE(first.x, 0.0f);
  EXPECT_LT(first.x, 20.0f);
  EXPECT_GT(first.w, 1080.0f - 30.0f);    // at the top
  EXPECT_LT(second.w, first.y - 30.0f);   // below it, past the space
  EXPECT_GT(second.w - second.y, 14.0f);  // 28 px characters
}

TEST_F(UiPainterTest, CanvasGroupAlphaMultipliesVertexColours) {
  Canvas* canvas = MakeCanvas();
  Image* panel = Make("Panel", canvas);
  Image* icon = Make("Icon", panel);
  icon->color = {1.0f, 0.0f, 0.0f, 0.8f};
  Text* text = MakeText("<color=#00ff00>Go</color>", panel);
  panel->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  Frame();
  Build();
  for (const UiVertex& v : VerticesOf(panel))
    ExpectColor(v.color, {1.0f, 1.0f, 1.0f, 0.5f}, "panel");
  for (const UiVertex& v : VerticesOf(icon))
    ExpectColor(v.color, {1.0f, 0.0f, 0.0f, 0.4f}, "icon");
  ASSERT_FALSE(VerticesOf(text).empty());
  for (const UiVertex& v : VerticesOf(text))
    ExpectColor(v.color, {0.0f, 1.0f, 0.0f, 0.5f}, "text");
}

TEST_F(UiPainterTest, ColourTagsColourTheirRuns) {
  Canvas* canvas = MakeCanvas();
  Text* text = MakeText("<color=red>挖</color>土<b><color=#0000ff80>纸</color></b>", canvas);
  text->color = {1.0f, 1.0f, 1.0f, 1.0f};
  Frame();
  Build();
  const std::vector<UiVertex> vs = VerticesOf(text);
  ASSERT_EQ(vs.size(), 4u + 4u + 8u);  // bold is drawn twice
  for (std::size_t i = 0; i < vs.size(); ++i) {
    const Color expected = i < 4   ? Color{1, 0, 0, 1}
                           : i < 8 ? Color{1, 1, 1, 1}
                                   : Color{0, 0, 1, 128.0f / 255.0f};
    ExpectColor(vs[i].color, expected, "vertex " + std::to_string(i));
  }
}

TEST_F(UiPainterTest, ButtonTintFollowsItsState) {
  Canvas* canvas = MakeCanvas();
  Image* image = Make("Button", canvas);
  image->color = {1.0f, 1.0f, 1.0f, 0.5f};
  auto* button = image->gameObject()->AddComponent<Button>();
  button->colors.normalColor = {1, 1, 1, 1};
  button->colors.highlightedColor = {0, 1, 0, 1};
  button->colors.pressedColor = {0, 0, 1, 1};
  button->colors.selectedColor = {1, 1, 0, 1};
  button->colors.disabledColor = {1, 0, 0, 0.5f};
  auto colour = [&] {
    Frame();
    Build();
    const std::vector<UiVertex> vs = VerticesOf(image);
    return vs.empty() ? Color::Clear() : vs.front().color;
  };
  MoveTo(Vec2(10.0f, 10.0f));
  ExpectColor(colour(), {1, 1, 1, 0.5f}, "normal");
  MoveTo(kCentre);
  ExpectColor(colour(), {0, 1, 0, 0.5f}, "highlighted");
  Press();
  ExpectColor(colour(), {0, 0, 1, 0.5f}, "pressed");
  Release();
  ExpectColor(colour(), {1, 1, 0, 0.5f}, "selected");
  button->SetInteractable(false);
  ExpectColor(colour(), {1, 0, 0, 0.25f}, "disabled");
}

TEST_F(UiPainterTest, CanvasesDrawBySortingOrderThenHierarchy) {
  Canvas* high = MakeCanvas("High", 5);
  Canvas* low = MakeCanvas("Low", -1);
  Canvas* same = MakeCanvas("Same", 5);  // enabled after "High": drawn above it
  Image* a = Make("A", high);
  Image* back = Make("Back", low);
  Image* front = Make("Front", low);
  Image* child = Make("Child", back);  // under "Back", before "Front"
  Image* c = Make("C", same);
  Frame();
  const UiPaintStats stats = Build();
  EXPECT_EQ(stats.canvases, 3);
  std::vector<const Graphic*> order;
  for (const UiPaintItem& item : painter->items())
    order.push_back(item.graphic);
  EXPECT_EQ(order, (std::vector<const Graphic*>{back, child, front, a, c}));
}

TEST_F(UiPainterTest, ImagesShowTheirSpriteAndFill) {
  Canvas* canvas = MakeCanvas();
  Texture2D texture(64, 32);
  std::unique_ptr<Sprite> sprite = Sprite::Create(&texture);
  sprite->rect = {16.0f, 8.0f, 32.0f, 16.0f};
  Image* image = Make("Icon", canvas, Vec2(0.0f), Vec2(200.0f, 200.0f));
  image->sprite = sprite.get();
  Frame();
  Build();
  // The sprite's rectangle of the texture, top row first; the top-left vertex shows its top-left.
  std::vector<UiVertex> vs = VerticesOf(image);
  ASSERT_EQ(vs.size(), 4u);
  EXPECT_EQ(vs[3].position, Vec2(860.0f, 640.0f));
  EXPECT_EQ(vs[3].uv, Vec2(0.25f, 0.25f));
  EXPECT_EQ(vs[1].position, Vec2(1060.0f, 440.0f));
  EXPECT_EQ(vs[1].uv, Vec2(0.75f, 0.75f));

  // Preserving the aspect (2:1) narrows the drawing to 200 x 100 about the pivot.
  image->preserveAspect = true;
  Build();
  EXPECT_EQ(Bounds(VerticesOf(image)), Vec4(860.0f, 490.0f, 1060.0f, 590.0f));
  image->preserveAspect = false;

  // Fills, as a share of the 200 x 200 rectangle (860..1060, 440..640).
  image->type = Image::Type::Filled;
  struct Case {
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    Vec4 bounds;
  };
  const Case cases[] = {
      {Image::FillMethod::Horizontal, 0, true, 0.25f, {860, 440, 910, 640}},
      {Image::FillMethod::Horizontal, 1, true, 0.25f, {1010, 440, 1060, 640}},
      {Image::FillMethod::Vertical, 0, true, 0.5f, {860, 440, 1060, 540}},
      {Image::FillMethod::Radial360, 0, true, 0.25f, {860, 440, 960, 540}},  // bottom, to the left
      {Image::FillMethod::Radial360,
       0,
       false,
       0.25f,
       {960, 440, 1060, 540}},                                               // bottom, to the right
      {Image::FillMethod::Radial360, 2, true, 0.5f, {960, 440, 1060, 640}},  // top, round the right
      {Image::FillMethod::Radial180, 0, true, 0.5f, {860, 440, 960, 640}},   // from the left side
      {Image::FillMethod::Radial90, 0, true, 1.0f, {860, 440, 1060, 640}},
  };
  for (const Case& c : cases) {
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillClockwise = c.clockwise;
    image->SetFillAmount(c.amount);
    Build();
    const Vec4 b = Bounds(VerticesOf(image));
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(b[k], c.bounds[k], 0.01f)
          << "method " << static_cast<int>(c.method) << " origin " << c.origin << " clockwise "
          << c.clockwise << " edge " << k;
    }
  }
  image->SetFillAmount(0.0f);
  EXPECT_EQ(Build().images, 0);
}

// A full-screen guide mask (1920 x 1080 reference units, centred) with a window cut by its
// material. Points are screen pixels; the window's edges are avoided by a few pixels.
TEST_F(UiPainterTest, AGuideMaskLeavesItsWindowClear) {
  struct Probe {
    Vec2 point;
    bool covered;
  };
  struct Case {
    const char* what;
    const char* shader;
    Vec2 centre;
    float sx, sy;
    int screenWidth;  // 1920 or 960: the canvas scale is 1 or 0.5
    float clearArea;  // screen pixels left uncovered inside the mask
    std::vector<Probe> probes;
  };
  // The window about (300, -200) with half sizes 105 x 55 is x 1155..1365, y 285..395 on the
  // full screen, and half that about (630, 170) at scale 0.5.
  const std::vector<Case> cases = {
      {"window",
       "UI/GuideMask",
       {300, -200},
       105,
       55,
       1920,
       210.0f * 110.0f,
       {{{1260, 340}, false},
        {{1158, 288}, false},
        {{1362, 392}, false},
        {{1150, 340}, true},
        {{1370, 340}, true},
        {{1260, 280}, true},
        {{1260, 400}, true},
        {{10, 10}, true},
        {{1910, 1070}, true}}},
      {"cleared", "UI/GuideMask", {0, 0}, 0, 0, 1920, 0.0f, {{{960, 540}, true}, {{10, 10}, true}}},
      {"one half size only", "UI/GuideMask", {0, 0}, 50, 0, 1920, 0.0f, {{{960, 540}, true}}},
      {"any shader with half sizes",
       "UI/Default",
       {0, 0},
       100,
       50,
       1920,
       200.0f * 100.0f,
       {{{960, 540}, false}, {{1065, 540}, true}}},
      {"half scale",
       "UI/GuideMask",
       {300, -200},
       105,
       55,
       960,
       105.0f * 55.0f,
       {{{630, 170}, false},
        {{580, 145}, false},
        {{575, 170}, true},
        {{685, 170}, true},
        {{630, 140}, true},
        {{630, 200}, true},
        {{560, 170}, true}}},  // inside the window were it not scaled
      {"past the right edge",
       "UI/GuideMask",
       {900, 0},
       100,
       55,
       1920,
       160.0f * 110.0f,  // cut off at the mask's edge: x 1760..1920
       {{{1900, 540}, false}, {{1755, 540}, true}, {{1900, 600}, true}}},
      {"over the whole mask", "UI/GuideMask", {0, 0}, 2000, 2000, 1920, 1920.0f * 1080.0f, {}},
  };

  Canvas* canvas = MakeCanvas();
  Image* mask = Make("Mask", canvas, Vec2(0.0f), Vec2(1920.0f, 1080.0f));
  mask->color = Color{0.0f, 0.0f, 0.0f, 0.6f};
  Material material;
  mask->material = &material;
  auto covers = [](const std::vector<std::array<Vec2, 3>>& tris, Vec2 p) {
    auto side = [](Vec2 a, Vec2 b, Vec2 q) {
      return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
    };
    return std::any_of(tris.begin(), tris.end(), [&](const std::array<Vec2, 3>& t) {
      const float d0 = side(t[0], t[1], p);
      const float d1 = side(t[1], t[2], p);
      const float d2 = side(t[2], t[0], p);
      return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
    });
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    material.shader = c.shader;
    material.SetVector("_Center", Vec4(c.centre, 0.0f, 0.0f));
    material.SetFloat("_SliderX", c.sx);
    material.SetFloat("_SliderY", c.sy);
    const int height = c.screenWidth * 9 / 16;
    SetScreen(c.screenWidth, height);
    Frame();
    painter->Build(*rt, c.screenWidth, height);
    const UiPaintItem* item = ItemOf(mask);
    const float maskArea = static_cast<float>(c.screenWidth * height);
    if (c.clearArea >= maskArea) {
      EXPECT_EQ(item, nullptr);  // nothing of it is left to draw
      continue;
    }
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->material, &material);
    const std::vector<std::array<Vec2, 3>> tris = painter->Triangles(*item);
    float area = 0.0f;  // the pieces never overlap, so their areas add up
    for (const auto& t : tris) {
      area +=
          std::abs((t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y)) *
          0.5f;
    }
    EXPECT_NEAR(area, maskArea - c.clearArea, 1.0f);
    for (const Probe& p : c.probes) {
      EXPECT_EQ(covers(tris, p.point), p.covered) << p.point.x << ", " << p.point.y;
    }
    for (const UiVertex& v : painter->Vertices(*item))
      ExpectColor(v.color, mask->color, "the mask's own colour");
  }
}

TEST(UiPainterFontTest, WithoutItsFontTextsUseTheLatinFace) {
  for (const char* file : {"/none/such.ttc", "/scenes/one.scene.json"}) {
    UiPainter painter(std::string(BURROW_TEST_FIXTURES) + file);
    EXPECT_FALSE(painter.fontLoaded()) << file;
    EXPECT_TRUE(painter.HasGlyph(U'A')) << file;
    EXPECT_FALSE(painter.HasGlyph(U'挖')) << file;
  }
}

}  // namespace
}  // namespace engine::testing
