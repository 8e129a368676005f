/*
 * Checks the table format from both sides: what TableSerializer writes is compared with hand-laid
 * MessagePack, and hand-built or damaged bytes are fed to its reader. Serialize may wrap its
 * output in an LZ4 extension, while PlainOptions keeps bare MessagePack, so the byte-for-byte
 * check of a table asks for plain output. Damaged input has to surface as TableFormatError. The
 * last test asks ConfigDataResolver which types have a formatter.
 */
#include "game/net/framework/TableSerializer.h"

#include <gtest/gtest.h>

#include <string>

#include "TableTestSupport.h"
#include "game/net/framework/ConfigBeans.h"
#include "game/net/framework/ConfigDataResolver.h"
#include "game/net/framework/ConfigProxies.h"

namespace driftholm::Vext::Client::Config {
namespace {

using testing::Bytes;
using testing::Pack;

Bytes Ascii(std::string_view s) { return Bytes(s.begin(), s.end()); }

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

t_languageBeanDeserializeProxy SmallLanguage() {
  t_languageBeanDeserializeProxy proxy;
  proxy.rowCount = 2;
  proxy.datas = t_languageBeanDeserializeProxyData{std::vector<std::int32_t>{1, 200},
                                                   std::vector<std::optional<std::string>>{"a", std::nullopt}};
  return proxy;
}

TEST(TableSerializer, WritesExactCountsKeysInOrderAndNoneAsNil) {
  // 0x83 opens a map of three and 0x82 one of two. 200 is above 127, the largest one-byte integer,
  // so it takes the uint8 form 0xCC 0xC8. The unset sheetName and the missing content entry each
  // become 0xC0; neither key nor element is left out.
  const Bytes expected = Concat({{0x83, 0xA9}, Ascii("sheetName"), {0xC0, 0xA8}, Ascii("rowCount"), {0x02, 0xA5},
                                 Ascii("datas"), {0x82, 0xA4}, Ascii("t_id"), {0x92, 0x01, 0xCC, 0xC8, 0xA7},
                                 Ascii("content"), {0x92, 0xA1, 'a', 0xC0}});
  EXPECT_EQ(TableSerializer::Serialize<t_languageBeanDeserializeProxy>(SmallLanguage(),
                                                                        TableSerializer::PlainOptions()),
            expected);
  EXPECT_EQ(TableSerializer::Serialize<t_itemBeanDeserializeProxy>(std::nullopt), Bytes{0xC0});
}

TEST(TableSerializer, ReadsKeysInAnyOrderSkippingUnknownAndKeepingTheLastRepeat) {
  Pack p;
  // The counts must match what follows: datas, 7, extra, rowCount and sheetName make five, and the
  // inner four count content twice, since a repeated key is still an entry.
  p->pack_map(5);
  p.Str("datas");
  p->pack_map(4);
  p.Str("content").Strs({"x", "y"});
  p.Str("unknown").Str("ignored");
  p.Str("t_id").Ints({5, 6});
  p.Str("content").Strs({"first", nullptr});  // repeated key: this one wins
  p->pack_int(7);                              // a key that is no string is skipped with its value
  p->pack_map(1);
  p.Str("nested").Ints({1, 2, 3});
  p.Str("extra").Ints({1, 2});
  p.Str("rowCount")->pack_int(2);
  p.Str("sheetName").Str("lang");

  const auto proxy = TableSerializer::Deserialize<t_languageBeanDeserializeProxy>(p.Take());
  ASSERT_TRUE(proxy && proxy->datas);
  EXPECT_EQ(proxy->sheetName, "lang");
  EXPECT_EQ(proxy->rowCount, 2);
  EXPECT_EQ(proxy->datas->t_id, (std::vector<std::int32_t>{5, 6}));
  EXPECT_EQ(proxy->datas->content, (std::vector<std::optional<std::string>>{"first", std::nullopt}));
}

// Nil is read as none at three depths: a column, a field of the table and the whole table. The
// datas object itself still exists, because its map was present.
TEST(TableSerializer, NilGivesNone) {
  Pack p;
  p->pack_map(2);
  p.Str("datas")->pack_map(1);
  p.Str("t_id")->pack_nil();
  p.Str("sheetName")->pack_nil();
  const auto proxy = TableSerializer::Deserialize<t_itemBeanDeserializeProxy>(p.Take());
  ASSERT_TRUE(proxy && proxy->datas);
  EXPECT_FALSE(proxy->sheetName);
  EXPECT_FALSE(proxy->datas->t_id);
  EXPECT_FALSE(TableSerializer::Deserialize<t_itemBeanDeserializeProxy>(Bytes{0xC0}));
}

TEST(TableSerializer, CompressesFromSixtyFourBytes) {
  msgpack::sbuffer shorter;
  msgpack::sbuffer exact;
  // Strings of 32 to 255 bytes take the str8 form, 0xD9 and a length byte, so 61 characters give
  // 63 bytes and 62 give 64, one on each side of the limit.
  const std::string pad63(63 - 2, 'x');  // str8 header is 2 bytes
  const std::string pad64(64 - 2, 'x');
  msgpack::pack(shorter, pad63);
  msgpack::pack(exact, pad64);
  ASSERT_EQ(shorter.size(), 63u);
  ASSERT_EQ(exact.size(), 64u);

  const auto& options = TableSerializer::DefaultOptions();
  const auto plain = TableSerializer::Finish(shorter, options);
  EXPECT_EQ(plain.size(), 63u);
  EXPECT_EQ(plain[0], 0xD9);

  const auto packed = TableSerializer::Finish(exact, options);
  // ext8 header, type 99, then D2 and the big-endian length 64.
  ASSERT_GE(packed.size(), 8u);
  EXPECT_EQ(packed[0], 0xC7);
  EXPECT_EQ(packed[1], packed.size() - 3);
  EXPECT_EQ(packed[2], 99);
  EXPECT_EQ(Bytes(packed.begin() + 3, packed.begin() + 8), (Bytes{0xD2, 0x00, 0x00, 0x00, 0x40}));

  std::vector<std::uint8_t> storage;
  const auto unwrapped = TableSerializer::Unwrap(packed, storage);
  const auto* original = reinterpret_cast<const std::uint8_t*>(exact.data());
  EXPECT_EQ(Bytes(unwrapped.begin(), unwrapped.end()), Bytes(original, original + exact.size()));
}

TEST(TableSerializer, CompressedAndPlainTablesReadTheSame) {
  t_testBeanDeserializeProxy proxy;
  proxy.sheetName = "test";
  proxy.datas.emplace();
  proxy.datas->t_id = std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8};
  proxy.datas->t_long = std::vector<std::int64_t>{-1, 1LL << 40, 0, 0, 0, 0, 0, 0};
  // Eight copies of a 15-character text take 16 bytes each, 128 in all, which puts the table over
  // the limit and gives LZ4 repeats to shorten.
  proxy.datas->t_str = std::vector<std::optional<std::string>>(8, std::string("same text again"));
  const auto compressed = TableSerializer::Serialize<t_testBeanDeserializeProxy>(proxy);
  const auto plain = TableSerializer::Serialize<t_testBeanDeserializeProxy>(proxy, TableSerializer::PlainOptions());
  // Guards the test itself: if both outputs were alike, the comparisons below would not touch the
  // compressed path.
  ASSERT_NE(compressed, plain);
  const auto a = TableSerializer::Deserialize<t_testBeanDeserializeProxy>(compressed);
  const auto b = TableSerializer::Deserialize<t_testBeanDeserializeProxy>(plain);
  ASSERT_TRUE(a && b && a->datas && b->datas);
  EXPECT_EQ(a->datas->t_long, b->datas->t_long);
  EXPECT_EQ(a->datas->t_str, b->datas->t_str);
  EXPECT_EQ(a->datas->t_long->at(1), 1LL << 40);
}

// Every one of these must end in TableFormatError, not a crash or a huge allocation.
TEST(TableSerializer, BadBytesFailCleanly) {
  const auto huge = [] {
    Pack p;
    p->pack_map(1);
    p.Str("datas")->pack_map(1);
    p.Str("t_id");
    // Take ends right after the t_id key, so the raw bytes pushed next become its value: a header
    // claiming 4,294,967,295 elements with one element behind it. A reader that reserved room from
    // the header alone would ask for gigabytes.
    Bytes out = p.Take();
    for (std::uint8_t b : {0xDD, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}) out.push_back(b);  // array32 of 4 billion
    return out;
  }();
  const auto wrongType = [] {
    Pack p;
    p->pack_map(1);
    p.Str("datas")->pack_map(1);
    p.Str("t_id").Strs({"one"});
    return p.Take();
  }();
  const auto tooBig = [] {
    Pack p;
    p->pack_map(1);
    p.Str("datas")->pack_map(1);
    // 2 to the 33rd is 8,589,934,592, past the 2,147,483,647 an int32 holds. It must be refused
    // rather than cut down to its low 32 bits, which are 0.
    p.Str("t_id").Ints({1LL << 33});
    return p.Take();
  }();
  const auto deep = [] {
    Pack p;
    p->pack_map(1);
    p.Str("skipped");
    Bytes out = p.Take();
    // Each 0x91 is an array of one and the nil pushed last fills the innermost, so the data is
    // well formed and just its depth is at fault. The reader meets it while skipping an unknown
    // key.
    out.insert(out.end(), 200, 0x91);  // arrays nested 200 deep
    out.push_back(0xC0);
    return out;
  }();
  const auto notAMap = Bytes{0x93, 0x01, 0x02, 0x03};
  // 0xC1 is the one code MessagePack never assigns; here it is the value of key x.
  const auto reserved = Bytes{0x81, 0xA1, 'x', 0xC1};
  auto truncated = TableSerializer::Serialize<t_languageBeanDeserializeProxy>(SmallLanguage(),
                                                                             TableSerializer::PlainOptions());
  // Cuts off 0xA1, 'a' and 0xC0, leaving the header of a two-element content array with nothing
  // after it.
  truncated.resize(truncated.size() - 3);

  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"declared array longer than the data", huge},
      {"string in an int column", wrongType},
      {"int beyond 32 bits", tooBig},
      {"nesting too deep", deep},
      {"not a map", notAMap},
      {"reserved code", reserved},
      {"truncated", truncated},
      {"empty", {}},
  };
  // Empty input is an error, unlike the single nil byte, which reads as a missing table.
  for (const auto& [name, bytes] : cases) {
    EXPECT_THROW(TableSerializer::Deserialize<t_itemBeanDeserializeProxy>(bytes), TableFormatError) << name;
  }
}

TEST(TableSerializer, BadLz4BlocksFailCleanly) {
  // Builds the compressed form by hand: 0xD2, the declared length with its high byte first, then
  // the payload. Two payload bytes give a size of 7; the size must fit one byte, so payloads
  // cannot exceed 250 bytes.
  const auto block = [](std::int32_t declared, Bytes payload) {
    Bytes data{0xD2, static_cast<std::uint8_t>(declared >> 24), static_cast<std::uint8_t>(declared >> 16),
               static_cast<std::uint8_t>(declared >> 8), static_cast<std::uint8_t>(declared)};
    data.insert(data.end(), payload.begin(), payload.end());
    Bytes out{0xC7, static_cast<std::uint8_t>(data.size()), 99};
    out.insert(out.end(), data.begin(), data.end());
    return out;
  };
  // The payload 0x10 0xC0 is a valid LZ4 block: one literal and no match, giving the single byte
  // 0xC0. A declared length of 3 must therefore fail although the block unpacks. The run of 0xFF
  // asks for over a thousand literals that are not there, and 0xC9 announces 1,048,576 bytes with
  // one present.
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"implausible length", block(0x7FFFFFFF, {0x10, 0xC0})},
      {"negative length", block(-5, {0x10, 0xC0})},
      {"corrupt block", block(40, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
      {"length that does not match", block(3, {0x10, 0xC0})},
      {"extension longer than the data", Bytes{0xC9, 0x00, 0x10, 0x00, 0x00, 99, 0xD2}},
  };
  for (const auto& [name, bytes] : cases) {
    EXPECT_THROW(TableSerializer::Deserialize<t_itemBeanDeserializeProxy>(bytes), TableFormatError) << name;
  }
}

TEST(ConfigDataResolver, AnswersForItsElevenTypesOnly) {
  const auto& resolver = Resolvers::ConfigDataResolver::Instance();
  EXPECT_NE(resolver.GetFormatter<std::vector<std::int32_t>>(), nullptr);
  EXPECT_NE(resolver.GetFormatter<std::vector<std::int64_t>>(), nullptr);
  EXPECT_NE(resolver.GetFormatter<std::vector<std::optional<std::string>>>(), nullptr);
  EXPECT_NE(resolver.GetFormatter<t_itemBeanDeserializeProxy>(), nullptr);
  EXPECT_NE(resolver.GetFormatter<t_itemBeanDeserializeProxyData>(), nullptr);
  EXPECT_NE(resolver.GetFormatter<t_languageBeanDeserializeProxy>(), nullptr);
  EXPECT_NE(resolver.GetFormatter<t_languageBeanDeserializeProxyData>(), nullptr);
  EXPECT_NE(resolver.GetFormatter<t_testBeanDeserializeProxy>(), nullptr);
  EXPECT_NE(resolver.GetFormatter<t_testBeanDeserializeProxyData>(), nullptr);
  EXPECT_NE(resolver.GetFormatter<t_test2BeanDeserializeProxy>(), nullptr);
  EXPECT_NE(resolver.GetFormatter<t_test2BeanDeserializeProxyData>(), nullptr);

  // An unlisted type gives a null pointer, not an exception, so callers have to test the result.
  EXPECT_EQ(resolver.GetFormatter<int>(), nullptr);
  EXPECT_EQ(resolver.GetFormatter<std::string>(), nullptr);
  EXPECT_EQ(resolver.GetFormatter<std::vector<double>>(), nullptr);
  EXPECT_EQ(resolver.FindFormatter(typeid(t_itemBean)), nullptr);

  // Made once and shared, through either lookup.
  EXPECT_EQ(resolver.GetFormatter<t_itemBeanDeserializeProxy>(), resolver.GetFormatter<t_itemBeanDeserializeProxy>());
  EXPECT_EQ(static_cast<const void*>(resolver.GetFormatter<std::vector<std::int32_t>>()),
            resolver.FindFormatter(typeid(std::vector<std::int32_t>)));
}

}  // namespace
}  // namespace driftholm::Vext::Client::Config
