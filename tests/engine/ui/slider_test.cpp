// Sliders: the value stays clamped to the range (and whole when asked), changes fire once, the
// fill follows the value, and pressing along the slider sets it.
#include "engine/ui/slider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

class SliderTest : public UiTest {
 protected:
  SliderTest() {
    Image* bar = Make("Power", MakeCanvas(), {0, 0}, {400, 40});  // x 760..1160
    Image* fill = Make("Fill", bar, {0, 0}, {0, 0});
    slider = bar->gameObject()->AddComponent<Slider>();
    slider->fillRect = RectOf(fill);
    slider->onValueChanged.AddListener([this](float v) { seen.push_back(v); });
  }
  Slider* slider;
  std::vector<float> seen;
};

TEST_F(SliderTest, ValueIsClampedToTheRange) {
  slider->SetMaxValue(20);
  struct Case {
    bool whole;
    float set;
    float expected;
  };
  const Case cases[] = {{false, 7.25f, 7.25f}, {false, 25, 20}, {false, -3, 0}, {true, 7.25f, 7},
                        {true, 2.5f, 2},       {true, 3.5f, 4}, {true, 30, 20}};
  for (const Case& c : cases) {
    slider->SetWholeNumbers(c.whole);
    slider->SetValue(c.set);
    EXPECT_FLOAT_EQ(slider->value(), c.expected) << c.set << (c.whole ? " whole" : "");
  }
  seen.clear();
  slider->SetValue(20);     // already there: no event
  slider->SetMaxValue(10);  // narrowing the range moves the value and tells the listeners
  EXPECT_FLOAT_EQ(slider->value(), 10);
  EXPECT_THAT(seen, ElementsAre(10.0f));
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 1.0f);

  slider->SetMinValue(30);  // upside down: the minimum wins, nothing undefined
  EXPECT_FLOAT_EQ(slider->value(), 30);
  slider->SetMaxValue(30);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.0f);  // an empty range
}

TEST_F(SliderTest, FillFollowsTheValueAndPressingSetsIt) {
  slider->SetMaxValue(20);
  slider->SetValueWithoutNotify(5);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(slider->fillRect->anchorMax(), Vec2(0.25f, 1.0f));
  EXPECT_FLOAT_EQ(slider->fillRect->rect().width, 100.0f);

  MoveTo({860, 540});  // a quarter of the way along
  Press();
  Frame();
  EXPECT_FLOAT_EQ(slider->value(), 5);
  MoveTo({1060, 540});  // dragged to three quarters
  Frame();
  Release();
  Frame();
  EXPECT_FLOAT_EQ(slider->value(), 15);
  EXPECT_THAT(seen, ElementsAre(15.0f));
}

}  // namespace
}  // namespace engine::testing
