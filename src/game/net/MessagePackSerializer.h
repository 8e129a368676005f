#pragma once
// Messages to bytes and back.
// Default form (TCP): an envelope [int32 type id, body], replaced by an LZ4 block in extension 99
// when the envelope is 64 bytes or longer. Bare form (WebSocket): [int32 id, body], never compressed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/net/Messages.h"
#include "game/net/MsgPack.h"

namespace driftholm::net {

class MessagePackSerializer {
 public:
  static constexpr std::size_t kLz4MinLength = 64;
  static constexpr std::int8_t kLz4BlockExt = 99;
  static constexpr std::int8_t kLz4BlockArrayExt = 98;

  // Appends the default-form encoding of `msg` (nil for none) to `out`.
  static void Serialize(std::vector<std::uint8_t>& out, const Message* msg);
  static std::vector<std::uint8_t> Serialize(const Message* msg);
  // Decodes one default-form value, declared as `declared` (the message base unless told).
  static std::unique_ptr<Message> Deserialize(std::span<const std::uint8_t> bytes,
                                              const NetLimits& limits = DefaultNetLimits());
  static std::unique_ptr<Message> Deserialize(std::span<const std::uint8_t> bytes, const NetLimits& limits,
                                              const TypeDescriptor& declared);

  static void SerializeBare(std::vector<std::uint8_t>& out, const Message& msg);
  static std::unique_ptr<Message> DeserializeBare(std::span<const std::uint8_t> bytes,
                                                  const NetLimits& limits = DefaultNetLimits());

  // Pieces, public for the tests, the fuzz target and the benchmarks.
  static void WriteEnvelope(Packer& p, const Message* msg);
  static std::unique_ptr<Message> ReadEnvelope(const msgpack::object& o, const TypeDescriptor& declared);
  // Appends `data` as one extension 99 value.
  static void AppendLz4Block(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> data);
  // When `bytes` is one extension 99 value, decompresses it into `scratch` and returns that;
  // otherwise returns `bytes` unchanged.
  static std::span<const std::uint8_t> Unwrap(std::span<const std::uint8_t> bytes, const NetLimits& limits,
                                              std::vector<std::uint8_t>& scratch);
};

// "LoginRequest serial=200 size=77": what a log line may say about a message. Never ids or
// saved values.
std::string DescribeForLog(const Message& msg, std::size_t size);

}  // namespace driftholm::net
