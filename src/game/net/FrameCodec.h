#pragma once
// TCP frames. Client to server: [int32 total][int64 local ticks][int32 check][int32 type id][payload].
// Server to client: [int32 total][int32 type id][payload]. All big-endian; total counts itself.
// The payload is the default-form encoding of the message.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "game/net/Messages.h"
#include "game/net/MsgPack.h"

namespace driftholm::net {

struct FrameCodec {
  static constexpr std::size_t kClientHeader = 20;
  static constexpr std::size_t kServerHeader = 8;
  // Shared with the server, which uses the check value to tell our frames from stray traffic.
  static constexpr std::int32_t Magic = 0x5EED1E55;
  static constexpr std::int32_t CounterOffset = 0x1F3D;

  static std::int32_t CheckValue(std::int32_t total, std::int32_t counter) {
    return total ^ static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + CounterOffset) ^ Magic;
  }
  // Local wall-clock time in 100 ns ticks since 0001-01-01 of the local clock.
  static std::int64_t LocalTicksNow();

  // Appends one client frame; `payloadSize` (optional) receives the payload length.
  static void AppendClientFrame(std::vector<std::uint8_t>& out, const Message& msg, std::int32_t counter,
                                std::int64_t ticks, std::size_t* payloadSize = nullptr);
  static void AppendServerFrame(std::vector<std::uint8_t>& out, const Message& msg);

  struct Parsed {
    std::unique_ptr<Message> msg;
    std::size_t frameSize = 0;
    std::size_t payloadSize = 0;
    std::int32_t headerId = 0;
    std::int32_t check = 0;     // client frames only
    std::int64_t ticks = 0;     // client frames only
  };
  // At most one frame at the front of `buffer`. False while it is incomplete (nothing consumed);
  // a bad frame throws SerializationError with the text to log.
  static bool TryParseServerFrame(std::span<const std::uint8_t> buffer, const NetLimits& limits, Parsed& out);
  static bool TryParseClientFrame(std::span<const std::uint8_t> buffer, const NetLimits& limits, Parsed& out);
};

}  // namespace driftholm::net
