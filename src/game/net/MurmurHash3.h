#pragma once
// 32-bit x86 MurmurHash3 over raw bytes. Message type ids are this hash of the type's full name,
// so it has to be usable at compile time for the id constants.
#include <cstdint>
#include <string_view>

namespace driftholm::net {

namespace murmur_detail {
constexpr std::uint32_t Rotl(std::uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }

template <class ByteAt>
constexpr std::uint32_t Mix(ByteAt at, std::uint32_t length, std::uint32_t seed) {
  constexpr std::uint32_t c1 = 0xcc9e2d51u;
  constexpr std::uint32_t c2 = 0x1b873593u;
  std::uint32_t h = seed;
  const std::uint32_t blocks = length / 4;
  for (std::uint32_t b = 0; b < blocks; ++b) {
    const std::uint32_t i = b * 4;
    std::uint32_t k = static_cast<std::uint32_t>(at(i)) | (static_cast<std::uint32_t>(at(i + 1)) << 8) |
                      (static_cast<std::uint32_t>(at(i + 2)) << 16) |
                      (static_cast<std::uint32_t>(at(i + 3)) << 24);
    k *= c1;
    k = Rotl(k, 15);
    k *= c2;
    h ^= k;
    h = Rotl(h, 13);
    h = h * 5 + 0xe6546b64u;
  }
  const std::uint32_t tail = blocks * 4;
  std::uint32_t k = 0;
  switch (length & 3u) {
    case 3: k ^= static_cast<std::uint32_t>(at(tail + 2)) << 16; [[fallthrough]];
    case 2: k ^= static_cast<std::uint32_t>(at(tail + 1)) << 8; [[fallthrough]];
    case 1:
      k ^= static_cast<std::uint32_t>(at(tail));
      k *= c1;
      k = Rotl(k, 15);
      k *= c2;
      h ^= k;
      break;
    default: break;
  }
  h ^= length;
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  h ^= h >> 16;
  return h;
}
}  // namespace murmur_detail

struct MurmurHash3 {
  static constexpr std::uint32_t Hash(const std::uint8_t* data, std::uint32_t length, std::uint32_t seed) {
    return murmur_detail::Mix(
        [data](std::uint32_t i) { return data[i]; }, length, seed);
  }

  // UTF-8 bytes of the text, no terminator.
  static constexpr std::uint32_t Hash(std::string_view str, std::uint32_t seed) {
    return murmur_detail::Mix([str](std::uint32_t i) { return static_cast<std::uint8_t>(str[i]); },
               static_cast<std::uint32_t>(str.size()), seed);
  }

};

inline constexpr std::uint32_t kTypeIdSeed = 27;

// Signed reading of the hash: ids travel as int32 on the wire.
constexpr std::int32_t TypeIdOf(std::string_view fullName) {
  return static_cast<std::int32_t>(MurmurHash3::Hash(fullName, kTypeIdSeed));
}

}  // namespace driftholm::net
