// Rich text: tags become runs, broken tags show as typed.
#include "engine/ui/rich_text.h"

#include <gtest/gtest.h>

#include <ostream>

#include "engine/ui/text.h"
#include "engine/ui/ui_fixture.h"

namespace engine {
// Readable failures.
void PrintTo(const TextRun& r, std::ostream* os) {
  *os << "\"" << r.text << "\" (" << r.style.color.r << "," << r.style.color.g << ","
      << r.style.color.b << "," << r.style.color.a << (r.style.bold ? " bold" : "")
      << (r.style.italic ? " italic" : "") << " size " << r.style.size << ")";
}
}  // namespace engine

namespace engine::testing {
namespace {

const Color kWhite{1, 1, 1, 1};
const Color kGreen{0, 1, 0, 1};
const Color kRed{1, 0, 0, 1};

// The default size of 20 is shared by the base style and the expected runs, so a case spells out a
// size only when a tag changes it.
TextStyle Style(Color c, bool bold = false, bool italic = false, int size = 20) {
  return {c, bold, italic, size};
}

TEST(RichTextTest, TagsSplitTheTextIntoStyledRuns) {
  struct Case {
    const char* text;
    std::vector<TextRun> runs;
  };
  const TextStyle base = Style(kWhite);
  // Colours take names or 3, 6 or 8 hex digits: #0f0 equals #00ff00, and the 80 in #ff000080 is
  // 128 of 255 alpha. In the crossed tags, the b opened outside the i finds no partner and shows
  // as text; the i pairs with its own end, so "x</b>" becomes one italic run. Text around a broken
  // tag stays in a single run, and an empty string gives no runs at all.
  const Case cases[] = {
      {"20/20", {{"20/20", base}}},
      {"<color=#00ff00ff>3</color>/5", {{"3", Style(kGreen)}, {"/5", base}}},
      {"<color=red>能量</color>不足", {{"能量", Style(kRed)}, {"不足", base}}},
      {"<color=#0f0>a<b>b</b></color>", {{"a", Style(kGreen)}, {"b", Style(kGreen, true)}}},
      {"<i><size=30>x</size></i>", {{"x", Style(kWhite, false, true, 30)}}},
      {"<color=#ff000080>x</color>", {{"x", Style({1, 0, 0, 128.0f / 255.0f})}}},
      // Broken or unknown tags stay as typed.
      {"<color=#00ff00>never closed", {{"<color=#00ff00>never closed", base}}},
      {"a</b>c", {{"a</b>c", base}}},
      {"<b><i>x</b></i>", {{"<b>", base}, {"x</b>", Style(kWhite, false, true)}}},
      {"<colour=red>x</colour>", {{"<colour=red>x</colour>", base}}},
      {"<color=#12345>x</color>", {{"<color=#12345>x</color>", base}}},
      {"3 < 5 > 4", {{"3 < 5 > 4", base}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseRichText(c.text, base), c.runs) << c.text;
  }
  EXPECT_EQ(StripRichText("<color=#00ff00ff>3</color>/5"), "3/5");
}

class TextTest : public UiTest {};

TEST_F(TextTest, RunsTakeTheTextsOwnStyleOutsideTags) {
  Text* t = Make<Text>("Bag", MakeCanvas());
  t->color = kRed;
  t->fontSize = 32;
  t->fontStyle = FontStyle::Bold;
  t->text = "<color=#00ff00ff>3</color>/5";
  // An assertion that ends the test, since the lines below index into the runs.
  ASSERT_EQ(t->runs().size(), 2u);
  // The tag replaces only the colour; bold and size 32 still come from the text component.
  EXPECT_EQ(t->runs()[0].style, Style(kGreen, true, false, 32));
  EXPECT_EQ(t->runs()[1].style, Style(kRed, true, false, 32));
  EXPECT_EQ(t->plainText(), "3/5");
  // Switching the flag must take effect on the next call to runs(), with the tags then kept as
  // plain characters.
  t->supportRichText = false;
  ASSERT_EQ(t->runs().size(), 1u);
  EXPECT_EQ(t->runs()[0].text, t->text);
  EXPECT_EQ(t->plainText(), t->text);
}

}  // namespace
}  // namespace engine::testing
