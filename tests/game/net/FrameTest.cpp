/*
 * Pins the wire format down to single bytes. A server frame is a big-endian length that counts the
 * whole frame, a message id and a MessagePack payload; a client frame puts a time and a check
 * value between length and id. Two golden frames serve the encoding test, the test that cuts a
 * stream at every position, and the mismatch case. The parser returns false while bytes are still
 * missing and throws for a frame that can never be valid.
 */
#include <gtest/gtest.h>

#include "game/net/FrameCodec.h"
#include "game/net/NetTestSupport.h"
#include "game/net/SpanExtension.h"

namespace driftholm::net {
namespace {

using test::Bytes;

class Frames : public ::testing::Test {
 protected:
  void SetUp() override { test::LoadProtocol(); }
  NetLimits limits;
};

std::vector<std::uint8_t> ErrorCodeFrame() {
  // The length 0x26 is 38, the size of this whole frame including the four length bytes. It has to
  // change with any field name or value that changes size.
  auto f = Bytes({0x00, 0x00, 0x00, 0x26, 0xA4, 0xDE, 0x6E, 0x29, 0x92, 0xD2, 0xA4, 0xDE, 0x6E, 0x29, 0x83, 0xA7});
  test::AppendText(f, "ErrCode");
  f.insert(f.end(), {0x00, 0xA4});
  test::AppendText(f, "Desc");
  f.insert(f.end(), {0xA0, 0xA5});
  test::AppendText(f, "UniId");
  f.insert(f.end(), {0xCC, 0xC8});
  return f;
}

std::vector<std::uint8_t> HearBeatFrame() {
  // Here the length 0x20 is 32, again counting every byte of the frame.
  auto f = Bytes({0x00, 0x00, 0x00, 0x20, 0xA0, 0x4C, 0x98, 0xDB, 0x92, 0xD2, 0xA0, 0x4C, 0x98, 0xDB, 0x82, 0xA8});
  test::AppendText(f, "TimeTick");
  f.insert(f.end(), {0x07, 0xA5});
  test::AppendText(f, "UniId");
  f.push_back(0x03);
  return f;
}

TEST_F(Frames, ServerFramesMatchTheirGoldenBytes) {
  ErrorCodeResponse err;
  err.Desc = "";
  err.UniId = 200;
  HearBeat beat;
  beat.TimeTick = 7;
  beat.UniId = 3;
  std::vector<std::uint8_t> a, b;
  FrameCodec::AppendServerFrame(a, err);
  FrameCodec::AppendServerFrame(b, beat);
  EXPECT_EQ(a, ErrorCodeFrame());
  EXPECT_EQ(b, HearBeatFrame());
}

// One byte stream cut at every position gives the same two messages, in order.
TEST_F(Frames, EveryCutPointParsesTheSameMessages) {
  auto stream = ErrorCodeFrame();
  const auto second = HearBeatFrame();
  stream.insert(stream.end(), second.begin(), second.end());
  // The stream has 38 + 32 = 70 bytes, so there are 71 cuts. The first and last feed one empty
  // piece, and cut 38 falls exactly between the frames.
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    std::vector<std::uint8_t> buffer;
    std::vector<std::int32_t> ids;
    auto feed = [&](std::size_t from, std::size_t to) {
      buffer.insert(buffer.end(), stream.begin() + static_cast<std::ptrdiff_t>(from),
                    stream.begin() + static_cast<std::ptrdiff_t>(to));
      // One feed can complete more than one frame, so parsing repeats until the buffer holds no
      // whole frame.
      for (;;) {
        FrameCodec::Parsed parsed;
        if (!FrameCodec::TryParseServerFrame(buffer, limits, parsed)) break;
        ids.push_back(parsed.msg->MsgId());
        // Removes just the parsed frame; the bytes after it begin the next one and must stay.
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(parsed.frameSize));
      }
    };
    feed(0, cut);
    feed(cut, stream.size());
    EXPECT_EQ(ids, (std::vector<std::int32_t>{ErrorCodeResponse::MsgID, HearBeat::MsgID})) << cut;
    EXPECT_TRUE(buffer.empty());
  }
}

TEST_F(Frames, BadFramesFailWithTheirTexts) {
  auto mismatch = HearBeatFrame();
  // The header now has the id of ErrorCodeResponse while the payload keeps that of HearBeat. In
  // the expected text "real" is the payload's id and "register" the header's.
  mismatch[4] = 0xA4, mismatch[5] = 0xDE, mismatch[6] = 0x6E, mismatch[7] = 0x29;
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::string text;
  };
  // Lengths 7 and 2 are shorter than the 8 header bytes. 0xFFFFFFF0 reads as the signed value -16,
  // so it counts as too short, not too long. Length 8 leaves no payload, and 0x00100001 is
  // 1048577, one over the limit.
  const Case cases[] = {
      {Bytes({0, 0, 0, 7, 1, 2, 3}), "消息长度不够"},
      {Bytes({0, 0, 0, 2}), "消息长度不够"},
      {Bytes({0xFF, 0xFF, 0xFF, 0xF0}), "消息长度不够"},
      {Bytes({0, 0, 0, 8, 0xA0, 0x4C, 0x98, 0xDB}), "Empty MessagePack payload"},
      {Bytes({0, 0, 0, 9, 0xA0, 0x4C, 0x98, 0xDB, 0xC0}), "Frame payload decodes to no message"},
      {Bytes({0x00, 0x10, 0x00, 0x01}), "Frame length 1048577 over the limit of 1048576"},
      {mismatch, "解析消息错误，注册消息id和消息无法对应.real:-1605592869, register:-1528926679"},
  };
  for (const Case& c : cases) {
    FrameCodec::Parsed parsed;
    try {
      FrameCodec::TryParseServerFrame(c.bytes, limits, parsed);
      // Reached when the parser accepts the bytes or asks for more, which would otherwise pass
      // unnoticed.
      ADD_FAILURE() << c.text;
    } catch (const SerializationError& e) {
      EXPECT_EQ(e.what(), c.text);
    }
  }
  // An oversized length is refused from its first four bytes, before anything is buffered.
  FrameCodec::Parsed parsed;
  // Three bytes do not yet hold a length, so the parser asks for more instead of throwing.
  EXPECT_FALSE(FrameCodec::TryParseServerFrame(Bytes({0, 0, 0}), limits, parsed));
}

TEST_F(Frames, ClientFramesCarryLengthTimeCheckAndId) {
  GameLoadRequest req;
  std::vector<std::uint8_t> frame;
  std::size_t payload = 0;
  // The eight bytes of this time all differ, so a wrong byte order would show.
  FrameCodec::AppendClientFrame(frame, req, 0, 0x0102030405060708LL, &payload);
  // The header takes 20 bytes: length 4, time 8, check value 4, id 4.
  ASSERT_EQ(frame.size(), payload + 20);
  EXPECT_EQ(SpanExtension::ReadInt(frame.data()), static_cast<std::int32_t>(frame.size()));
  EXPECT_EQ(SpanExtension::ReadLong(frame.data() + 4), 0x0102030405060708LL);
  const std::int32_t total = static_cast<std::int32_t>(frame.size());
  EXPECT_EQ(SpanExtension::ReadInt(frame.data() + 12), total ^ (0 + FrameCodec::CounterOffset) ^ FrameCodec::Magic);
  EXPECT_EQ(SpanExtension::ReadInt(frame.data() + 16), GameLoadRequest::MsgID);
  std::vector<std::uint8_t> second;
  FrameCodec::AppendClientFrame(second, req, 1, 0);
  // The total from the first frame still applies, because the time has a fixed width and the
  // message is the same. Only the counter, now 1, changes the check value.
  EXPECT_EQ(SpanExtension::ReadInt(second.data() + 12), FrameCodec::CheckValue(total, 1));
  EXPECT_NE(FrameCodec::CheckValue(total, 0), FrameCodec::CheckValue(total, 1));

  FrameCodec::Parsed parsed;
  ASSERT_TRUE(FrameCodec::TryParseClientFrame(frame, limits, parsed));
  EXPECT_EQ(parsed.ticks, 0x0102030405060708LL);
  EXPECT_NE(dynamic_cast<GameLoadRequest*>(parsed.msg.get()), nullptr);

  // Local ticks count from year 1: 1970 is 621,355,968,000,000,000.
  EXPECT_GT(FrameCodec::LocalTicksNow(), 621355968000000000LL);
}

TEST(SpanExtensionTest, WritesBigEndianAndChecksRoom) {
  std::vector<std::uint8_t> buf(10, 0xEE);
  int offset = 7;
  try {
    // Four bytes from offset 7 would end at 11 in a buffer of 10. The call throws and leaves the
    // offset at 7.
    SpanExtension::WriteInt(buf, 1, offset);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "xbuffer write out of index 11, 10");
  }
  EXPECT_EQ(offset, 7);
  offset = 0;
  SpanExtension::WriteInt(buf, 120, offset);
  // A null array is written as four zero bytes, which moves the offset from 4 to 8.
  SpanExtension::WriteBytesWithoutLength(buf, nullptr, offset);
  EXPECT_EQ(offset, 8);
  EXPECT_EQ(std::vector<std::uint8_t>(buf.begin(), buf.begin() + 8), Bytes({0, 0, 0, 0x78, 0, 0, 0, 0}));
  std::vector<std::uint8_t> wide(8);
  offset = 0;
  SpanExtension::WriteLong(wide, -2, offset);
  EXPECT_EQ(wide, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}));
}

}  // namespace
}  // namespace driftholm::net
