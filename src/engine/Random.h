#pragma once
// Seedable random source. Draws are built from the raw Mersenne Twister output by our own rules,
// not by the standard distributions, so a seed gives the same rolls with every compiler.
#include <cstdint>
#include <random>

namespace driftholm::engine {

// One independent stream, for code that wants its rolls apart from everyone else's.
class Rng {
 public:
  explicit Rng(std::uint32_t seed = 5489u) : gen_(seed) {}

  void Seed(std::uint32_t seed) { gen_.seed(seed); }
  // A raw 32-bit draw.
  std::uint32_t NextUInt() { return static_cast<std::uint32_t>(gen_()); }

  // Uniform in [a, b): the upper bound is never drawn; a when b <= a.
  int Range(int a, int b);
  // Uniform in [a, b], both ends included; either order of the bounds works.
  float Range(float a, float b);
  // Uniform in [0, 1], both ends included.
  float value();

 private:
  std::mt19937 gen_;
};

// The game's shared stream. Main thread only. Seeded from the device at start; tests seed it, and
// a reset of the static state (StaticState.h) starts it again from kResetSeed.
class Random {
 public:
  static constexpr std::uint32_t kResetSeed = 12345;
  static void Seed(std::uint32_t seed) { Shared().Seed(seed); }
  static int Range(int a, int b) { return Shared().Range(a, b); }
  static float Range(float a, float b) { return Shared().Range(a, b); }
  static float value() { return Shared().value(); }
  static Rng& Shared();
};

}  // namespace driftholm::engine
