/*
 * Turns messages into MessagePack bytes and back, choosing the body functions through the type
 * tables. Writing finds the descriptor of the concrete type, packs an id and body pair, and swaps
 * a long result for an LZ4 extension. Reading goes the other way: Unwrap undoes the compression,
 * UnpackWhole parses the bytes, and ReadEnvelope picks the type from the id or name and checks it
 * against the type the caller declared. The bare pair of methods skips compression and accepts
 * integer ids only. Bad input ends in a SerializationError, and buffers kept per thread spare an
 * allocation for each message.
 */
#include "game/net/MessagePackSerializer.h"

#include <cxxabi.h>
#include <lz4.h>

#include <cstdlib>
#include <cstring>
#include <limits>

#include "game/net/PolymorphicRegister.h"
#include "game/net/PolymorphicTypeMapper.h"

namespace driftholm::net {
namespace {

// Used only for error texts, so the slow walk over all descriptors doesn't matter.
std::string CppTypeName(const Message& msg) {
  // A known descriptor gives the protocol name even when the type is not registered (any more).
  for (const TypeDescriptor* t : PolymorphicRegister::MessageTypes())
    if (t->cppType == std::type_index(typeid(msg))) return t->fullName;
  int status = 0;
  char* demangled = abi::__cxa_demangle(typeid(msg).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : typeid(msg).name();
  // __cxa_demangle allocates its result with malloc, so it is released with free; on failure the
  // pointer is null, which free accepts.
  std::free(demangled);
  return name;
}

void PutBigEndian32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

std::uint32_t GetBigEndian32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

// The declared length inside extension 99: an int32 in any integer form.
std::int64_t ReadLengthPrefix(const std::uint8_t* p, std::size_t n, std::size_t& used) {
  if (n == 0) throw SerializationError("Missing LZ4 length");
  const std::uint8_t c = p[0];
  // Each form calls this first, and the comma operator makes the length check run before the bytes
  // behind `c` are read. For cd 01 2c it requires 3 bytes, sets `used` to 3, and the value is 300.
  auto need = [&](std::size_t k) {
    if (n < k) throw SerializationError("Missing LZ4 length");
    used = k;
  };
  if (c <= 0x7f) return need(1), c;
  // The negative forms are decoded faithfully, and Unwrap then refuses them because a length must
  // be above zero.
  if (c >= 0xe0) return need(1), static_cast<std::int8_t>(c);
  switch (c) {
    case 0xcc: return need(2), p[1];
    case 0xcd: return need(3), (p[1] << 8) | p[2];
    // An unsigned value above the int32 range still fits the int64 result, so it stays positive
    // and is judged against the limits in Unwrap.
    case 0xce: return need(5), GetBigEndian32(p + 1);
    case 0xd0: return need(2), static_cast<std::int8_t>(p[1]);
    case 0xd1: return need(3), static_cast<std::int16_t>((p[1] << 8) | p[2]);
    case 0xd2: return need(5), static_cast<std::int32_t>(GetBigEndian32(p + 1));
    default: throw SerializationError("Bad LZ4 length form");
  }
}

// The largest output an LZ4 block of `compressed` bytes can produce.
std::size_t Lz4MaxOutput(std::size_t compressed) { return compressed * 255 + 16; }

// Two separate buffers, because AppendLz4Block reads the plain envelope from `encode` while it
// writes into `compress`.
struct Scratch {
  std::vector<std::uint8_t> encode;
  std::vector<std::uint8_t> compress;
};
Scratch& ThreadScratch() {
  // One per thread, so no lock is needed, and the capacity reached by earlier messages is reused.
  thread_local Scratch scratch;
  return scratch;
}

// The registered type of a value and its id. A message's own id names its type in the table,
// so the common case is one lookup by int; anything unusual takes the lookup by C++ type.
bool FindConcreteType(const Message& msg, const TypeDescriptor*& type, std::int32_t& id) {
  // The id alone is not enough: the C++ type must match too, or a message reporting another type's
  // id would be written by the wrong serializer.
  if (PolymorphicTypeMapper::TryGet(msg.MsgId(), type) && type->cppType == std::type_index(typeid(msg)) &&
      type->serialize != nullptr) {
    id = msg.MsgId();
    return true;
  }
  // Here the id comes from the table and not from the message.
  return PolymorphicTypeMapper::TryGet(std::type_index(typeid(msg)), type, id) && type->serialize != nullptr;
}

}  // namespace

void MessagePackSerializer::WriteEnvelope(Packer& p, const Message* msg) {
  if (msg == nullptr) {
    p.pack_nil();
    return;
  }
  const TypeDescriptor* type = nullptr;
  std::int32_t id = 0;
  // Thrown before anything is packed, so an unregistered type leaves the output as it was.
  if (!FindConcreteType(*msg, type, id))
    throw SerializationError("Type '" + CppTypeName(*msg) + "' is not registered in PolymorphicTypeMapper");
  p.pack_array(2);
  // Takes five bytes whatever the id's value, so the body begins six bytes into the envelope.
  p.pack_fix_int32(id);
  type->serialize(p, *msg);
}

void MessagePackSerializer::AppendLz4Block(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> data) {
  // LZ4 takes sizes as int, so the range is checked before the casts below.
  if (data.size() > static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE)) throw SerializationError("Payload too large for LZ4");
  auto& buf = ThreadScratch().compress;
  // The worst-case size for data that does not compress, so the output can't run out of room.
  const int bound = LZ4_compressBound(static_cast<int>(data.size()));
  buf.resize(static_cast<std::size_t>(bound));
  const int written = LZ4_compress_default(reinterpret_cast<const char*>(data.data()),
                                           reinterpret_cast<char*>(buf.data()), static_cast<int>(data.size()), bound);
  if (written <= 0) throw SerializationError("LZ4 compression failed");
  // The extension body is a five-byte length followed by the LZ4 block. For 300 plain bytes that
  // compress to 120, extLen is 125 and the length reads d2 00 00 01 2c.
  const std::uint32_t extLen = 5 + static_cast<std::uint32_t>(written);
  ByteSink sink{&out};
  Packer p(sink);
  p.pack_ext(extLen, kLz4BlockExt);
  // pack_ext writes only the extension header, so the body starts at the present end of `out`.
  const std::size_t at = out.size();
  out.resize(at + extLen);
  out[at] = 0xd2;
  PutBigEndian32(out.data() + at + 1, static_cast<std::uint32_t>(data.size()));
  std::memcpy(out.data() + at + 5, buf.data(), static_cast<std::size_t>(written));
}

void MessagePackSerializer::Serialize(std::vector<std::uint8_t>& out, const Message* msg) {
  // Encoded in place; only an encoding long enough to compress is moved aside first.
  const std::size_t start = out.size();
  ByteSink sink{&out};
  Packer p(sink);
  WriteEnvelope(p, msg);
  // Measured from `start`, because `out` may already hold other bytes such as a frame header. With
  // start at 20, a total of 83 leaves 63 bytes plain, while 84 gives 64 and is compressed.
  if (out.size() - start < kLz4MinLength) return;
  auto& scratch = ThreadScratch().encode;
  // Copied out before the resize drops the plain envelope, so that `out` ends up holding only the
  // compressed form.
  scratch.assign(out.begin() + static_cast<std::ptrdiff_t>(start), out.end());
  out.resize(start);
  AppendLz4Block(out, scratch);
}

std::vector<std::uint8_t> MessagePackSerializer::Serialize(const Message* msg) {
  std::vector<std::uint8_t> out;
  Serialize(out, msg);
  return out;
}

// The result is a view into either `bytes` or `scratch`, so both must outlive its use, and
// `scratch` must not be changed meanwhile.
std::span<const std::uint8_t> MessagePackSerializer::Unwrap(std::span<const std::uint8_t> bytes,
                                                            const NetLimits& limits,
                                                            std::vector<std::uint8_t>& scratch) {
  if (bytes.empty()) throw SerializationError("Empty MessagePack payload");
  // Only a value that is one extension header of type 99 is compressed; peek at the header.
  const std::uint8_t c = bytes[0];
  std::size_t header = 0;
  std::size_t dataLen = 0;
  auto have = [&](std::size_t k) { return bytes.size() >= k; };
  // The five fixed forms imply their length; the other three carry it in one, two or four bytes,
  // which must be present before they are read.
  switch (c) {
    case 0xd4: header = 2; dataLen = 1; break;
    case 0xd5: header = 2; dataLen = 2; break;
    case 0xd6: header = 2; dataLen = 4; break;
    case 0xd7: header = 2; dataLen = 8; break;
    case 0xd8: header = 2; dataLen = 16; break;
    case 0xc7:
      if (!have(3)) throw SerializationError("Truncated MessagePack payload");
      header = 3; dataLen = bytes[1]; break;
    case 0xc8:
      if (!have(4)) throw SerializationError("Truncated MessagePack payload");
      header = 4; dataLen = (static_cast<std::size_t>(bytes[1]) << 8) | bytes[2]; break;
    case 0xc9:
      if (!have(6)) throw SerializationError("Truncated MessagePack payload");
      header = 6; dataLen = GetBigEndian32(bytes.data() + 1); break;
    default: return bytes;
  }
  // Matters for the fixed forms, where a lone first byte would leave no type byte to read.
  if (!have(header)) throw SerializationError("Truncated MessagePack payload");
  // The type is the last header byte in every form, for example bytes[2] when the header is 3
  // long.
  const auto type = static_cast<std::int8_t>(bytes[header - 1]);
  if (type == kLz4BlockArrayExt) throw SerializationError("Multi-block LZ4 payloads are not accepted");
  if (type != kLz4BlockExt) return bytes;
  // The extension must fill the input exactly: a 3-byte header with dataLen 125 needs 128 bytes,
  // no fewer and no more.
  if (bytes.size() - header < dataLen) throw SerializationError("Truncated MessagePack payload");
  if (bytes.size() - header > dataLen) throw SerializationError("Trailing bytes after MessagePack payload");
  const std::uint8_t* data = bytes.data() + header;
  std::size_t used = 0;
  const std::int64_t declared = ReadLengthPrefix(data, dataLen, used);
  const std::size_t compressed = dataLen - used;
  // Checked before the buffer grows, so a few bytes can't claim a huge output. A 10-byte block can
  // give at most 10 * 255 + 16 = 2566 bytes, so a declared 3000 is refused even when the limit
  // allows it.
  if (declared <= 0 || static_cast<std::uint64_t>(declared) > limits.maxDecompressedBytes ||
      static_cast<std::uint64_t>(declared) > Lz4MaxOutput(compressed))
    throw SerializationError("LZ4 declared length out of bounds: " + std::to_string(declared));
  scratch.resize(static_cast<std::size_t>(declared));
  const int got = LZ4_decompress_safe(reinterpret_cast<const char*>(data + used),
                                      reinterpret_cast<char*>(scratch.data()), static_cast<int>(compressed),
                                      static_cast<int>(declared));
  // Catches both the negative result for a corrupt block and an output shorter than declared,
  // which would leave stale bytes at the end of `scratch`.
  if (got != declared) throw SerializationError("LZ4 block does not match its declared length");
  return scratch;
}

std::unique_ptr<Message> MessagePackSerializer::ReadEnvelope(const msgpack::object& o,
                                                             const TypeDescriptor& declared) {
  if (o.type == msgpack::type::NIL) return nullptr;
  // The declared type is the starting choice and stays in force unless an envelope names another
  // one.
  const TypeDescriptor* type = &declared;
  const msgpack::object* bodyObj = &o;
  if (!PolymorphicTypeMapper::Contains(declared)) {
    // Not an enveloped type: the value is its plain body.
  } else if (o.type == msgpack::type::ARRAY) {
    if (o.via.array.size != 2) throw SerializationError("Invalid polymorphic array count");
    const msgpack::object& head = o.via.array.ptr[0];
    if (IsInteger(head)) {
      const std::int32_t id = ReadInt32(head);
      if (!PolymorphicTypeMapper::TryGet(id, type))
        throw SerializationError("Cannot find Type Id: " + std::to_string(id) +
                                 " registered in PolymorphicTypeMapper");
    } else if (head.type == msgpack::type::STR) {
      // The name form is looked up together with the declared type, unlike an id, which is enough
      // by itself.
      const std::string_view name(head.via.str.ptr, head.via.str.size);
      if (!PolymorphicTypeMapper::TryGet(name, declared, type))
        throw SerializationError("Cannot find Type Id: " + std::string(name) + " registered in PolymorphicTypeMapper");
    } else {
      throw SerializationError("Invalid polymorphic type element");
    }
    bodyObj = &o.via.array.ptr[1];
  }
  // A value that is not an array reaches this point with the declared type. Message has no
  // deserializer, so when it is the declared type such input is refused here.
  if (type->deserialize == nullptr) throw SerializationError("No formatter for type " + type->fullName);
  std::unique_ptr<Message> msg = type->deserialize(*bodyObj);
  if (msg == nullptr) return nullptr;
  // An envelope may name any registered type, so a LoginResponse arriving where a GameLoadResponse
  // was declared is thrown out instead of being cast wrongly by the caller.
  if (!type->IsOrDerivesFrom(&declared))
    throw SerializationError("Unable to cast " + type->fullName + " to " + declared.fullName);
  return msg;
}

std::unique_ptr<Message> MessagePackSerializer::Deserialize(std::span<const std::uint8_t> bytes,
                                                            const NetLimits& limits) {
  return Deserialize(bytes, limits, Message::Descriptor());
}

std::unique_ptr<Message> MessagePackSerializer::Deserialize(std::span<const std::uint8_t> bytes,
                                                            const NetLimits& limits,
                                                            const TypeDescriptor& declared) {
  // The next call on this thread overwrites this buffer, so the message is fully built before
  // returning.
  thread_local std::vector<std::uint8_t> scratch;
  const auto plain = Unwrap(bytes, limits, scratch);
  const msgpack::object_handle handle = UnpackWhole(plain.data(), plain.size(), limits);
  return ReadEnvelope(handle.get(), declared);
}

void MessagePackSerializer::SerializeBare(std::vector<std::uint8_t>& out, const Message& msg) {
  const TypeDescriptor* type = nullptr;
  std::int32_t id = 0;
  // The lookup supplies only the serializer; the id packed below is the one the message itself
  // reports.
  if (!PolymorphicTypeMapper::TryGet(std::type_index(typeid(msg)), type, id) || type->serialize == nullptr)
    throw SerializationError("Type '" + CppTypeName(msg) + "' is not registered in PolymorphicTypeMapper");
  ByteSink sink{&out};
  Packer p(sink);
  p.pack_array(2);
  p.pack_fix_int32(msg.MsgId());
  type->serialize(p, msg);
}

std::unique_ptr<Message> MessagePackSerializer::DeserializeBare(std::span<const std::uint8_t> bytes,
                                                                const NetLimits& limits) {
  const msgpack::object_handle handle = UnpackWhole(bytes.data(), bytes.size(), limits);
  const msgpack::object& o = handle.get();
  // Nil is refused here as well, whereas ReadEnvelope takes it as no message.
  if (o.type != msgpack::type::ARRAY) throw SerializationError("不是正确的序列化格式...");
  if (o.via.array.size != 2) throw SerializationError("Invalid polymorphic array count");
  const msgpack::object& head = o.via.array.ptr[0];
  if (!IsInteger(head)) throw SerializationError("Expected an integer type id");
  const std::int32_t id = ReadInt32(head);
  const TypeDescriptor* type = nullptr;
  if (!PolymorphicTypeMapper::TryGet(id, type))
    throw SerializationError("Cannot find Type Id: " + std::to_string(id) + " registered in PolymorphicTypeMapper");
  // A known type without a deserializer gives null here and not an exception, so callers must test
  // the result.
  if (type->deserialize == nullptr) return nullptr;
  return type->deserialize(o.via.array.ptr[1]);
}

// The size is passed in because a message does not know its encoded length. An id missing from the
// tables prints as "? serial=200 size=77".
std::string DescribeForLog(const Message& msg, std::size_t size) {
  std::string text(MessageTypeName(msg.MsgId()));
  text += " serial=";
  text += std::to_string(msg.UniId);
  text += " size=";
  text += std::to_string(size);
  return text;
}

}  // namespace driftholm::net
