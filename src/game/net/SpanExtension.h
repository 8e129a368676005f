#pragma once
// Big-endian writers for frame headers. Each checks the room first and leaves the offset alone
// when there is none.
#include <cstdint>
#include <span>
#include <vector>

namespace driftholm::net {

struct SpanExtension {
  static constexpr int IntSize = 4;
  static constexpr int LongSize = 8;
  static void WriteInt(std::span<std::uint8_t> buffer, std::int32_t value, int& offset);
  static void WriteLong(std::span<std::uint8_t> buffer, std::int64_t value, int& offset);
  // No length prefix; a missing array writes the int 0 instead.
  static void WriteBytesWithoutLength(std::span<std::uint8_t> buffer, const std::vector<std::uint8_t>* bytes,
                                      int& offset);
  static void WriteBytesWithoutLength(std::span<std::uint8_t> buffer, std::span<const std::uint8_t> bytes,
                                      int& offset);
  static std::int32_t ReadInt(const std::uint8_t* p);
  static std::int64_t ReadLong(const std::uint8_t* p);
};

}  // namespace driftholm::net
