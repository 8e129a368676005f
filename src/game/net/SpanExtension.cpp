/*
 * Writes big-endian integers and raw bytes at a running offset, and reads such integers back. The
 * writers pass through CheckRoom, which throws when the bytes do not fit, and then advance the
 * offset by what they wrote, so calls can be chained to build a header. The readers take a bare
 * pointer and check nothing: the caller must make sure that 4 or 8 bytes are readable.
 */
#include "game/net/SpanExtension.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace driftholm::net {
namespace {
void CheckRoom(std::span<std::uint8_t> buffer, int offset, std::size_t width) {
  // Added in 64 bits, so an offset near the int maximum cannot wrap. In a 10-byte buffer, offset 6
  // with width 4 ends at 10 and fits; offset 7 ends at 11 and throws.
  const long long end = static_cast<long long>(offset) + static_cast<long long>(width);
  if (offset < 0 || end > static_cast<long long>(buffer.size()))
    throw std::invalid_argument("xbuffer write out of index " + std::to_string(end) + ", " +
                                std::to_string(buffer.size()));
}
}  // namespace

void SpanExtension::WriteInt(std::span<std::uint8_t> buffer, std::int32_t value, int& offset) {
  CheckRoom(buffer, offset, IntSize);
  // Unsigned, so the shifts work on the plain bit pattern, sign included: 258 becomes 00 00 01 02
  // and -1 becomes FF FF FF FF.
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < IntSize; ++i) buffer[offset + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  offset += IntSize;
}

void SpanExtension::WriteLong(std::span<std::uint8_t> buffer, std::int64_t value, int& offset) {
  CheckRoom(buffer, offset, LongSize);
  const auto v = static_cast<std::uint64_t>(value);
  for (int i = 0; i < LongSize; ++i) buffer[offset + i] = static_cast<std::uint8_t>(v >> (56 - 8 * i));
  offset += LongSize;
}

void SpanExtension::WriteBytesWithoutLength(std::span<std::uint8_t> buffer, const std::vector<std::uint8_t>* bytes,
                                            int& offset) {
  if (bytes == nullptr) {
    WriteInt(buffer, 0, offset);
    return;
  }
  WriteBytesWithoutLength(buffer, std::span<const std::uint8_t>(*bytes), offset);
}

void SpanExtension::WriteBytesWithoutLength(std::span<std::uint8_t> buffer, std::span<const std::uint8_t> bytes,
                                            int& offset) {
  CheckRoom(buffer, offset, bytes.size());
  // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (!bytes.empty()) std::memcpy(buffer.data() + offset, bytes.data(), bytes.size());
  offset += static_cast<int>(bytes.size());
}

std::int32_t SpanExtension::ReadInt(const std::uint8_t* p) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
                                   (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]));
}

std::int64_t SpanExtension::ReadLong(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (int i = 0; i < LongSize; ++i) v = (v << 8) | p[i];
  return static_cast<std::int64_t>(v);
}

}  // namespace driftholm::net
