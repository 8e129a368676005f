#include "engine/Random.h"

#include <algorithm>

#include "engine/StaticState.h"

namespace driftholm::engine {

int Rng::Range(int a, int b) {
  if (b <= a) return a;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
  // Reject the top slice of the 32-bit range that does not divide evenly, so every value in
  // the span is equally likely.
  constexpr std::uint64_t kRange = std::uint64_t{1} << 32;
  const std::uint64_t accept = kRange - kRange % span;
  std::uint64_t x;
  do {
    x = NextUInt();
  } while (x >= accept);
  return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(x % span));
}

float Rng::value() { return static_cast<float>(NextUInt() / 4294967295.0); }

float Rng::Range(float a, float b) {
  const double u = NextUInt() / 4294967295.0;
  const double lo = std::min(a, b), hi = std::max(a, b);
  // Rounding may land a hair outside the bounds; both ends are exact floats, so clamping here
  // keeps the converted result inside them.
  return static_cast<float>(std::clamp(static_cast<double>(a) + (static_cast<double>(b) - a) * u, lo, hi));
}

Rng& Random::Shared() {
  static Rng rng{std::random_device{}()};
  return rng;
}

namespace {
[[maybe_unused]] const bool kResetRegistered = StaticState::Register("Random", [] {
  Random::Seed(Random::kResetSeed);
});
}  // namespace

}  // namespace driftholm::engine
