/*
 * Exercises the bookkeeping between the local save and the server's copy: which keys wait for
 * upload, what an acknowledgement clears, and which downloads may change the save. A written key
 * is marked in a record kept in the store itself; UpSavePre turns the marks into a snapshot,
 * GetLocalSave reads its values, and UpSaveComplete settles it against the keys the server
 * confirms. NetPrefs holds its store and hook statically, so the fixture sets both before each
 * test and removes them after. Separate tests cover the type lookup of each store and the parsing
 * of server addresses.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <limits>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "game/net/EnginePrefStore.h"
#include "game/net/NetPrefs.h"
#include "game/net/NetTestSupport.h"
#include "game/net/ServerData.h"

namespace driftholm::net {
namespace {

using engine::Log;
using engine::LogLevel;

class Prefs : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Clear();
    NetPrefs::SetStore(&store);
    NetPrefs::SetAppliedHook(nullptr);
  }
  void TearDown() override {
    // The hook may capture this test's locals.
    NetPrefs::SetAppliedHook(nullptr);
    NetPrefs::SetStore(nullptr);
  }
  // Mirrors the two steps of a local write: the store takes the value, then NetPrefs marks the key
  // with its type. The mark carries no value.
  void Write(const std::string& key, int v) {
    store.SetInt(key, v);
    NetPrefs::SetInt(key);
  }
  // Reads the stored text, not the marks in memory, so the tests also prove that the record is
  // persisted. An empty text means nothing is marked.
  std::string Dirty() { return store.GetString(NetPrefs::SaveKeys, ""); }
  test::TestSavedKeys testKeys;
  MemoryPrefStore store;
};

TEST_F(Prefs, MarksKeepFirstPositionAndLastType) {
  Write("A", 1);
  Write("A", 2);
  store.SetFloat("B", 0.5f);
  NetPrefs::SetFloat("B");
  EXPECT_EQ(Dirty(), R"({"Keys":["A","B"],"Type":["int","float"]})");
  // Keys and Type are parallel lists, so a new type for A must replace entry 0 of Type and leave
  // B's entry where it is.
  store.SetString("A", "x");
  NetPrefs::SetString("A");
  EXPECT_EQ(Dirty(), R"({"Keys":["A","B"],"Type":["string","float"]})");
  // A restart reads the record back.
  NetPrefs::SetStore(&store);
  EXPECT_EQ(NetPrefs::SaveValue().Keys, (std::vector<std::string>{"A", "B"}));
}

TEST_F(Prefs, SnapshotStatesAndItems) {
  EXPECT_FALSE(NetPrefs::IsCurNeedSave());
  Write("A", 1);
  Write("gone", 2);
  EXPECT_TRUE(NetPrefs::IsCurNeedSave());
  // Taking the snapshot empties the stored record. From here until the acknowledgement
  // IsHasNoUpSave answers true, meaning that a snapshot is pending.
  NetPrefs::UpSavePre();
  EXPECT_TRUE(NetPrefs::IsHasNoUpSave());
  EXPECT_EQ(Dirty(), "");
  EXPECT_TRUE(Log::Contains("本地存档缓存已清理...."));
  NetPrefs::UpSavePre();
  EXPECT_TRUE(Log::Contains("出错了，不能还有旧存档", LogLevel::Error));

  Write("A", 7);  // sent with its value at sending time; also dirty again
  // The snapshot still names this key, but it has no value left to send, so two snapshot keys give
  // one item.
  store.DeleteKey("gone");
  const auto items = NetPrefs::GetLocalSave();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0], (SaveData{"A", "int", "7"}));
  EXPECT_FALSE(NetPrefs::IsCurNeedSave());  // a snapshot is still pending
}

TEST_F(Prefs, PartialAcknowledgementMarksTheRestAgain) {
  Write("A", 1);
  Write("B", 2);
  Write("C", 3);
  NetPrefs::UpSavePre();
  NetPrefs::GetLocalSave();
  // Of the three keys sent, A and C are confirmed. Z was never in the snapshot, so it is logged
  // and not counted, and B goes back into the record for the next upload.
  NetPrefs::UpSaveComplete(std::vector<std::string>{"A", "C", "Z"});
  EXPECT_TRUE(Log::Contains("存在错误存档 Z", LogLevel::Error));
  EXPECT_TRUE(Log::Contains("上传存档3个，成功保存 2 个"));
  EXPECT_FALSE(NetPrefs::IsHasNoUpSave());
  EXPECT_EQ(Dirty(), R"({"Keys":["B"],"Type":["int"]})");
}

TEST_F(Prefs, CompletingWithNothingPendingCountsZero) {
  NetPrefs::GetLocalSave();
  // With no snapshot and no key list the call still completes and reports zero of zero.
  NetPrefs::UpSaveComplete(std::nullopt);
  EXPECT_TRUE(Log::Contains("上传存档0个，成功保存 0 个"));
}

TEST_F(Prefs, FloatTextsRoundTripInAnyLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // The text setlocale returns may be overwritten by the next call, so it is copied before the
  // locale changes.
  std::string saved = old ? old : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // may be missing; the text must not care
  // The values include the lowest finite float and the smallest subnormal, where a text with too
  // few digits would not read back to the same bits.
  for (float v : {0.1f, 1.25f, -3.4028235e38f, 1e-45f, 123456.789f}) {
    const std::string text = NetPrefs::FloatText(v);
    EXPECT_EQ(text.find(','), std::string::npos);
    float back = 0;
    ASSERT_TRUE(NetPrefs::ParseFloat(text, back)) << text;
    EXPECT_EQ(back, v);
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST_F(Prefs, DownloadAppliesInOneCommitOrNotAtAll) {
  Write("keep", 1);
  std::vector<SaveData> seen;
  NetPrefs::SetAppliedHook([&](const std::vector<SaveData>& items) { seen = items; });
  struct Case {
    std::vector<SaveData> items;
    bool applied;
    std::string log;
  };
  // Order matters: the first row creates f and s and sets keep to 2, and later rows rely on those
  // local types. Many refused rows pair a fit item with a bad one to show that neither lands.
  // 99999999999 does not fit a 32-bit int, and 1e39 is beyond the largest float, about 3.4e38.
  const Case cases[] = {
      {{{"keep", "int", "2"}, {"f", "float", "2.5"}, {"s", "string", "hi"}}, true, ""},
      {{{"keep", "int", "3"}, {"x", "int", "x"}}, false, "存档x的数值 无法解析"},
      {{{"keep", "int", "3"}, {"t", "double", "1"}}, false, "出现无法解读的存档类型 double"},
      {{{"keep", "int", "3"}, {"net_save_keys", "string", ""}}, false, "云存档含有不允许下载的键 net_save_keys"},
      {{{"abtest_skip_guidance", "int", "1"}}, false, "abtest_skip_guidance"},
      {{{"GM_TICKET", "int", "1"}}, false, "GM_TICKET"},
      {{{"net_nalo_player_id", "string", "evil"}}, false, "net_nalo_player_id"},
      {{{"platform_device_unid", "string", "0123456789abcdef0123456789abcdef"}}, false, "platform_device_unid"},
      {{{"keep", "int", "99999999999"}}, false, "存档keep的数值 无法解析"},
      // A key keeps its local type; a key we do not have may come with any.
      {{{"fresh", "int", "1"}, {"keep", "string", "2"}}, false, "云存档的键 keep 类型为 string，本地为 int"},
      {{{"f", "int", "2"}}, false, "云存档的键 f 类型为 int，本地为 float"},
      {{{"s", "float", "1"}}, false, "云存档的键 s 类型为 float，本地为 string"},
      // Not-a-number and the infinities are no amount.
      {{{"keep", "int", "3"}, {"f", "float", "nan"}}, false, "存档f的数值 无法解析"},
      {{{"f", "float", "inf"}}, false, "存档f的数值 无法解析"},
      {{{"fresh", "float", "-infinity"}}, false, "存档fresh的数值 无法解析"},
      {{{"fresh", "float", "1e39"}}, false, "存档fresh的数值 无法解析"},
  };
  for (const Case& c : cases) {
    Log::Clear();
    // The store counts its commits: an applied download of three items adds exactly one, a refused
    // one adds none.
    const int commits = store.saves;
    EXPECT_EQ(NetPrefs::SetSave(c.items), c.applied) << c.log;
    if (c.applied) {
      EXPECT_EQ(store.saves, commits + 1);
      EXPECT_EQ(seen, c.items);
    } else {
      EXPECT_EQ(store.saves, commits);
      EXPECT_TRUE(Log::Contains(c.log, LogLevel::Error)) << c.log;
      EXPECT_TRUE(Log::Contains("云存档未应用，本地存档保持不变", LogLevel::Error));
    }
    EXPECT_EQ(store.GetInt("keep", 0), 2);  // the first case applied; none after it touched the save
  }
  EXPECT_EQ(store.GetFloat("f", 0), 2.5f);
  EXPECT_EQ(store.GetString("s", ""), "hi");
  // One refused download carried fresh as a fit item ahead of the bad one, so its absence shows
  // that checking comes before writing.
  EXPECT_FALSE(store.HasKey("fresh"));
  // Applied keys are not marked for upload again.
  EXPECT_EQ(NetPrefs::SaveValue().Keys, std::vector<std::string>{"keep"});
  // A download without a list counts as success.
  EXPECT_TRUE(NetPrefs::SetSave(std::nullopt));
}

TEST(NetPrefStoreTest, EveryStoreTellsAKeysType) {
  // The interface's own answer, read back through the getters, for stores that do not know.
  struct Plain : MemoryPrefStore {
    // Bypasses the memory store's own answer to reach the interface's default.
    std::string TypeOf(const std::string& key) const override { return INetPrefStore::TypeOf(key); }
  };
  auto engineStore = engine::PrefStore::InMemory();
  engine::PrefStore::SetCurrent(engineStore.get());
  Plain plain;
  MemoryPrefStore memory;
  EnginePrefStore engineView;
  for (INetPrefStore* s : std::initializer_list<INetPrefStore*>{&plain, &memory, &engineView}) {
    // Zero, the empty string and not-a-number are the hard values: the first two look like a
    // getter's fallback for a missing key, and the last never compares equal to itself.
    s->SetInt("i", 0);
    s->SetInt("i1", 1);
    s->SetFloat("f", 0.0f);
    s->SetFloat("n", std::numeric_limits<float>::quiet_NaN());
    s->SetString("s", "");
    s->SetString("a", "a");
    const std::pair<const char*, const char*> cases[] = {{"i", "int"},    {"i1", "int"},    {"f", "float"}, {"n", "float"},
                                                         {"s", "string"}, {"a", "string"}, {"none", ""}};
    for (const auto& [key, type] : cases) EXPECT_EQ(s->TypeOf(key), type) << key;
  }
  // The current store is a plain pointer, so it is cleared before engineStore is destroyed.
  engine::PrefStore::SetCurrent(nullptr);
}

TEST_F(Prefs, BrokenRecordStartsAfresh) {
  store.SetString(NetPrefs::SaveKeys, "{not json");
  // SetUp attached the store before the broken text was in it, so it is attached again.
  NetPrefs::SetStore(&store);
  Write("A", 1);
  EXPECT_TRUE(Log::Contains("云存档记录损坏", LogLevel::Error));
  EXPECT_EQ(Dirty(), R"({"Keys":["A"],"Type":["int"]})");
}

TEST(ServerDataTest, UrlsAndDefaults) {
  struct Case {
    const char* url;
    bool ok;
    ConentType kind;
    const char* host;
    int port;
  };
  // Refused rows cover an unknown scheme, a missing port, ports outside 1 to 65535 and an empty
  // host. Their last three columns are not compared.
  const Case cases[] = {
      {"tcp://127.0.0.1:9000", true, ConentType::Tcp, "127.0.0.1", 9000},
      {"ws://localhost:9001/ws", true, ConentType::WebSocket, "localhost", 9001},
      {"ws://localhost:9001", true, ConentType::WebSocket, "localhost", 9001},
      {"http://x:1", false, ConentType::Tcp, "", 0},
      {"tcp://x", false, ConentType::Tcp, "", 0},
      {"tcp://x:0", false, ConentType::Tcp, "", 0},
      {"tcp://x:70000", false, ConentType::Tcp, "", 0},
      {"tcp://:80", false, ConentType::Tcp, "", 0},
  };
  for (const Case& c : cases) {
    const auto d = ServerData::FromUrl(c.url);
    ASSERT_EQ(d.has_value(), c.ok) << c.url;
    if (!d) continue;
    EXPECT_TRUE(d->isUseServer);
    EXPECT_EQ(d->devServer.conent, c.kind);
    EXPECT_EQ(d->devServer.ip, c.host);
    EXPECT_EQ(d->devServer.port, c.port);
  }
  const auto asset = ServerData::LoadDefault();
  ASSERT_TRUE(asset.has_value());
  EXPECT_FALSE(asset->isUseServer);
  EXPECT_EQ(asset->devServer.port, 8888);
  EXPECT_EQ(asset->limits.maxFrameBytes, 1u << 20);
}

}  // namespace
}  // namespace driftholm::net
