// Seeded random numbers: integer ranges exclude the maximum, float ranges include both ends.
#pragma once

#include <cstdint>

namespace engine {

class RandomGenerator {
 public:
  explicit RandomGenerator(std::uint64_t seed = 0x6275727277ULL) { InitState(seed); }
  void InitState(std::uint64_t seed);
  // [min, max); max <= min gives min, so Range(0, 0) is 0.
  int Range(int min, int max);
  // Between min and max, both included; works with min > max too.
  float Range(float min, float max);
  // In [0, 1].
  float value();

 private:
  std::uint64_t Next();
  std::uint64_t s_[4];
};

struct Random {
  static void InitState(std::uint64_t seed);
  static int Range(int min, int max);
  static float Range(float min, float max);
  static float value();
};

}  // namespace engine
