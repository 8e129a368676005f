/*
 * Pins the byte layout and the failure behaviour of the XBuffer readers and writers, which work on
 * a byte buffer plus an offset passed by reference. A table compares writers with literal
 * big-endian bytes, then a round trip reads mixed values back in the order they were written. The
 * other tests cover input that does not fit: a write or read past the end throws and leaves the
 * offset alone, while a bad length prefix gives an empty value and moves the offset past the
 * prefix.
 */
#include "game/net/framework/XBuffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace driftholm::Vext::Client {
namespace {

using Bytes = std::vector<std::uint8_t>;

// `expected` does double duty: its bytes are compared with the buffer, and its size is the offset
// the write must end on.
struct WriteCase {
  const char* name;
  std::function<void(XBuffer::Buffer, std::int32_t&)> write;
  Bytes expected;
};

// Null and empty input differ by writer. A null string becomes a zero short and null bytes a zero
// int. WriteBytesWithoutLength still writes four zero bytes for null, but nothing for an empty
// vector.
TEST(XBuffer, WritesBigEndianForms) {
  const std::vector<WriteCase> cases = {
      {"int 1", [](auto b, auto& o) { XBuffer::WriteInt(1, b, o); }, {0x00, 0x00, 0x00, 0x01}},
      {"short -2", [](auto b, auto& o) { XBuffer::WriteShort(-2, b, o); }, {0xFF, 0xFE}},
      {"long", [](auto b, auto& o) { XBuffer::WriteLong(0x0102030405060708, b, o); },
       {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}},
      {"float 1.0", [](auto b, auto& o) { XBuffer::WriteFloat(1.0f, b, o); }, {0x3F, 0x80, 0x00, 0x00}},
      {"double 1.0", [](auto b, auto& o) { XBuffer::WriteDouble(1.0, b, o); },
       {0x3F, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {"byte", [](auto b, auto& o) { XBuffer::WriteByte(0xAB, b, o); }, {0xAB}},
      {"sbyte -1", [](auto b, auto& o) { XBuffer::WriteSByte(-1, b, o); }, {0xFF}},
      {"bool", [](auto b, auto& o) { XBuffer::WriteBool(true, b, o); XBuffer::WriteBool(false, b, o); }, {0x01, 0x00}},
      {"string abc", [](auto b, auto& o) { XBuffer::WriteString("abc", b, o); }, {0x00, 0x03, 0x61, 0x62, 0x63}},
      {"no string", [](auto b, auto& o) { XBuffer::WriteString(nullptr, b, o); }, {0x00, 0x00}},
      {"null char pointer", [](auto b, auto& o) { XBuffer::WriteString(static_cast<const char*>(nullptr), b, o); },
       {0x00, 0x00}},
      {"bytes", [](auto b, auto& o) { XBuffer::WriteBytes(Bytes{9, 8}, b, o); }, {0x00, 0x00, 0x00, 0x02, 9, 8}},
      {"no bytes", [](auto b, auto& o) { XBuffer::WriteBytes(nullptr, b, o); }, {0x00, 0x00, 0x00, 0x00}},
      {"no bytes without length", [](auto b, auto& o) { XBuffer::WriteBytesWithoutLength(nullptr, b, o); },
       {0x00, 0x00, 0x00, 0x00}},
      {"bytes without length", [](auto b, auto& o) { XBuffer::WriteBytesWithoutLength(Bytes{7, 6, 5}, b, o); },
       {7, 6, 5}},
      {"empty bytes without length", [](auto b, auto& o) { XBuffer::WriteBytesWithoutLength(Bytes{}, b, o); }, {}},
  };
  for (const auto& c : cases) {
    // The 0xEE filler occurs in none of the expected values, so a writer that moved the offset
    // without storing its bytes would show up. Sixteen bytes leave room for the longest case,
    // which takes eight.
    Bytes buffer(16, 0xEE);
    std::int32_t offset = 0;
    c.write(buffer, offset);
    EXPECT_EQ(offset, static_cast<std::int32_t>(c.expected.size())) << c.name;
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + offset), c.expected) << c.name;
  }
}

// The error text carries the end the write would have reached and the buffer size. Here an int at
// offset 6 would end at 6 + 4 = 10 in a buffer of 8.
TEST(XBuffer, WriteThatDoesNotFitChangesNothing) {
  Bytes buffer(8, 0xEE);
  std::int32_t offset = 6;
  try {
    XBuffer::WriteInt(5, buffer, offset);
    FAIL() << "expected a write error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "xbuffer write out of index 10, 8");
  }
  EXPECT_EQ(offset, 6);
  EXPECT_EQ(buffer, Bytes(8, 0xEE));

  offset = 2;
  try {
    // The four-byte prefix alone would fit, but prefix and data end at 2 + 4 + 3 = 9. The buffer
    // must still be untouched afterwards, so the whole size has to be checked before the prefix is
    // stored.
    XBuffer::WriteBytes(Bytes(3, 1), buffer, offset);
    FAIL() << "expected a write error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "xbuffer write out of index 9, 8");
  }
  try {
    // A string has a two-byte prefix: 2 + 2 + 7 = 11.
    XBuffer::WriteString("1234567", buffer, offset);
    FAIL() << "expected a write error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "xbuffer write out of index 11, 8");
  }
  EXPECT_EQ(offset, 2);
  EXPECT_EQ(buffer, Bytes(8, 0xEE));

  // One byte at -1 would end at 0, which is within the size, so checking the end alone would let
  // it through. The start has to be checked too.
  std::int32_t negative = -1;
  EXPECT_THROW(XBuffer::WriteByte(1, buffer, negative), std::invalid_argument);
}

TEST(XBuffer, StringLongerThanShortIsRefused) {
  // Large enough for the prefix and 32768 characters, so the refusal can only come from the length
  // limit and not from a lack of room.
  Bytes buffer(40000);
  std::int32_t offset = 0;
  try {
    XBuffer::WriteString(std::string(32768, 'x'), buffer, offset);
    FAIL() << "expected a length error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "string length exceed short.MaxValue 32768, 32767");
  }
  EXPECT_EQ(offset, 0);
  // The longest length a signed short can hold is accepted: 2 + 32767 = 32769.
  XBuffer::WriteString(std::string(32767, 'x'), buffer, offset);
  EXPECT_EQ(offset, 32769);
}

TEST(XBuffer, ReadsWhatWasWritten) {
  Bytes buffer(64);
  std::int32_t w = 0;
  XBuffer::WriteInt(-123456, buffer, w);
  XBuffer::WriteShort(-2, buffer, w);
  XBuffer::WriteLong(-9'000'000'000, buffer, w);
  XBuffer::WriteFloat(-2.5f, buffer, w);
  XBuffer::WriteDouble(3.25, buffer, w);
  XBuffer::WriteByte(200, buffer, w);
  XBuffer::WriteSByte(-100, buffer, w);
  XBuffer::WriteBool(true, buffer, w);
  XBuffer::WriteBytes(Bytes{1, 2, 3}, buffer, w);
  // The prefix counts UTF-8 bytes, not characters: these two characters take three bytes each, so
  // the string occupies 2 + 6 = 8 bytes.
  XBuffer::WriteString("木筏", buffer, w);

  // The bytes carry no type marks, so the reads have to repeat the order of the writes exactly.
  // Both offsets end at 44.
  std::int32_t r = 0;
  EXPECT_EQ(XBuffer::ReadInt(buffer, r), -123456);
  EXPECT_EQ(XBuffer::ReadShort(buffer, r), -2);
  EXPECT_EQ(XBuffer::ReadLong(buffer, r), -9'000'000'000);
  EXPECT_EQ(XBuffer::ReadFloat(buffer, r), -2.5f);
  EXPECT_EQ(XBuffer::ReadDouble(buffer, r), 3.25);
  EXPECT_EQ(XBuffer::ReadByte(buffer, r), 200);
  EXPECT_EQ(XBuffer::ReadSByte(buffer, r), -100);
  EXPECT_TRUE(XBuffer::ReadBool(buffer, r));
  EXPECT_EQ(XBuffer::ReadBytes(buffer, r), (Bytes{1, 2, 3}));
  EXPECT_EQ(XBuffer::ReadString(buffer, r), "木筏");
  EXPECT_EQ(r, w);
}

TEST(XBuffer, ReadPastTheEndFailsAndKeepsOffset) {
  const Bytes buffer{0x00, 0x01, 0x02};
  std::int32_t offset = 0;
  try {
    XBuffer::ReadInt(buffer, offset);
    FAIL() << "expected a read error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "xbuffer read out of index");
  }
  EXPECT_EQ(offset, 0);
  // An offset equal to the size is already past the last byte, so even a one-byte read fails.
  offset = 3;
  EXPECT_THROW(XBuffer::ReadByte(buffer, offset), std::runtime_error);
  offset = -1;
  EXPECT_THROW(XBuffer::ReadByte(buffer, offset), std::runtime_error);
  EXPECT_EQ(offset, -1);
}

TEST(XBuffer, LengthPrefixedReadsWithBadLengthsGiveEmpty) {
  // `string` picks ReadString with its two-byte prefix over ReadBytes with its four-byte one.
  // `offsetAfter` is therefore the size of the prefix.
  struct Case {
    const char* name;
    Bytes bytes;
    bool string;
    std::int32_t offsetAfter;
  };
  const std::vector<Case> cases = {
      {"5 announced, 3 there", {0x00, 0x00, 0x00, 0x05, 1, 2, 3}, false, 4},
      {"negative length", {0xFF, 0xFF, 0xFF, 0xFF, 1}, false, 4},
      {"zero length", {0x00, 0x00, 0x00, 0x00, 1}, false, 4},
      {"string too long", {0x00, 0x09, 'a', 'b'}, true, 2},
      {"string negative", {0x80, 0x00, 'a'}, true, 2},
  };
  for (const auto& c : cases) {
    std::int32_t offset = 0;
    if (c.string) {
      EXPECT_EQ(XBuffer::ReadString(c.bytes, offset), "") << c.name;
    } else {
      EXPECT_TRUE(XBuffer::ReadBytes(c.bytes, offset).empty()) << c.name;
    }
    // Bytes behind a bad length stay unread: after "5 announced, 3 there" the offset is 4, not 7.
    EXPECT_EQ(offset, c.offsetAfter) << c.name;
  }
}

// A byte of 2 reads as false, and it is consumed like the others.
TEST(XBuffer, BoolIsTrueOnlyForOne) {
  const Bytes buffer{0x02, 0x01, 0x00};
  std::int32_t offset = 0;
  EXPECT_FALSE(XBuffer::ReadBool(buffer, offset));
  EXPECT_TRUE(XBuffer::ReadBool(buffer, offset));
  EXPECT_FALSE(XBuffer::ReadBool(buffer, offset));
}

TEST(XBuffer, BrokenUtf8ReadsWithReplacementCharacters) {
  // 0xFF is never valid in UTF-8, and 0xE6 opens a three-byte sequence that 'b' cannot continue.
  // Each turns into U+FFFD, while the 'b' survives.
  const Bytes buffer{0x00, 0x04, 'a', 0xFF, 0xE6, 'b'};
  std::int32_t offset = 0;
  // The literal is split before "b" because a hex escape would otherwise take the letter in as
  // another digit.
  EXPECT_EQ(XBuffer::ReadString(buffer, offset), "a\xEF\xBF\xBD\xEF\xBF\xBD" "b");
  // The offset follows the stored bytes, 2 + 4, not the eight bytes of the repaired string.
  EXPECT_EQ(offset, 6);
}

}  // namespace
}  // namespace driftholm::Vext::Client
