/*
 * Pins the message format byte by byte, so that a change which would break talk with the server
 * fails here. A message becomes a two-element array of type id and body map; Serialize wraps it in
 * a compressed extension once it reaches 64 bytes, while SerializeBare leaves it plain for
 * WebSocket. Decoding looks the id up in PolymorphicTypeMapper, so the types must be registered
 * before a message is read or written. The tests compare exact bytes, round trips and error texts,
 * and feed in sizes that do not match their payload.
 */
#include <gtest/gtest.h>

#include <lz4.h>

#include "engine/Log.h"
#include "game/net/MessagePackSerializer.h"
#include "game/net/MurmurHash3.h"
#include "game/net/PolymorphicTypeMapper.h"
#include "game/net/NetTestSupport.h"

namespace driftholm::net {
namespace {

using test::Bytes;

class Serializer : public ::testing::Test {
 protected:
  // Runs before every test although the registry outlives them; registering again is harmless, as
  // the last test checks.
  void SetUp() override { test::LoadProtocol(); }
};

TEST(MurmurHash, MatchesTheProtocolTable) {
  struct Row {
    const char* name;
    std::uint32_t id;
  };
  const Row rows[] = {
      {"Server.Proto.LoginRequest", 0xE82A85CF},       {"Server.Proto.LoginResponse", 0x94EEFE04},
      {"Server.Proto.LoginBindingRequest", 0x84C73DF4}, {"Server.Proto.LoginBindingResponse", 0x32E02FAA},
      {"Server.Proto.GameLoadRequest", 0x4E6CB595},     {"Server.Proto.GameLoadResponse", 0xD1F53668},
      {"Server.Proto.GameSaveRequest", 0xC1A4F2D8},     {"Server.Proto.GameSaveResponse", 0x3EE52E73},
      {"Server.Proto.ErrorCodeResponse", 0xA4DE6E29},   {"Server.Proto.PromptResponse", 0x8E111D7A},
      {"Server.Proto.HearBeat", 0xA04C98DB},            {"Server.Proto.NetConnectMessage", 0x5DBEA2C3},
      {"Server.Proto.NetDisConnectMessage", 0x0F9F860A}, {"Server.Proto.SaveData", 0x32E80868},
      {"Server.Proto.UserInfo", 0x837051A1},
  };
  // A type id is the hash of the full type name with seed 27. Renaming a message type or changing
  // the seed would change its id on the wire.
  for (const Row& r : rows) EXPECT_EQ(MurmurHash3::Hash(r.name, 27), r.id) << r.name;
  // Tail lengths 1 to 3 take their bytes unsigned.
  const std::uint8_t high[] = {0xff, 0x80, 0xc3};
  // Three bytes make no full four-byte block, so they all go through the tail step. Where char is
  // signed, 0xff taken from the text would widen to 0xffffffff unless it is first made unsigned,
  // and the two overloads would disagree.
  EXPECT_EQ(MurmurHash3::Hash(high, 3, 0), MurmurHash3::Hash(std::string_view("\xff\x80\xc3", 3), 0));
  EXPECT_EQ(MurmurHash3::Hash("", 0), 0u);
}

TEST_F(Serializer, EveryRegisteredTypeCarriesItsTableId) {
  for (const TypeDescriptor* type : PolymorphicRegister::MessageTypes()) {
    std::int32_t id = 0;
    ASSERT_TRUE(PolymorphicTypeMapper::TryGet(*type, id)) << type->fullName;
    EXPECT_EQ(id, TypeIdOf(type->fullName));
    // A nil body gives a null message, not an object with default fields.
    auto msg = type->deserialize(msgpack::object(msgpack::type::nil_t()));
    EXPECT_EQ(msg, nullptr);
  }
  EXPECT_TRUE(PolymorphicTypeMapper::Contains(Message::Descriptor()));
  // Ids above 0x7FFFFFFF turn negative as a signed 32-bit number: this one is -1796276732.
  EXPECT_EQ(LoginResponse().MsgId(), static_cast<std::int32_t>(0x94EEFE04u));
}

TEST_F(Serializer, LoginRequestBodyMatchesTheWorkedExample) {
  LoginRequest req;
  req.PlayerId = "default";
  req.Platform = "android";
  req.Sdk = "1";
  req.Device = "abc";
  req.IsNewSave = true;
  req.UniId = 200;
  // Array of two, then the id as a big-endian int32, the same value as LoginRequest's row in the
  // hash table, then a map of six entries.
  std::vector<std::uint8_t> expected = Bytes({0x92, 0xD2, 0xE8, 0x2A, 0x85, 0xCF, 0x86});
  auto kv = [&](const std::string& k) {
    // The short string form keeps the length in the low five bits of its first byte, so it holds
    // up to 31 bytes: PlayerId has 8 and starts with 0xA8.
    expected.push_back(static_cast<std::uint8_t>(0xA0 | k.size()));
    test::AppendText(expected, k);
  };
  kv("PlayerId"), kv("default"), kv("Platform"), kv("android"), kv("Sdk"), kv("1"), kv("Device"), kv("abc");
  kv("IsNewSave");
  expected.push_back(0xC3);
  kv("UniId");
  // 200 is above 127, the largest number that fits in a single byte, so it takes a marker byte and
  // a value byte.
  expected.push_back(0xCC);
  expected.push_back(0xC8);
  EXPECT_EQ(test::PlainEnvelope(req), expected);
  ASSERT_EQ(expected.size(), 77u);  // so the first login frame already goes compressed

  const auto wire = MessagePackSerializer::Serialize(&req);
  EXPECT_EQ(wire[2], 0x63);  // extension 99
  auto back = MessagePackSerializer::Deserialize(wire);
  auto* login = dynamic_cast<LoginRequest*>(back.get());
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->PlayerId, "default");
  EXPECT_EQ(login->Device, "abc");
  EXPECT_TRUE(login->IsNewSave);
  EXPECT_EQ(login->UniId, 200);
}

TEST_F(Serializer, CompressesFromSixtyFourBytes) {
  // Lengthens the text until the envelope is exactly 63 or 64 bytes, the two sides of the
  // threshold, without depending on how large the other fields are.
  for (std::size_t len = 0; len < 60; ++len) {
    ErrorCodeResponse msg;
    msg.Desc = std::string(len, 'd');
    const auto plain = test::PlainEnvelope(msg);
    if (plain.size() != 63 && plain.size() != 64) continue;
    const auto wire = MessagePackSerializer::Serialize(&msg);
    if (plain.size() == 63) {
      EXPECT_EQ(wire, plain);
    } else {
      ASSERT_GT(wire.size(), 3u);
      // data = D2 + length + LZ4 block; the header takes the smallest ext form.
      const std::size_t dataLen = wire.size() - 3;
      EXPECT_EQ(wire[0], 0xC7);
      EXPECT_EQ(wire[1], dataLen);
      EXPECT_EQ(wire[2], 0x63);
      EXPECT_EQ(wire[3], 0xD2);
      // The uncompressed length fills bytes 4 to 7, highest first, so the last of them holds 64.
      EXPECT_EQ(wire[7], 64);
    }
    auto back = MessagePackSerializer::Deserialize(wire);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<ErrorCodeResponse&>(*back).Desc, msg.Desc);
  }
}

TEST_F(Serializer, NullEncodesAsNil) {
  EXPECT_EQ(MessagePackSerializer::Serialize(nullptr), Bytes({0xC0}));
  EXPECT_EQ(MessagePackSerializer::Deserialize(Bytes({0xC0})), nullptr);
}

TEST_F(Serializer, ReadsShortIdFormsAndTypeNames) {
  // [HearBeat id as int64 form, {"TimeTick": 7}] and ["LoginResponse", {}]
  auto shortId = Bytes({0x92, 0xD3, 0xFF, 0xFF, 0xFF, 0xFF, 0xA0, 0x4C, 0x98, 0xDB, 0x81, 0xA8});
  test::AppendText(shortId, "TimeTick");
  shortId.push_back(7);
  auto beat = MessagePackSerializer::Deserialize(shortId);
  ASSERT_NE(dynamic_cast<HearBeat*>(beat.get()), nullptr);
  EXPECT_EQ(static_cast<HearBeat&>(*beat).TimeTick, 7);

  auto byName = Bytes({0x92, 0xAD});
  test::AppendText(byName, "LoginResponse");
  byName.push_back(0x80);
  // The message is freed at the end of this statement, so the cast pointer is tested here and not
  // kept.
  EXPECT_NE(dynamic_cast<LoginResponse*>(MessagePackSerializer::Deserialize(byName).get()), nullptr);
}

TEST_F(Serializer, DecodeErrorsCarryTheirTexts) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::string text;
  };
  auto unknownName = Bytes({0x92, 0xA4});
  test::AppendText(unknownName, "Nope");
  unknownName.push_back(0x80);
  // 0xFFFFFFFF is read as signed, hence the -1 in the first text. The last row ends after one of
  // the four id bytes.
  const Case cases[] = {
      {Bytes({0x92, 0xD2, 0xFF, 0xFF, 0xFF, 0xFF, 0x80}), "Cannot find Type Id: -1 registered in PolymorphicTypeMapper"},
      {Bytes({0x93, 0x01, 0x80, 0xC0}), "Invalid polymorphic array count"},
      {unknownName, "Cannot find Type Id: Nope registered in PolymorphicTypeMapper"},
      {Bytes({0x80}), "No formatter for type Message"},
      {Bytes({0x92, 0xC3, 0x80}), "Invalid polymorphic type element"},
      {Bytes({0xC0, 0xC0}), "Trailing bytes"},
      {Bytes({0x92, 0xD2, 0xA0}), "Truncated"},
  };
  for (const Case& c : cases) {
    try {
      MessagePackSerializer::Deserialize(c.bytes);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const SerializationError& e) {
      // Looks for the text anywhere in the error, which leaves room for added context around it.
      EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
    }
  }
}

TEST_F(Serializer, BodiesSkipUnknownKeysAndKeepDefaults) {
  // ErrorCodeResponse body: "Extra": {"a": [1, 2]}, "errcode": 5 (wrong case), "UniId": 9, then "ErrCode": -3
  auto bytes = Bytes({0x92, 0xD2, 0xA4, 0xDE, 0x6E, 0x29, 0x84, 0xA5});
  test::AppendText(bytes, "Extra");
  // The unknown key's value is a map holding a list. All of it must be skipped, or the reader
  // would take its inner bytes for the next key. The closing 0xA7 already starts that key, seven
  // letters long.
  bytes.insert(bytes.end(), {0x81, 0xA1, 'a', 0x92, 0x01, 0x02, 0xA7});
  test::AppendText(bytes, "errcode");
  bytes.insert(bytes.end(), {0x05, 0xA5});
  test::AppendText(bytes, "UniId");
  bytes.insert(bytes.end(), {0x09, 0xA7});
  test::AppendText(bytes, "ErrCode");
  bytes.push_back(0xFD);
  auto msg = MessagePackSerializer::Deserialize(bytes);
  auto& err = dynamic_cast<ErrorCodeResponse&>(*msg);
  EXPECT_EQ(err.UniId, 9);
  // Keys match by exact case: the 5 under errcode is ignored, and 0xFD is -3 in one byte.
  EXPECT_EQ(err.ErrCode, -3);
  EXPECT_FALSE(err.Desc.has_value());
}

TEST_F(Serializer, NullAndEmptyListsStayApart) {
  GameSaveRequest req;
  req.SaveItems = std::vector<SaveData>{};
  auto env = test::PlainEnvelope(req);
  // ... "SaveItems" 90 A5 "UniId" 00
  EXPECT_EQ(env[env.size() - 8], 0x90);
  req.SaveItems.reset();
  env = test::PlainEnvelope(req);
  EXPECT_EQ(env[env.size() - 8], 0xC0);

  GameSaveResponse resp;
  resp.UniId = 4;
  auto back = MessagePackSerializer::Deserialize(MessagePackSerializer::Serialize(&resp));
  EXPECT_FALSE(static_cast<GameSaveResponse&>(*back).SuccessKeys.has_value());
  EXPECT_EQ(back->UniId, 4);
}

TEST_F(Serializer, RoundTripsNestedRecords) {
  GameLoadResponse resp;
  resp.Code = 0;
  resp.SaveMap = std::vector<SaveData>{{"Unit_1_100101", "int", "3"}, {"name", "string", "\xe5\xb2\x9b"}};
  LoginResponse login;
  // Mixes a number that needs more than 32 bits, a negative one, and a set and an unset optional
  // text.
  login.UserInfo = UserInfo{"p-1", 1LL << 40, std::nullopt, "x", 1, -5};
  auto a = MessagePackSerializer::Deserialize(MessagePackSerializer::Serialize(&resp));
  EXPECT_EQ(static_cast<GameLoadResponse&>(*a).SaveMap, resp.SaveMap);
  auto b = MessagePackSerializer::Deserialize(MessagePackSerializer::Serialize(&login));
  EXPECT_EQ(static_cast<LoginResponse&>(*b).UserInfo, login.UserInfo);
}

TEST_F(Serializer, UnregisteredDerivedTypeFailsToEncode) {
  // Having a MsgId of its own is not enough: encoding goes by the registered type, and the error
  // must name the one that is absent.
  struct Stray : Message {
    std::int32_t MsgId() const override { return 1; }
  };
  Stray stray;
  try {
    MessagePackSerializer::Serialize(&stray);
    ADD_FAILURE();
  } catch (const SerializationError& e) {
    EXPECT_NE(std::string(e.what()).find("is not registered in PolymorphicTypeMapper"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("Stray"), std::string::npos);
  }
}

TEST_F(Serializer, RejectsHostileCompression) {
  // Declared sizes above the cap or beyond what the block could hold never get allocated.
  NetLimits limits;
  // Small enough to keep the test cheap, yet above 2000, so that the case declaring 2000 bytes
  // passes the cap and is stopped by the ratio check.
  limits.maxDecompressedBytes = 4096;
  auto ext = [](std::int32_t declared, std::vector<std::uint8_t> block) {
    // The extension length counts the marker, four size bytes and the block. It is a single byte,
    // so a block may have at most 250 bytes. The declared size is written as given, whatever the
    // block really holds.
    std::vector<std::uint8_t> out = {0xC7, static_cast<std::uint8_t>(5 + block.size()), 0x63, 0xD2,
                                     static_cast<std::uint8_t>(declared >> 24),
                                     static_cast<std::uint8_t>(declared >> 16),
                                     static_cast<std::uint8_t>(declared >> 8), static_cast<std::uint8_t>(declared)};
    for (std::uint8_t byte : block) out.push_back(byte);
    return out;
  };
  const std::vector<std::uint8_t> tiny = {0x10, 0xC0};  // one literal byte: nil
  EXPECT_NO_THROW(MessagePackSerializer::Deserialize(ext(1, tiny), limits));
  EXPECT_THROW(MessagePackSerializer::Deserialize(ext(0x7FFFFFFF, tiny), limits), SerializationError);
  EXPECT_THROW(MessagePackSerializer::Deserialize(ext(-1, tiny), limits), SerializationError);
  // Two bytes of block can expand to at most 2 * 255 = 510.
  EXPECT_THROW(MessagePackSerializer::Deserialize(ext(2000, tiny), limits), SerializationError);  // > 255x
  // Within both bounds, but the block yields one byte where two were declared.
  EXPECT_THROW(MessagePackSerializer::Deserialize(ext(2, tiny), limits), SerializationError);     // short
  // Arrays declaring more items than the payload holds fail before they are built.
  EXPECT_THROW(MessagePackSerializer::Deserialize(Bytes({0xDD, 0x7F, 0xFF, 0xFF, 0xFF})), SerializationError);
}

TEST_F(Serializer, BareFormForWebSocket) {
  HearBeat beat;
  beat.TimeTick = 1;
  GameLoadRequest load;
  std::vector<std::uint8_t> a, b;
  MessagePackSerializer::SerializeBare(a, beat);
  MessagePackSerializer::SerializeBare(b, load);
  EXPECT_EQ(std::vector<std::uint8_t>(a.begin(), a.begin() + 6), Bytes({0x92, 0xD2, 0xA0, 0x4C, 0x98, 0xDB}));
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin(), b.begin() + 6), Bytes({0x92, 0xD2, 0x4E, 0x6C, 0xB5, 0x95}));
  GameSaveRequest big;
  // Twenty items take the envelope far past 64 bytes, where Serialize would compress it.
  big.SaveItems = std::vector<SaveData>(20, SaveData{"key", "int", "1"});
  std::vector<std::uint8_t> c;
  MessagePackSerializer::SerializeBare(c, big);
  EXPECT_EQ(c[0], 0x92);  // never compressed
  EXPECT_EQ(static_cast<GameSaveRequest&>(*MessagePackSerializer::DeserializeBare(c)).SaveItems->size(), 20u);

  struct Case {
    std::vector<std::uint8_t> bytes;
    const char* text;
  };
  auto named = Bytes({0x92, 0xAD});
  test::AppendText(named, "LoginResponse");
  named.push_back(0x80);
  // The bare reader is stricter than Deserialize: it refuses the type name that the other accepts,
  // and a lone map gets a different text. These errors are compared whole.
  const Case cases[] = {{Bytes({0x80}), "不是正确的序列化格式..."},
                        {Bytes({0x93, 0x01, 0x02, 0x03}), "Invalid polymorphic array count"},
                        {named, "Expected an integer type id"}};
  for (const Case& k : cases) {
    try {
      MessagePackSerializer::DeserializeBare(k.bytes);
      ADD_FAILURE() << k.text;
    } catch (const SerializationError& e) {
      EXPECT_STREQ(e.what(), k.text);
    }
  }
}

TEST_F(Serializer, RegisteringTwiceKeepsOneEntryAndLogsNothing) {
  engine::Log::Clear();
  // SetUp has registered everything already, so this call and the next are both repeats, and the
  // cleared log would show any line they write.
  PolymorphicTypeMapper::Register<HearBeat>();
  PolymorphicRegister::Init();
  const TypeDescriptor* found = nullptr;
  EXPECT_TRUE(PolymorphicTypeMapper::TryGet("HearBeat", Message::Descriptor(), found));
  // Compares addresses: the name must still lead to the type's one descriptor, not to a copy.
  EXPECT_EQ(found, &HearBeat::Descriptor());
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Debug), 0u);
}

}  // namespace
}  // namespace driftholm::net
