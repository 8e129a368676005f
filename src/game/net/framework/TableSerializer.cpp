/*
 * Reads MessagePack through a cursor over borrowed bytes, and wraps or unwraps whole encodings as
 * LZ4 extensions. The read methods take their bytes through Byte, BigEndian and ReadRaw, which
 * check what is left before the cursor moves, and reader errors end in Fail, which throws with the
 * current position. Finish runs after a value is encoded and Unwrap before one is decoded, so
 * formatters deal with the plain form alone.
 */
#include "game/net/framework/TableSerializer.h"

#include <lz4.h>

#include <cstdio>
#include <limits>

#include "game/net/framework/ConfigDataResolver.h"

namespace driftholm::Vext::Client::Config {
namespace {

std::string Hex(std::uint8_t code) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", code);
  return text;
}

// 0xD4 to 0xD8 have fixed payload sizes; 0xC7 to 0xC9 are followed by a length of 1, 2 or 4 bytes.
bool IsExtCode(std::uint8_t code) { return (code >= 0xD4 && code <= 0xD8) || (code >= 0xC7 && code <= 0xC9); }

}  // namespace

TableReader::Nest::Nest(TableReader& reader) : reader_(reader) {
  if (++reader_.depth_ > MaxDepth) {
    // A constructor that throws gets no destructor call, so the count is taken back by hand.
    --reader_.depth_;
    reader_.Fail("nesting deeper than " + std::to_string(MaxDepth));
  }
}

// Reports pos_ as it stands, which is why callers move it back to the start of a value before
// rejecting its code or range.
void TableReader::Fail(const std::string& what) const {
  throw TableFormatError(what + " at byte " + std::to_string(pos_));
}

void TableReader::Need(std::size_t count) const {
  if (count > Remaining()) Fail("unexpected end of data");
}

std::uint8_t TableReader::Byte() {
  Need(1);
  return bytes_[pos_++];
}

// The first byte is the most significant: 01 02 gives 0x0102, or 258. The whole width is checked
// first, so short input throws with the cursor unmoved.
std::uint64_t TableReader::BigEndian(int width) {
  Need(static_cast<std::size_t>(width));
  std::uint64_t value = 0;
  for (int i = 0; i < width; ++i) value = (value << 8) | bytes_[pos_++];
  return value;
}

PackKind TableReader::PeekKind() const {
  Need(1);
  const std::uint8_t c = bytes_[pos_];
  // Single-byte integers sit at both ends of the code range. With those gone, c is 0x80 to 0xDF,
  // so the next tests need only an upper bound.
  if (c <= 0x7F || c >= 0xE0) return PackKind::Integer;
  if (c <= 0x8F) return PackKind::Map;
  if (c <= 0x9F) return PackKind::Array;
  if (c <= 0xBF) return PackKind::Str;
  switch (c) {
    case 0xC0: return PackKind::Nil;
    case 0xC2:
    case 0xC3: return PackKind::Bool;
    case 0xC4:
    case 0xC5:
    case 0xC6: return PackKind::Bin;
    case 0xCA:
    case 0xCB: return PackKind::Float;
    case 0xD9:
    case 0xDA:
    case 0xDB: return PackKind::Str;
    case 0xDC:
    case 0xDD: return PackKind::Array;
    case 0xDE:
    case 0xDF: return PackKind::Map;
    default: break;
  }
  if (c >= 0xCC && c <= 0xD3) return PackKind::Integer;
  if (IsExtCode(c)) return PackKind::Ext;
  return PackKind::Invalid;
}

bool TableReader::TryReadNil() {
  Need(1);
  if (bytes_[pos_] != 0xC0) return false;
  ++pos_;
  return true;
}

std::uint32_t TableReader::CheckedCount(std::uint64_t count, std::size_t minBytesEach, const char* what) {
  // Every element takes at least one byte, so a count beyond what is left is a lie.
  if (count > Remaining() / minBytesEach) {
    Fail(std::string(what) + " of " + std::to_string(count) + " entries is longer than the data");
  }
  return static_cast<std::uint32_t>(count);
}

std::uint32_t TableReader::ReadArrayHeader() {
  const std::size_t at = pos_;
  const std::uint8_t c = Byte();
  std::uint64_t count = 0;
  if (c >= 0x90 && c <= 0x9F) {
    count = c & 0x0F;
  } else if (c == 0xDC) {
    count = BigEndian(2);
  } else if (c == 0xDD) {
    count = BigEndian(4);
  } else {
    pos_ = at;
    Fail("expected an array, found " + Hex(c));
  }
  return CheckedCount(count, 1, "array");
}

std::uint32_t TableReader::ReadMapHeader() {
  const std::size_t at = pos_;
  const std::uint8_t c = Byte();
  std::uint64_t count = 0;
  if (c >= 0x80 && c <= 0x8F) {
    count = c & 0x0F;
  } else if (c == 0xDE) {
    count = BigEndian(2);
  } else if (c == 0xDF) {
    count = BigEndian(4);
  } else {
    pos_ = at;
    Fail("expected a map, found " + Hex(c));
  }
  // An entry is a key and a value of at least one byte each, hence 2.
  return CheckedCount(count, 2, "map");
}

std::int64_t TableReader::ReadInteger(bool& aboveInt64) {
  aboveInt64 = false;
  const std::size_t at = pos_;
  const std::uint8_t c = Byte();
  if (c <= 0x7F) return c;
  // Reinterpreting as signed gives -32 for 0xE0 up to -1 for 0xFF.
  if (c >= 0xE0) return static_cast<std::int8_t>(c);
  switch (c) {
    case 0xCC: return static_cast<std::int64_t>(BigEndian(1));
    case 0xCD: return static_cast<std::int64_t>(BigEndian(2));
    case 0xCE: return static_cast<std::int64_t>(BigEndian(4));
    case 0xCF: {
      const std::uint64_t v = BigEndian(8);
      // When the flag is set, the value returned has lost its top bit and must not be used; both
      // callers test the flag first.
      if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) aboveInt64 = true;
      return static_cast<std::int64_t>(v & 0x7FFF'FFFF'FFFF'FFFFull);
    }
    // The cast to the encoded width comes before widening so that the sign carries over: 0x80
    // becomes -128, not 128.
    case 0xD0: return static_cast<std::int8_t>(BigEndian(1));
    case 0xD1: return static_cast<std::int16_t>(BigEndian(2));
    case 0xD2: return static_cast<std::int32_t>(BigEndian(4));
    case 0xD3: return static_cast<std::int64_t>(BigEndian(8));
    default: break;
  }
  pos_ = at;
  Fail("expected an integer, found " + Hex(c));
}

// The encoded width doesn't matter, just the value: 5 stored in eight bytes is accepted, while
// 2147483648 stored in four is refused.
std::int32_t TableReader::ReadInt32() {
  const std::size_t at = pos_;
  bool above = false;
  const std::int64_t v = ReadInteger(above);
  if (above || v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
    pos_ = at;
    Fail("integer does not fit in 32 bits");
  }
  return static_cast<std::int32_t>(v);
}

std::int64_t TableReader::ReadInt64() {
  const std::size_t at = pos_;
  bool above = false;
  const std::int64_t v = ReadInteger(above);
  if (above) {
    pos_ = at;
    Fail("integer does not fit in 64 bits");
  }
  return v;
}

std::string_view TableReader::ReadStringBytes() {
  const std::size_t at = pos_;
  const std::uint8_t c = Byte();
  std::uint64_t length = 0;
  if (c >= 0xA0 && c <= 0xBF) {
    // The low five bits are the length, so 0xA5 starts a string of 5 bytes.
    length = c & 0x1F;
  } else if (c == 0xD9) {
    length = BigEndian(1);
  } else if (c == 0xDA) {
    length = BigEndian(2);
  } else if (c == 0xDB) {
    length = BigEndian(4);
  } else {
    pos_ = at;
    Fail("expected a string, found " + Hex(c));
  }
  const auto raw = ReadRaw(static_cast<std::size_t>(length));
  return {reinterpret_cast<const char*>(raw.data()), raw.size()};
}

std::optional<std::string> TableReader::ReadNullableString() {
  if (TryReadNil()) return std::nullopt;
  return std::string(ReadStringBytes());
}

// Leaves the cursor on the first payload byte; the caller must consume `length` bytes to reach the
// next value.
TableReader::ExtHeader TableReader::ReadExtHeader() {
  const std::size_t at = pos_;
  const std::uint8_t c = Byte();
  std::uint64_t length = 0;
  switch (c) {
    case 0xD4: length = 1; break;
    case 0xD5: length = 2; break;
    case 0xD6: length = 4; break;
    case 0xD7: length = 8; break;
    case 0xD8: length = 16; break;
    case 0xC7: length = BigEndian(1); break;
    case 0xC8: length = BigEndian(2); break;
    case 0xC9: length = BigEndian(4); break;
    default:
      pos_ = at;
      Fail("expected an extension, found " + Hex(c));
  }
  // The type byte follows the length field, so it can be read only after the switch.
  const auto type = static_cast<std::int8_t>(Byte());
  if (length > Remaining()) Fail("extension longer than the data");
  return {type, static_cast<std::uint32_t>(length)};
}

std::span<const std::uint8_t> TableReader::ReadRaw(std::size_t count) {
  Need(count);
  const auto out = bytes_.subspan(pos_, count);
  pos_ += count;
  return out;
}

// Calls itself for nested values, and Nest bounds that recursion. Scalars count as a level too: a
// number inside 64 nested arrays is level 65 and throws.
void TableReader::Skip() {
  Nest nest(*this);
  switch (PeekKind()) {
    case PackKind::Nil:
    case PackKind::Bool: ++pos_; return;
    case PackKind::Integer: {
      bool above = false;
      ReadInteger(above);
      return;
    }
    case PackKind::Float: {
      const std::uint8_t c = Byte();
      ReadRaw(c == 0xCA ? 4 : 8);
      return;
    }
    case PackKind::Str: ReadStringBytes(); return;
    case PackKind::Bin: {
      const std::uint8_t c = Byte();
      const std::uint64_t length = BigEndian(c == 0xC4 ? 1 : c == 0xC5 ? 2 : 4);
      ReadRaw(static_cast<std::size_t>(length));
      return;
    }
    case PackKind::Array: {
      for (std::uint32_t n = ReadArrayHeader(); n > 0; --n) Skip();
      return;
    }
    case PackKind::Map: {
      // The header is read once, in the initializer; each pass then drops one key and one value.
      for (std::uint32_t n = ReadMapHeader(); n > 0; --n) {
        Skip();
        Skip();
      }
      return;
    }
    case PackKind::Ext: {
      const auto header = ReadExtHeader();
      ReadRaw(header.length);
      return;
    }
    case PackKind::Invalid: break;
  }
  Fail("invalid MessagePack code " + Hex(bytes_[pos_]));
}

const TableSerializerOptions& TableSerializer::DefaultOptions() {
  static const TableSerializerOptions options{&Resolvers::ConfigDataResolver::Instance(), true, 64};
  return options;
}

// This affects writing only: Deserialize calls Unwrap whatever the options say, so either set
// reads both forms.
const TableSerializerOptions& TableSerializer::PlainOptions() {
  static const TableSerializerOptions options{&Resolvers::ConfigDataResolver::Instance(), false, 64};
  return options;
}

std::vector<std::uint8_t> TableSerializer::Finish(const TableBuffer& encoded,
                                                  const TableSerializerOptions& options) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(encoded.data());
  // With a minimum of 64, an encoding of 63 bytes is copied as it is and one of 64 is compressed.
  // The block form is kept even when it comes out larger.
  if (!options.Lz4BlockCompression || encoded.size() < options.MinimumCompressionLength) {
    return {data, data + encoded.size()};
  }
  // LZ4 takes its sizes as int, so this check must come before the cast below.
  if (encoded.size() > static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE)) {
    throw TableFormatError("value too large to compress");
  }
  const int sourceSize = static_cast<int>(encoded.size());
  std::vector<char> block(static_cast<std::size_t>(LZ4_compressBound(sourceSize)));
  const int blockSize = LZ4_compress_default(encoded.data(), block.data(), sourceSize,
                                             static_cast<int>(block.size()));
  if (blockSize <= 0) throw TableFormatError("LZ4 compression failed");

  TableBuffer out;
  TableWriter writer(out);
  // Writes just the extension header; its size covers the 5 length bytes plus the block, which are
  // then appended raw. For 300 source bytes the length is D2 00 00 01 2C.
  writer.pack_ext(5 + static_cast<std::size_t>(blockSize), Lz4BlockExtType);
  // The length always takes the 5-byte int32 form.
  const char length[5] = {static_cast<char>(0xD2), static_cast<char>(sourceSize >> 24),
                          static_cast<char>(sourceSize >> 16), static_cast<char>(sourceSize >> 8),
                          static_cast<char>(sourceSize)};
  out.write(length, sizeof length);
  out.write(block.data(), static_cast<std::size_t>(blockSize));
  const auto* outData = reinterpret_cast<const std::uint8_t*>(out.data());
  return {outData, outData + out.size()};
}

// The result points into `bytes` or into `storage`, so both must outlive it. Empty input, other
// kinds of value and other extension types come back unchanged.
std::span<const std::uint8_t> TableSerializer::Unwrap(std::span<const std::uint8_t> bytes,
                                                      std::vector<std::uint8_t>& storage) {
  TableReader peek(bytes);
  if (peek.End() || peek.PeekKind() != PackKind::Ext) return bytes;
  const auto header = peek.ReadExtHeader();
  if (header.type != Lz4BlockExtType) return bytes;

  // A second reader limited to the payload keeps the length and the block from running into bytes
  // after the extension.
  TableReader payload(peek.ReadRaw(header.length));
  const std::int32_t declared = payload.ReadInt32();
  const auto block = payload.ReadRaw(payload.Remaining());
  // LZ4 cannot expand a block by more than about 255 times; a length beyond that, or beyond
  // our ceiling, is not worth allocating for.
  const std::uint64_t plausible = static_cast<std::uint64_t>(block.size()) * 256u + 64u;
  if (declared < 0 || static_cast<std::uint64_t>(declared) > plausible ||
      static_cast<std::size_t>(declared) > MaxUncompressedBytes) {
    throw TableFormatError("LZ4 block declares an implausible length " + std::to_string(declared));
  }
  storage.resize(static_cast<std::size_t>(declared));
  const int written = declared == 0
                          ? 0
                          : LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()),
                                                reinterpret_cast<char*>(storage.data()),
                                                static_cast<int>(block.size()), declared);
  // A negative result means malformed data, and a smaller one means the block held less than it
  // declared.
  if (written != declared) throw TableFormatError("LZ4 block is corrupt");
  return storage;
}

}  // namespace driftholm::Vext::Client::Config
