// Clip sampling: interpolation between keys, holding outside them, length and looping.
#include "engine/animation/animation_clip.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

AnimationCurve Curve(std::vector<AnimationKey> keys) {
  AnimationCurve c;
  c.keys = std::move(keys);
  return c;
}

TEST(AnimationClipTest, CurveInterpolatesBetweenKeysAndHoldsOutside) {
  const AnimationCurve c = Curve({{0.0f, {0, 0, 0}}, {0.5f, {10, 0, -2}}, {1.0f, {10, 4, 0}}});
  struct Case {
    float time;
    Vec3 value;
  };
  const Case cases[] = {
      {-1.0f, {0, 0, 0}},   {0.0f, {0, 0, 0}},  {0.25f, {5, 0, -1}}, {0.5f, {10, 0, -2}},
      {0.75f, {10, 2, -1}}, {1.0f, {10, 4, 0}}, {3.0f, {10, 4, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.time);
    EXPECT_TRUE(ApproxEqual(c.Sample(k.time), k.value));
  }
  EXPECT_TRUE(ApproxEqual(Curve({}).Sample(1.0f), vec3::zero));
  // Two keys at one time: a jump, taken at that time.
  const AnimationCurve jump = Curve({{0.0f, {0, 0, 0}}, {0.5f, {1, 0, 0}}, {0.5f, {2, 0, 0}}});
  EXPECT_TRUE(ApproxEqual(jump.Sample(0.5f), {2, 0, 0}));
}

TEST(AnimationClipTest, LengthAndClipTimeForLoopsAndOneShots) {
  AnimationClip clip;
  clip.curves = {Curve({{0.0f, {}}, {0.4f, {}}}), Curve({{0.1f, {}}, {0.6f, {}}})};
  EXPECT_FLOAT_EQ(clip.Duration(), 0.6f);  // the last key of any curve
  clip.length = 0.4f;
  EXPECT_FLOAT_EQ(clip.Duration(), 0.4f);
  EXPECT_FLOAT_EQ(clip.ClipTime(0.5), 0.4f);  // a one-shot holds its end
  clip.loop = true;
  EXPECT_NEAR(clip.ClipTime(0.5), 0.1f, 1e-6f);
  EXPECT_NEAR(clip.ClipTime(1.3), 0.1f, 1e-6f);
  AnimationClip pose;
  pose.curves = {Curve({{0.0f, {1, 2, 3}}})};
  EXPECT_FLOAT_EQ(pose.Duration(), 0.0f);
  EXPECT_FLOAT_EQ(pose.ClipTime(5.0), 0.0f);
}

}  // namespace
}  // namespace engine
