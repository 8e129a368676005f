#pragma once
// Seedable random source. Draws are built from the raw Mersenne Twister output by our own rules,
// not by the standard distributions, so a seed gives the same rolls with every compiler.
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <utility>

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

// The game's shared stream. Main thread only. Seeded from the device at start; tests and
// reproducible runs seed it, and that seed is the run's seed. A reset of the static state
// (StaticState.h) starts it again from kResetSeed.
class Random {
 public:
  static constexpr std::uint32_t kResetSeed = 12345;
  // Seeds the shared stream; every named stream starts again from this seed.
  static void Seed(std::uint32_t seed);
  static int Range(int a, int b) { return Shared().Range(a, b); }
  static float Range(float a, float b) { return Shared().Range(a, b); }
  static float value() { return Shared().value(); }
  static Rng& Shared();

  static std::uint32_t RunSeed();
  // The seed of the stream named `name` in this run: the same run seed and name, the same seed.
  static std::uint32_t StreamSeed(std::string_view name);
  // Counts the seedings, so streams notice a new run seed.
  static std::uint64_t Generation();
};

// A stream of its own for a manager whose rolls must be reproducible and must not shift when
// someone else rolls more or less often. It is seeded from the run's seed and its name, and
// starts again whenever the run is seeded anew.
class RandomStream {
 public:
  explicit RandomStream(std::string name) : name_(std::move(name)) {}

  int Range(int a, int b) { return Get().Range(a, b); }
  float Range(float a, float b) { return Get().Range(a, b); }
  float value() { return Get().value(); }
  Rng& Get();
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  Rng rng_;
  std::uint64_t generation_ = ~std::uint64_t{0};
};

}  // namespace driftholm::engine
