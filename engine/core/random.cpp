/*
 * Seeds a four-word state and turns its 64-bit outputs into integer and float ranges. Every draw
 * goes through Next, which advances the state, so results depend on the seed and on the order of
 * calls. The static Random calls use the current runtime's generator, so they share one sequence.
 */
#include "engine/core/random.h"

#include "engine/core/runtime.h"

namespace engine {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}

}  // namespace

// xoshiro256**: small, fast, and the same sequence on every platform for a given seed.
void RandomGenerator::InitState(std::uint64_t seed) {
  // SplitMix advances `seed` by reference, so the four words differ and even seed 0 can't give the
  // all-zero state, from which Next would return only zeros.
  for (auto& s : s_)
    s = SplitMix(seed);
}

std::uint64_t RandomGenerator::Next() {
  const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

int RandomGenerator::Range(int min, int max) {
  if (max <= min) return min;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Rejection keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t r = Next();
  // `limit` is a multiple of `span`. With span 10 it ends in 610 and UINT64_MAX in 615, so those
  // last six values are drawn again.
  while (r >= limit)
    r = Next();
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r % span));
}

float RandomGenerator::value() {
  // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
  return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1u);
}

float RandomGenerator::Range(float min, float max) {
  return min + (max - min) * value();
}

void Random::InitState(std::uint64_t seed) {
  Runtime::Current().random().InitState(seed);
}
int Random::Range(int min, int max) {
  return Runtime::Current().random().Range(min, max);
}
float Random::Range(float min, float max) {
  return Runtime::Current().random().Range(min, max);
}
float Random::value() {
  return Runtime::Current().random().value();
}

}  // namespace engine
