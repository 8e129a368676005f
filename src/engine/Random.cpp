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

namespace {
struct RunSeedState {
  std::uint32_t seed = std::random_device{}();
  std::uint64_t generation = 0;
};
RunSeedState& RunState() {
  static RunSeedState state;
  return state;
}

// FNV-1a over the name, then mixed with the run seed through a 32-bit finaliser, so close names
// and close seeds give unrelated streams.
std::uint32_t Mix(std::uint32_t seed, std::string_view name) {
  std::uint32_t h = 2166136261u;
  for (unsigned char ch : name) {
    h ^= ch;
    h *= 16777619u;
  }
  h ^= seed + 0x9e3779b9u + (h << 6) + (h >> 2);
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  h ^= h >> 16;
  return h;
}
}  // namespace

Rng& Random::Shared() {
  static Rng rng{RunState().seed};
  return rng;
}

void Random::Seed(std::uint32_t seed) {
  RunState().seed = seed;
  ++RunState().generation;
  Shared().Seed(seed);
}

std::uint32_t Random::RunSeed() { return RunState().seed; }
std::uint64_t Random::Generation() { return RunState().generation; }
std::uint32_t Random::StreamSeed(std::string_view name) { return Mix(RunState().seed, name); }

Rng& RandomStream::Get() {
  if (generation_ != Random::Generation()) {
    rng_.Seed(Random::StreamSeed(name_));
    generation_ = Random::Generation();
  }
  return rng_;
}

namespace {
[[maybe_unused]] const bool kRandomReset = StaticState::Register("Random", [] {
  Random::Seed(Random::kResetSeed);
});
}  // namespace

}  // namespace driftholm::engine
