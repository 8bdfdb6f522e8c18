// A texture's mip levels, made on the CPU before upload: each texel the rounded mean of the 2 x 2
// it covers, down to one texel.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/gl/gpu_cache.h"

namespace engine::testing {
namespace {

TEST(TextureLevelsTest, EachTexelIsTheRoundedMeanOfTheFourItCovers) {
  // 4 x 2: two 2 x 2 blocks. Red averages 0,1,2,3 -> 1.5 -> 2; green 255 everywhere; blue a
  // checker of 0 and 255 -> 127.5 -> 128; alpha 10,10,11,11 -> 10.5 -> 11. The second block is
  // all 100 but one texel of 101 (100.25 -> 100).
  const std::vector<std::uint8_t> image = {
      0, 255, 0,   10, 1, 255, 255, 10, 100, 100, 100, 100, 100, 100, 100, 100,
      2, 255, 255, 11, 3, 255, 0,   11, 100, 100, 100, 100, 101, 101, 101, 101,
  };
  const std::vector<std::uint8_t> half = HalveRgba8(image.data(), 4, 2);
  const std::vector<std::uint8_t> expected = {2, 255, 128, 11, 100, 100, 100, 100};
  EXPECT_EQ(half, expected);
}

TEST(TextureLevelsTest, ThinAndOddImagesHalveToTheSizesTheDriverExpects) {
  struct Case {
    int width, height;
    std::size_t texels;  // of the next level
  };
  for (const Case c :
       {Case{8, 1, 4}, Case{1, 8, 4}, Case{1, 1, 1}, Case{5, 3, 2}, Case{256, 128, 128 * 64}}) {
    const std::vector<std::uint8_t> image(static_cast<std::size_t>(c.width * c.height) * 4, 77);
    const std::vector<std::uint8_t> half = HalveRgba8(image.data(), c.width, c.height);
    EXPECT_EQ(half.size(), c.texels * 4) << c.width << " x " << c.height;
    for (std::uint8_t v : half)
      ASSERT_EQ(v, 77) << c.width << " x " << c.height;
  }
}

}  // namespace
}  // namespace engine::testing
