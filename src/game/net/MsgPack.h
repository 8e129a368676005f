#pragma once
// Shared MessagePack plumbing of the server package: the byte sink the packer writes into,
// the error kind of a bad encode or decode, and the decode limits.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <msgpack.hpp>

namespace driftholm::net {

struct ByteSink {
  std::vector<std::uint8_t>* out;
  void write(const char* data, std::size_t size) {
    out->insert(out->end(), reinterpret_cast<const std::uint8_t*>(data),
                reinterpret_cast<const std::uint8_t*>(data) + size);
  }
};
using Packer = msgpack::packer<ByteSink>;

// A bad encode or decode; the channel that called decides what follows.
class SerializationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Caps on what a peer may make us hold. Nothing the peer declares is allocated before it has
// been checked against these.
struct NetLimits {
  std::size_t maxFrameBytes = 1u << 20;         // whole inbound frame or WebSocket message
  std::size_t maxDecompressedBytes = 1u << 20;  // declared length of an LZ4 payload
  std::size_t maxArrayItems = 65536;
  std::size_t maxMapEntries = 4096;
  std::size_t maxDepth = 16;
  std::size_t maxQueuedMessages = 10000;  // received but not yet dispatched
};

// Process-wide limits used by the codec; set once at start-up before any connection exists.
NetLimits& DefaultNetLimits();

// Reads one whole MessagePack value from `data`; trailing bytes, truncation and anything over
// the limits fail with a SerializationError. Strings in the result point into `data`.
msgpack::object_handle UnpackWhole(const std::uint8_t* data, std::size_t size, const NetLimits& limits);

// Integer of any MessagePack form that fits the target type, else a SerializationError.
std::int32_t ReadInt32(const msgpack::object& o);
std::int64_t ReadInt64(const msgpack::object& o);
bool IsInteger(const msgpack::object& o);

}  // namespace driftholm::net
