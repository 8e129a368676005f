/*
 * Builds and parses length-prefixed network frames: a fixed header followed by a MessagePack
 * payload. Both headers begin with the total length and end with the message id; the client's also
 * carries ticks and a check value between them. The Append functions add one frame to the end of a
 * buffer. The TryParse functions return false until a whole frame has arrived and throw on one
 * that is malformed.
 */
#include "game/net/FrameCodec.h"

#include <chrono>
#include <ctime>
#include <string>

#include "game/net/MessagePackSerializer.h"
#include "game/net/SpanExtension.h"

namespace driftholm::net {

// Local wall-clock time in ticks of 100 ns, ten to a microsecond. The zone offset is added in
// seconds: one hour east is 3600 * 1000000 * 10 = 36000000000 ticks.
std::int64_t FrameCodec::LocalTicksNow() {
  constexpr std::int64_t kUnixEpochTicks = 621355968000000000LL;
  const auto now = std::chrono::system_clock::now();
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
  const std::time_t secs = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&secs, &local);
  return kUnixEpochTicks + (micros + static_cast<std::int64_t>(local.tm_gmtoff) * 1000000) * 10;
}

void FrameCodec::AppendClientFrame(std::vector<std::uint8_t>& out, const Message& msg, std::int32_t counter,
                                   std::int64_t ticks, std::size_t* payloadSize) {
  const std::size_t start = out.size();
  // Header space is reserved first and filled in last, because the length is known only after
  // serializing. Starting at the old end keeps frames already in the buffer.
  out.resize(start + kClientHeader);
  MessagePackSerializer::Serialize(out, &msg);
  const std::size_t total = out.size() - start;
  if (payloadSize) *payloadSize = total - kClientHeader;
  // Taken only after Serialize, which may grow the vector and move its storage.
  std::span<std::uint8_t> frame(out.data() + start, total);
  int offset = 0;
  SpanExtension::WriteInt(frame, static_cast<std::int32_t>(total), offset);
  SpanExtension::WriteLong(frame, ticks, offset);
  // The check value is computed from the total length, header included, and the caller's counter.
  SpanExtension::WriteInt(frame, CheckValue(static_cast<std::int32_t>(total), counter), offset);
  SpanExtension::WriteInt(frame, msg.MsgId(), offset);
}

void FrameCodec::AppendServerFrame(std::vector<std::uint8_t>& out, const Message& msg) {
  const std::size_t start = out.size();
  out.resize(start + kServerHeader);
  MessagePackSerializer::Serialize(out, &msg);
  const std::size_t total = out.size() - start;
  std::span<std::uint8_t> frame(out.data() + start, total);
  int offset = 0;
  SpanExtension::WriteInt(frame, static_cast<std::int32_t>(total), offset);
  SpanExtension::WriteInt(frame, msg.MsgId(), offset);
}

namespace {

bool ParseFrame(std::span<const std::uint8_t> buffer, const NetLimits& limits, std::size_t header,
                FrameCodec::Parsed& out) {
  if (buffer.size() < 4) return false;
  const std::int32_t length = SpanExtension::ReadInt(buffer.data());
  // Checked before anything is buffered or allocated for it.
  if (length < static_cast<std::int64_t>(header)) throw SerializationError("消息长度不够");
  // The signed comparison above has already refused negative lengths, so this cast cannot wrap:
  // four FF bytes read as -1 and never get here.
  if (static_cast<std::size_t>(length) > limits.maxFrameBytes)
    throw SerializationError("Frame length " + std::to_string(length) + " over the limit of " +
                             std::to_string(limits.maxFrameBytes));
  // An incomplete frame leaves `out` untouched, so the caller can retry with more bytes. A throw
  // further down can leave it partly filled.
  if (buffer.size() < static_cast<std::size_t>(length)) return false;
  const std::uint8_t* p = buffer.data();
  // The id is the header's last four bytes in both layouts. The client's fields take 4 + 8 + 4 + 4
  // bytes, which puts ticks at 4, check at 12 and the id at 16.
  out.headerId = SpanExtension::ReadInt(p + header - 4);
  if (header == FrameCodec::kClientHeader) {
    // Ticks and check are only handed out; comparing them is left to the caller.
    out.ticks = SpanExtension::ReadLong(p + 4);
    out.check = SpanExtension::ReadInt(p + 12);
  }
  // Tells the caller how many bytes this frame used, as the buffer may already hold the start of
  // the next one.
  out.frameSize = static_cast<std::size_t>(length);
  out.payloadSize = out.frameSize - header;
  out.msg = MessagePackSerializer::Deserialize(std::span<const std::uint8_t>(p + header, out.payloadSize), limits);
  if (out.msg == nullptr) throw SerializationError("Frame payload decodes to no message");
  if (out.msg->MsgId() != out.headerId)
    throw SerializationError("解析消息错误，注册消息id和消息无法对应.real:" + std::to_string(out.msg->MsgId()) +
                             ", register:" + std::to_string(out.headerId));
  return true;
}

}  // namespace

bool FrameCodec::TryParseServerFrame(std::span<const std::uint8_t> buffer, const NetLimits& limits, Parsed& out) {
  return ParseFrame(buffer, limits, kServerHeader, out);
}

bool FrameCodec::TryParseClientFrame(std::span<const std::uint8_t> buffer, const NetLimits& limits, Parsed& out) {
  return ParseFrame(buffer, limits, kClientHeader, out);
}

}  // namespace driftholm::net
