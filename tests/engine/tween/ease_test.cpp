// Easing curves: values at a few points, the ends, clamping, and the default.
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// Compares EaseValue with worked values for a table of curves, then checks the ends and the
// clamping for each entry of EnumNames<Ease>. The first test finds a curve's name by using its
// enum value as an index into that table. The last test checks the order which makes that lookup
// valid.
TEST(EaseTest, CurvesHaveTheirValuesAtAFewPoints) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // The expected values follow from the curve formulas: OutQuad at 0.25 is 1 - 0.75^2 = 0.4375,
  // and InCirc at 0.6 is 1 - sqrt(1 - 0.36) = 0.2.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},          {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::OutQuad, 0.25f, 0.4375f},     {Ease::InQuad, 0.5f, 0.25f},
      {Ease::InOutQuad, 0.25f, 0.125f},    {Ease::InOutQuad, 0.5f, 0.5f},
      {Ease::InOutQuad, 0.75f, 0.875f},    {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::OutQuint, 0.2f, 0.67232f},    {Ease::InOutSine, 0.25f, 0.1464466f},
      {Ease::InOutSine, 0.5f, 0.5f},       {Ease::OutSine, 0.5f, 0.7071068f},
      {Ease::InCubic, 0.5f, 0.125f},       {Ease::InOutCubic, 0.75f, 0.9375f},
      {Ease::InOutQuart, 0.25f, 0.03125f}, {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InCirc, 0.6f, 0.2f},          {Ease::OutBack, 0.5f, 1.0876975f},  // overshoots
      {Ease::InBack, 0.5f, -0.0876975f},   {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InOutBounce, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(EnumNames<Ease>::values[static_cast<std::size_t>(c.ease)].first) +
                 " at " + std::to_string(c.t));
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f);
  }
}

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndClampsItsInput) {
  for (const auto& [name, ease] : EnumNames<Ease>::values) {
    SCOPED_TRACE(std::string(name));
    EXPECT_NEAR(EaseValue(ease, 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(EaseValue(ease, 1.0f), 1.0f, 1e-6f);
    // Exact equality is meant here: an input outside 0..1 must give the same float as the nearest
    // end.
    EXPECT_EQ(EaseValue(ease, -0.5f), EaseValue(ease, 0.0f));
    EXPECT_EQ(EaseValue(ease, 1.5f), EaseValue(ease, 1.0f));
  }
}

TEST(EaseTest, NamesFollowTheEnumOrderAndTheDefaultIsOutQuad) {
  for (std::size_t i = 0; i < EnumNames<Ease>::values.size(); ++i) {
    EXPECT_EQ(static_cast<std::size_t>(EnumNames<Ease>::values[i].second), i);
  }
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

}  // namespace
}  // namespace engine
