/*
 * Reads and writes numbers, byte blocks and strings in a caller's buffer, in big-endian order,
 * moving the caller's offset past what was handled. Numbers go through PutBigEndian and
 * GetBigEndian as unsigned bit patterns, so signed and floating-point values keep their exact
 * bits. Byte blocks carry a 32-bit length prefix and strings a 16-bit one. Bounds are checked
 * before any byte is touched, so a call that throws leaves buffer and offset as they were. A
 * reader must make its calls in the order the writer did, since no type marks are stored.
 */
#include "game/net/framework/XBuffer.h"

#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>

namespace driftholm::Vext::Client {
namespace {

// The largest length the signed 16-bit prefix can hold; 32768 would be stored as -32768, which
// ReadString takes for an empty string.
constexpr std::int64_t kMaxStringBytes = 32767;

// Offsets are widened so that offset + width can never wrap; a negative offset never fits.
void CheckWrite(std::int64_t offset, std::int64_t end, std::size_t length) {
  // `end` is one past the last byte written, so a write that exactly fills the buffer passes.
  if (offset < 0 || end > static_cast<std::int64_t>(length)) {
    throw std::invalid_argument("xbuffer write out of index " + std::to_string(end) + ", " +
                                std::to_string(length));
  }
}

void CheckRead(std::int32_t offset, std::int64_t width, std::size_t length) {
  if (offset < 0 || static_cast<std::int64_t>(offset) + width > static_cast<std::int64_t>(length)) {
    throw std::runtime_error("xbuffer read out of index");
  }
}

// Stores the highest byte first: the 32-bit value 258 becomes 00 00 01 02. U must be unsigned, so
// that the shifts bring in zeros and no sign bits.
template <class U>
void PutBigEndian(U bits, XBuffer::Buffer buffer, std::int32_t& offset) {
  constexpr int width = sizeof(U);
  CheckWrite(offset, static_cast<std::int64_t>(offset) + width, buffer.size());
  for (int i = 0; i < width; ++i) {
    buffer[static_cast<std::size_t>(offset) + i] =
        static_cast<std::uint8_t>(bits >> (8 * (width - 1 - i)));
  }
  offset += width;
}

// Rebuilds the value by shifting what it has up one byte and adding the next: 01 02 gives 1, then
// 1 * 256 + 2 = 258.
template <class U>
U GetBigEndian(XBuffer::ConstBuffer buffer, std::int32_t& offset) {
  constexpr int width = sizeof(U);
  CheckRead(offset, width, buffer.size());
  U bits = 0;
  for (int i = 0; i < width; ++i) {
    bits = static_cast<U>((bits << 8) | buffer[static_cast<std::size_t>(offset) + i]);
  }
  offset += width;
  return bits;
}

// Does no bounds check of its own; callers run CheckWrite for the whole size first. The empty case
// skips memcpy, whose pointers must be valid even for a size of zero.
void CopyIn(XBuffer::ConstBuffer value, XBuffer::Buffer buffer, std::int32_t& offset) {
  if (!value.empty()) std::memcpy(buffer.data() + offset, value.data(), value.size());
  offset += static_cast<std::int32_t>(value.size());
}

// Length of a valid UTF-8 sequence starting at s[i], or 0 when it is broken.
std::size_t ValidSequence(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return 1;
  std::size_t len = 0;
  // Range allowed for the second byte. Some lead bytes narrow it, which rejects encodings that
  // have the right shape but stand for no valid character.
  unsigned char lo = 0x80, hi = 0xBF;
  // C0 and C1 are left out because they could only start a two-byte form of a character that fits
  // in one byte.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    // Below A0 the character would fit in two bytes, so this form is overlong.
    if (b0 == 0xE0) lo = 0xA0;
    // Above 9F lie the surrogates U+D800 to U+DFFF, which UTF-8 may not encode.
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    // Below 90 the character would fit in three bytes.
    if (b0 == 0xF0) lo = 0x90;
    // Above 8F the value would pass U+10FFFF, the last code point.
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is broken; this test must precede the reads of the
  // following bytes.
  if (i + len > s.size()) return 0;
  const auto b1 = static_cast<unsigned char>(s[i + 1]);
  if (b1 < lo || b1 > hi) return 0;
  for (std::size_t k = 2; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if (b < 0x80 || b > 0xBF) return 0;
  }
  return len;
}

// Copies valid sequences and puts U+FFFD in place of each byte that starts none. For E2 82 41 the
// first two bytes each give one replacement, then "A" is kept, so three bytes become seven.
std::string DecodeUtf8(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size();) {
    const std::size_t len = ValidSequence(raw, i);
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      // Moves on by one byte only, so a valid character right after a broken lead byte is not
      // lost.
      ++i;
    } else {
      out.append(raw.substr(i, len));
      i += len;
    }
  }
  return out;
}

}  // namespace

void XBuffer::WriteInt(std::int32_t value, Buffer buffer, std::int32_t& offset) {
  PutBigEndian(static_cast<std::uint32_t>(value), buffer, offset);
}

void XBuffer::WriteShort(std::int16_t value, Buffer buffer, std::int32_t& offset) {
  PutBigEndian(static_cast<std::uint16_t>(value), buffer, offset);
}

void XBuffer::WriteLong(std::int64_t value, Buffer buffer, std::int32_t& offset) {
  PutBigEndian(static_cast<std::uint64_t>(value), buffer, offset);
}

void XBuffer::WriteFloat(float value, Buffer buffer, std::int32_t& offset) {
  PutBigEndian(std::bit_cast<std::uint32_t>(value), buffer, offset);
}

void XBuffer::WriteDouble(double value, Buffer buffer, std::int32_t& offset) {
  PutBigEndian(std::bit_cast<std::uint64_t>(value), buffer, offset);
}

void XBuffer::WriteByte(std::uint8_t value, Buffer buffer, std::int32_t& offset) {
  PutBigEndian(value, buffer, offset);
}

void XBuffer::WriteSByte(std::int8_t value, Buffer buffer, std::int32_t& offset) {
  PutBigEndian(static_cast<std::uint8_t>(value), buffer, offset);
}

void XBuffer::WriteBool(bool value, Buffer buffer, std::int32_t& offset) {
  PutBigEndian(static_cast<std::uint8_t>(value ? 1 : 0), buffer, offset);
}

void XBuffer::WriteBytes(ConstBuffer value, Buffer buffer, std::int32_t& offset) {
  const auto n = static_cast<std::int64_t>(value.size());
  // Covers prefix and content together, so a block that does not fit leaves no stray prefix
  // behind: 3 bytes at offset 0 need a buffer of at least 7.
  CheckWrite(offset, static_cast<std::int64_t>(offset) + n + IntSize, buffer.size());
  WriteInt(static_cast<std::int32_t>(n), buffer, offset);
  CopyIn(value, buffer, offset);
}

void XBuffer::WriteBytes(std::nullptr_t, Buffer buffer, std::int32_t& offset) {
  WriteInt(0, buffer, offset);
}

void XBuffer::WriteBytesWithoutLength(ConstBuffer value, Buffer buffer, std::int32_t& offset) {
  CheckWrite(offset, static_cast<std::int64_t>(offset) + static_cast<std::int64_t>(value.size()),
             buffer.size());
  CopyIn(value, buffer, offset);
}

void XBuffer::WriteBytesWithoutLength(std::nullptr_t, Buffer buffer, std::int32_t& offset) {
  WriteInt(0, buffer, offset);
}

// The bytes are stored as given, without a UTF-8 check; repair happens only in ReadString. The
// limit counts bytes, not characters.
void XBuffer::WriteString(std::string_view value, Buffer buffer, std::int32_t& offset) {
  const auto n = static_cast<std::int64_t>(value.size());
  if (n > kMaxStringBytes) {
    throw std::invalid_argument("string length exceed short.MaxValue " + std::to_string(n) + ", " +
                                std::to_string(kMaxStringBytes));
  }
  CheckWrite(offset, static_cast<std::int64_t>(offset) + n + ShortSize, buffer.size());
  WriteShort(static_cast<std::int16_t>(n), buffer, offset);
  CopyIn(ConstBuffer(reinterpret_cast<const std::uint8_t*>(value.data()), value.size()), buffer,
         offset);
}

// A null pointer is written as an empty string, so the reader cannot tell the two apart.
void XBuffer::WriteString(const char* value, Buffer buffer, std::int32_t& offset) {
  WriteString(value ? std::string_view(value) : std::string_view(), buffer, offset);
}

void XBuffer::WriteString(std::nullptr_t, Buffer buffer, std::int32_t& offset) {
  WriteString(std::string_view(), buffer, offset);
}

std::int32_t XBuffer::ReadInt(ConstBuffer buffer, std::int32_t& offset) {
  return static_cast<std::int32_t>(GetBigEndian<std::uint32_t>(buffer, offset));
}

std::int16_t XBuffer::ReadShort(ConstBuffer buffer, std::int32_t& offset) {
  return static_cast<std::int16_t>(GetBigEndian<std::uint16_t>(buffer, offset));
}

std::int64_t XBuffer::ReadLong(ConstBuffer buffer, std::int32_t& offset) {
  return static_cast<std::int64_t>(GetBigEndian<std::uint64_t>(buffer, offset));
}

float XBuffer::ReadFloat(ConstBuffer buffer, std::int32_t& offset) {
  return std::bit_cast<float>(GetBigEndian<std::uint32_t>(buffer, offset));
}

double XBuffer::ReadDouble(ConstBuffer buffer, std::int32_t& offset) {
  return std::bit_cast<double>(GetBigEndian<std::uint64_t>(buffer, offset));
}

std::uint8_t XBuffer::ReadByte(ConstBuffer buffer, std::int32_t& offset) {
  return GetBigEndian<std::uint8_t>(buffer, offset);
}

std::int8_t XBuffer::ReadSByte(ConstBuffer buffer, std::int32_t& offset) {
  return static_cast<std::int8_t>(GetBigEndian<std::uint8_t>(buffer, offset));
}

bool XBuffer::ReadBool(ConstBuffer buffer, std::int32_t& offset) {
  // Only 1 counts as true; any other byte, such as 2, reads as false.
  return GetBigEndian<std::uint8_t>(buffer, offset) == 1;
}

std::vector<std::uint8_t> XBuffer::ReadBytes(ConstBuffer buffer, std::int32_t& offset) {
  const std::int32_t n = ReadInt(buffer, offset);
  const auto remaining = static_cast<std::int64_t>(buffer.size()) - offset;
  // A length that is zero, negative or larger than what is left gives an empty result without
  // throwing, and the offset stays just past the prefix. With a prefix of 10 and 4 bytes left,
  // those 4 are what the next read sees.
  if (n <= 0 || remaining < n) return {};
  const auto* begin = buffer.data() + offset;
  offset += n;
  return {begin, begin + n};
}

std::string XBuffer::ReadString(ConstBuffer buffer, std::int32_t& offset) {
  const std::int16_t n = ReadShort(buffer, offset);
  const auto remaining = static_cast<std::int64_t>(buffer.size()) - offset;
  // Handled as in ReadBytes: an unusable length gives an empty string and only the two prefix
  // bytes are consumed.
  if (n <= 0 || remaining < n) return {};
  std::string_view raw(reinterpret_cast<const char*>(buffer.data() + offset),
                       static_cast<std::size_t>(n));
  // Advances by the stored byte count, not by the decoded length, which grows when broken bytes
  // are replaced.
  offset += n;
  return DecodeUtf8(raw);
}

}  // namespace driftholm::Vext::Client
