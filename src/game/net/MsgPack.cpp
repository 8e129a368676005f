#include "game/net/MsgPack.h"

#include <limits>

namespace driftholm::net {

NetLimits& DefaultNetLimits() {
  static NetLimits limits;
  return limits;
}

namespace {
// Strings, bins and exts are referenced in place instead of copied: the caller keeps the bytes
// alive for as long as it reads the object.
bool ReferenceAll(msgpack::type::object_type, std::size_t, void*) { return true; }
}  // namespace

msgpack::object_handle UnpackWhole(const std::uint8_t* data, std::size_t size, const NetLimits& limits) {
  if (size == 0) throw SerializationError("Empty MessagePack payload");
  // Every array item and map entry needs at least one byte, so no honest header declares more
  // than the bytes left; that keeps the element tables small before their items are read.
  const std::size_t arrays = std::min(limits.maxArrayItems, size);
  const std::size_t maps = std::min(limits.maxMapEntries, size / 2 + 1);
  msgpack::unpack_limit limit(arrays, maps, size, size, size, limits.maxDepth);
  std::size_t off = 0;
  bool referenced = false;
  msgpack::object_handle handle;
  try {
    handle = msgpack::unpack(reinterpret_cast<const char*>(data), size, off, referenced, &ReferenceAll,
                             nullptr, limit);
  } catch (const msgpack::insufficient_bytes&) {
    throw SerializationError("Truncated MessagePack payload");
  } catch (const msgpack::depth_size_overflow&) {
    throw SerializationError("MessagePack payload nested too deeply");
  } catch (const msgpack::size_overflow&) {
    throw SerializationError("MessagePack payload over the size limits");
  } catch (const msgpack::unpack_error& e) {
    throw SerializationError(std::string("Bad MessagePack payload: ") + e.what());
  }
  if (off != size) throw SerializationError("Trailing bytes after MessagePack payload");
  return handle;
}

bool IsInteger(const msgpack::object& o) {
  return o.type == msgpack::type::POSITIVE_INTEGER || o.type == msgpack::type::NEGATIVE_INTEGER;
}

std::int64_t ReadInt64(const msgpack::object& o) {
  if (o.type == msgpack::type::POSITIVE_INTEGER) {
    if (o.via.u64 > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      throw SerializationError("Integer out of range");
    return static_cast<std::int64_t>(o.via.u64);
  }
  if (o.type == msgpack::type::NEGATIVE_INTEGER) return o.via.i64;
  throw SerializationError("Expected an integer");
}

std::int32_t ReadInt32(const msgpack::object& o) {
  const std::int64_t v = ReadInt64(o);
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    throw SerializationError("Integer out of int32 range");
  return static_cast<std::int32_t>(v);
}

}  // namespace driftholm::net
