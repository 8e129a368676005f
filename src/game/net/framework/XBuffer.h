#pragma once
// Big-endian readers and writers over a byte buffer at a moving offset. Writes that don't fit
// throw std::invalid_argument before touching anything; reads past the end throw
// std::runtime_error("xbuffer read out of index") and leave the offset alone.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace driftholm::Vext::Client {

class XBuffer {
 public:
  static constexpr int IntSize = 4;
  static constexpr int ShortSize = 2;
  static constexpr int LongSize = 8;
  static constexpr int FloatSize = 4;
  static constexpr int DoubleSize = 8;
  static constexpr int ByteSize = 1;
  static constexpr int SbyteSize = 1;
  static constexpr int BoolSize = 1;

  using Buffer = std::span<std::uint8_t>;
  using ConstBuffer = std::span<const std::uint8_t>;

  static void WriteInt(std::int32_t value, Buffer buffer, std::int32_t& offset);
  static void WriteShort(std::int16_t value, Buffer buffer, std::int32_t& offset);
  static void WriteLong(std::int64_t value, Buffer buffer, std::int32_t& offset);
  static void WriteFloat(float value, Buffer buffer, std::int32_t& offset);
  static void WriteDouble(double value, Buffer buffer, std::int32_t& offset);
  static void WriteByte(std::uint8_t value, Buffer buffer, std::int32_t& offset);
  static void WriteSByte(std::int8_t value, Buffer buffer, std::int32_t& offset);
  static void WriteBool(bool value, Buffer buffer, std::int32_t& offset);
  // nullptr stands for "no array": both forms then write an int32 0.
  static void WriteBytes(ConstBuffer value, Buffer buffer, std::int32_t& offset);
  static void WriteBytes(std::nullptr_t, Buffer buffer, std::int32_t& offset);
  static void WriteBytesWithoutLength(ConstBuffer value, Buffer buffer, std::int32_t& offset);
  static void WriteBytesWithoutLength(std::nullptr_t, Buffer buffer, std::int32_t& offset);
  // Text is taken as UTF-8 bytes; no string counts as "".
  static void WriteString(std::string_view value, Buffer buffer, std::int32_t& offset);
  static void WriteString(const char* value, Buffer buffer, std::int32_t& offset);
  static void WriteString(std::nullptr_t, Buffer buffer, std::int32_t& offset);

  static std::int32_t ReadInt(ConstBuffer buffer, std::int32_t& offset);
  static std::int16_t ReadShort(ConstBuffer buffer, std::int32_t& offset);
  static std::int64_t ReadLong(ConstBuffer buffer, std::int32_t& offset);
  static float ReadFloat(ConstBuffer buffer, std::int32_t& offset);
  static double ReadDouble(ConstBuffer buffer, std::int32_t& offset);
  static std::uint8_t ReadByte(ConstBuffer buffer, std::int32_t& offset);
  static std::int8_t ReadSByte(ConstBuffer buffer, std::int32_t& offset);
  static bool ReadBool(ConstBuffer buffer, std::int32_t& offset);
  // A non-positive or too large length gives an empty result, offset just past the length.
  static std::vector<std::uint8_t> ReadBytes(ConstBuffer buffer, std::int32_t& offset);
  // Invalid UTF-8 comes back with U+FFFD in place of the broken sequences.
  static std::string ReadString(ConstBuffer buffer, std::int32_t& offset);
};

}  // namespace driftholm::Vext::Client
