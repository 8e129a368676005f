/*
 * Checks the engine's random numbers through a local Rng, the shared Random stream and named
 * RandomStreams. The tests with fixed seeds compare whole runs of rolls for repeatability, while
 * the range tests draw many values and check their bounds, coverage or spread. Random keeps its
 * state between tests, so those that depend on its rolls call Random::Seed first.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include "engine/Random.h"

using namespace driftholm::engine;

namespace {

// Takes the generator by reference, so the caller's stream moves on by n rolls; each lies in 0 to
// 999.
std::vector<int> Rolls(Rng& rng, int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(rng.Range(0, 1000));
  return out;
}

}  // namespace

TEST(Random, SameSeedSameRollsOtherSeedOtherRolls) {
  Rng a(1234), b(1234), c(1235);
  const auto ra = Rolls(a, 200);
  EXPECT_EQ(ra, Rolls(b, 200));
  EXPECT_NE(ra, Rolls(c, 200));

  // Reseeding starts the stream over.
  a.Seed(1234);
  EXPECT_EQ(Rolls(a, 200), ra);

  // The shared stream is the same generator.
  Random::Seed(1234);
  std::vector<int> shared;
  for (int i = 0; i < 200; ++i) shared.push_back(Random::Range(0, 1000));
  EXPECT_EQ(shared, ra);
}

TEST(Random, IntRangeExcludesTheUpperBound) {
  struct Case {
    int a, b;
  };
  Rng rng(7);
  // The cases at INT_MAX and INT_MIN catch arithmetic on the bounds that overflows int.
  for (Case c : {Case{0, 3}, Case{-2, 2}, Case{10, 11}, Case{INT_MAX - 2, INT_MAX},
                 Case{INT_MIN, INT_MIN + 3}}) {
    SCOPED_TRACE(std::to_string(c.a) + ".." + std::to_string(c.b));
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
      const int v = rng.Range(c.a, c.b);
      ASSERT_GE(v, c.a);
      ASSERT_LT(v, c.b);
      seen.insert(v);
    }
    // Every value of the span must turn up: -2..2 gives -2, -1, 0 and 1, so 4. Widening to long
    // long keeps the subtraction itself from overflowing.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(static_cast<long long>(c.b) - c.a));
  }
}

TEST(Random, IntRangeWithAnEmptySpanReturnsTheLowerBound) {
  Rng rng(7);
  EXPECT_EQ(rng.Range(5, 5), 5);
  EXPECT_EQ(rng.Range(5, 2), 5);
  EXPECT_EQ(Random::Range(-3, -3), -3);
}

TEST(Random, IntRangeCoversTheWholeIntSpan) {
  Rng rng(99);
  bool negative = false, positive = false;
  for (int i = 0; i < 1000; ++i) {
    // This span is 2^32 - 1 values wide, more than an int can hold.
    const int v = rng.Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(Random, IntRangeIsEvenlySpread) {
  Rng rng(2024);
  std::array<int, 10> counts{};
  constexpr int kDraws = 100'000;
  for (int i = 0; i < kDraws; ++i) ++counts[static_cast<std::size_t>(rng.Range(0, 10))];
  // Each bucket expects 10,000 hits, give or take 1,000. The standard deviation is about 95, so an
  // even generator stays well inside.
  for (int n : counts) EXPECT_NEAR(n, kDraws / 10, kDraws / 100);
}

TEST(Random, FloatRangeIncludesBothBounds) {
  // Between two neighbouring floats only the bounds themselves can come out, so both must.
  const float lo = 1.0f, hi = std::nextafter(1.0f, 2.0f);
  Rng rng(5);
  bool sawLo = false, sawHi = false;
  for (int i = 0; i < 1000; ++i) {
    const float v = rng.Range(lo, hi);
    ASSERT_TRUE(v == lo || v == hi) << v;
    sawLo |= v == lo;
    sawHi |= v == hi;
  }
  EXPECT_TRUE(sawLo);
  EXPECT_TRUE(sawHi);
}

TEST(Random, FloatRangeStaysInsideEitherOrderOfBounds) {
  Rng rng(11);
  // Both start outside the range on the far side, so the first draw replaces them.
  float minSeen = 10, maxSeen = -10;
  for (int i = 0; i < 20'000; ++i) {
    const float v = rng.Range(2.5f, -1.5f);
    ASSERT_GE(v, -1.5f);
    ASSERT_LE(v, 2.5f);
    minSeen = std::min(minSeen, v);
    maxSeen = std::max(maxSeen, v);
  }
  // The lowest 0.1 of a span of 4 is 2.5%, or about 500 of 20,000 even draws.
  EXPECT_LT(minSeen, -1.4f);
  EXPECT_GT(maxSeen, 2.4f);
  EXPECT_EQ(rng.Range(3.0f, 3.0f), 3.0f);
}

TEST(Random, ValueIsInTheUnitInterval) {
  Random::Seed(3);
  double sum = 0;
  constexpr int kDraws = 50'000;
  for (int i = 0; i < kDraws; ++i) {
    const float v = Random::value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    sum += v;
  }
  EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
}

TEST(Random, NamedStreamsFollowTheRunSeedAndNotEachOther) {
  Random::Seed(42);
  RandomStream fog("fog");
  RandomStream names("names");
  std::vector<int> fogRolls;
  for (int i = 0; i < 5; ++i) fogRolls.push_back(fog.Range(0, 1000));
  // Another manager rolling more or less, or the shared stream in between, shifts nothing.
  Random::Seed(42);
  RandomStream fogAgain("fog");
  // Uneven draws from other streams would shift fogAgain's rolls if they shared state.
  for (int i = 0; i < 17; ++i) names.Range(0, 1000);
  Random::Range(0, 10);
  std::vector<int> again;
  for (int i = 0; i < 5; ++i) again.push_back(fogAgain.Range(0, 1000));
  EXPECT_EQ(again, fogRolls);
  // A stream made before the seed starts again when the run is seeded.
  Random::Seed(42);
  std::vector<int> reseeded;
  // This fog has already rolled five times, so matching means the reseed rewound an existing
  // stream.
  for (int i = 0; i < 5; ++i) reseeded.push_back(fog.Range(0, 1000));
  EXPECT_EQ(reseeded, fogRolls);
  // Other names and other seeds give other streams.
  EXPECT_NE(Random::StreamSeed("fog"), Random::StreamSeed("names"));
  // Read while the run seed is still 42, to compare after the change to 43.
  const std::uint32_t at42 = Random::StreamSeed("fog");
  Random::Seed(43);
  EXPECT_NE(Random::StreamSeed("fog"), at42);
  EXPECT_EQ(Random::RunSeed(), 43u);
}
