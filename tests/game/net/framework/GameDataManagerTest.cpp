/*
 * Writes small table files into a temporary folder, loads them through the config store and checks
 * lookups, log lines and reloads. The helpers at the top turn columns of ids and values into
 * serialized bytes, and the fixture puts four valid tables in place before each test. A test that
 * needs something else overwrites or removes a file and then loads, because a store does not
 * notice later changes to its files. Log, store and clock are static state, so the fixture resets
 * them between tests.
 */
#include "game/net/framework/GameDataManager.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <typeindex>

#include "TableTestSupport.h"
#include "engine/Log.h"
#include "game/net/framework/ConfigBean.h"
#include "game/net/framework/ConfigProxies.h"
#include "game/net/framework/TableSerializer.h"
#include "game/net/framework/TimeUtils.h"

namespace driftholm::Vext::Client::Config {
namespace {

using engine::Log;
using testing::Bytes;
using testing::Pack;
using Strings = std::vector<std::optional<std::string>>;
using Ints = std::vector<std::int32_t>;

const std::string kLanguageAsset = "t_languagechineseBean";

// A row type that no table holds.
struct NotATable : BaseBin {
  // The log lines name a row type by this text, which the tests on misses search for.
  static constexpr std::string_view TypeName = "t_nothingBean";
};

// Values are stored by column, and row i takes entry i of each one. The columns may differ in
// length on purpose, which is how the tests build short ones.
Bytes ItemTable(Ints ids, Strings names, bool compressed = false) {
  t_itemBeanDeserializeProxy proxy;
  proxy.sheetName = "item";
  // The column block is optional and has to exist before a column is assigned. Columns that are
  // not set here stay at their defaults.
  proxy.datas.emplace();
  proxy.datas->t_id = std::move(ids);
  proxy.datas->t_name = std::move(names);
  return TableSerializer::Serialize<t_itemBeanDeserializeProxy>(
      proxy, compressed ? TableSerializer::DefaultOptions() : TableSerializer::PlainOptions());
}

Bytes LanguageTable(Ints ids, Strings content) {
  t_languageBeanDeserializeProxy proxy;
  proxy.rowCount = static_cast<std::int32_t>(ids.size());
  proxy.datas = t_languageBeanDeserializeProxyData{std::move(ids), std::move(content)};
  return TableSerializer::Serialize<t_languageBeanDeserializeProxy>(proxy);
}

// Also used for t_test2Bean, whose file accepts the same columns.
Bytes TestTable(Ints ids, Ints mult) {
  t_testBeanDeserializeProxy proxy;
  proxy.datas.emplace();
  proxy.datas->t_id = std::move(ids);
  proxy.datas->t_mult = std::move(mult);
  return TableSerializer::Serialize<t_testBeanDeserializeProxy>(proxy);
}

// Keeps the list's own order, so comparisons also check the row order.
std::vector<int> Ids(const std::shared_ptr<const BinList<t_itemBean>>& list) {
  std::vector<int> ids;
  for (const auto& row : *list) ids.push_back(row->t_id);
  return ids;
}

class GameDataManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Clear();
    GameDataManager::ResetInstance();
    // A complete, valid set unless a test replaces a file.
    dir.Write("t_itemBean", ItemTable({1, 2}, {"木材", "金属"}));
    dir.Write(kLanguageAsset, LanguageTable({3, 5}, {"食物", "欢迎"}));
    // The three values cover the cases of t_mult(): 0 means no text, 3 has a language row, and 99
    // has none.
    dir.Write("t_testBean", TestTable({1, 2, 3}, {0, 3, 99}));
    dir.Write("t_test2Bean", TestTable({10}, {5}));
  }
  void TearDown() override {
    // The store is dropped after the test too, so tables from the temporary folder do not outlive
    // it into another suite.
    GameDataManager::ResetInstance();
    TimeUtils::SetClock(nullptr);
  }

  // ReloadAll reports success even when a single table is missing or damaged. Such failures show
  // only in the log, so tests that expect them count error lines after this call. The returned
  // store is the one just published.
  std::shared_ptr<GameDataManager> Reload() {
    const auto [ok, error] = GameDataManager::ReloadAll(dir.Root());
    EXPECT_TRUE(ok);
    EXPECT_EQ(error, "");
    return GameDataManager::Instance();
  }

  testing::TempDataDir dir;
};

TEST_F(GameDataManagerTest, LooksRowsUpByIdListAndMap) {
  const auto store = Reload();
  EXPECT_EQ(Log::Count(engine::LogLevel::Error), 0u);
  const auto wood = store->GetBin<t_itemBean>(1);
  ASSERT_TRUE(wood);
  EXPECT_EQ(wood->t_name, "木材");
  EXPECT_EQ(Ids(store->GetBinList<t_itemBean>()), (std::vector<int>{1, 2}));
  const auto map = store->GetBinMap<t_itemBean, std::int32_t>();
  ASSERT_TRUE(map);
  EXPECT_EQ(map->size(), 2u);
  EXPECT_EQ(map->at(2)->t_name, "金属");
  // Lookups of a loaded table hand out the same rows, not copies.
  EXPECT_EQ(store->GetBin<t_itemBean>(1), wood);
  EXPECT_EQ(ConfigExtension::GetItsLanaugeStr(5, "?"), "欢迎");
}

TEST_F(GameDataManagerTest, ShortOptionalColumnLeavesDefaults) {
  // Only id 1 has a name; ids 2 and 3 are past the end of the column and get no value. For this
  // column that is no error, unlike the language table's content.
  dir.Write("t_itemBean", ItemTable({1, 2, 3}, {"only one"}));
  const auto store = Reload();
  EXPECT_EQ(Log::Count(engine::LogLevel::Error), 0u);
  EXPECT_EQ(store->GetBin<t_itemBean>(1)->t_name, "only one");
  EXPECT_FALSE(store->GetBin<t_itemBean>(3)->t_name);
  EXPECT_EQ(store->GetBin<t_itemBean>(3)->t_can_sell, 0);  // no column at all
}

TEST_F(GameDataManagerTest, EmptyIdColumnGivesAnEmptyTableSilently) {
  // A present but empty id column is valid. A file without the column is an error, as the bad file
  // cases show.
  dir.Write("t_itemBean", ItemTable({}, {}));
  const auto store = Reload();
  EXPECT_EQ(Log::Count(engine::LogLevel::Error), 0u);
  EXPECT_TRUE(store->GetBinList<t_itemBean>()->empty());
}

TEST_F(GameDataManagerTest, DuplicateIdKeepsTheFirstInTheMapAndBothInTheList) {
  // The second row with id 7 is logged and left out of the map, so a lookup by id gives "first",
  // while the list still has both.
  dir.Write("t_itemBean", ItemTable({7, 7}, {"first", "second"}));
  const auto store = Reload();
  EXPECT_EQ(store->GetBin<t_itemBean>(7)->t_name, "first");
  EXPECT_EQ(store->GetBinList<t_itemBean>()->size(), 2u);
  EXPECT_TRUE(Log::Contains("Exist duplicate Key: 7 t_itemBean", engine::LogLevel::Error));
}

TEST_F(GameDataManagerTest, ShortLanguageColumnFailsTheImportAndKeepsOnlyTheRowsReadBeforeIt) {
  // Id 1 gets "a", id 2 finds no value and stops the import, and id 3 is never reached. That makes
  // one error line, not one for each missing value.
  dir.Write(kLanguageAsset, LanguageTable({1, 2, 3}, {"a"}));
  const auto store = Reload();
  EXPECT_EQ(Log::Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(Log::Contains("import data error: t_languageBean >>\"content\" column has 1 values for 3 ids"));
  EXPECT_TRUE((store->GetBinMap<t_languageBean, std::int32_t>()->empty()));
  // The first row was built before the second failed: the list keeps it, the map has nothing.
  const auto list = store->GetBinList<t_languageBean>();
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ(list->front()->t_id, 1);
  EXPECT_EQ(list->front()->t_content, "a");
  // The other tables are not affected.
  EXPECT_TRUE(store->GetBin<t_itemBean>(1));
}

TEST_F(GameDataManagerTest, ExtraKeysAndAnyKeyOrderLoadTheSameRows) {
  Pack p;
  // The declared map sizes must equal the number of keys written after them, or the reader would
  // take the following bytes for something else. Here datas comes before the other two keys,
  // t_name comes before t_id, and t_colour is a column the table does not have.
  p->pack_map(3);
  p.Str("datas")->pack_map(4);
  p.Str("t_name").Strs({"b", "a"});
  p.Str("t_colour").Strs({"red", "blue"});
  p.Str("t_id").Ints({20, 10});
  p.Str("t_show").Ints({1, 0});
  p.Str("rowCount")->pack_int(2);
  p.Str("sheetName").Str("item");
  dir.Write("t_itemBean", p.Take());
  const auto store = Reload();
  EXPECT_EQ(Log::Count(engine::LogLevel::Error), 0u);
  // Rows stay in file order and are not sorted by id: 20 pairs with "b" and 10 with "a".
  EXPECT_EQ(Ids(store->GetBinList<t_itemBean>()), (std::vector<int>{20, 10}));
  EXPECT_EQ(store->GetBin<t_itemBean>(10)->t_name, "a");
  EXPECT_EQ(store->GetBin<t_itemBean>(20)->t_show, 1);
}

TEST_F(GameDataManagerTest, CompressedTableReadsLikeAPlainOne) {
  dir.Write("t_itemBean", ItemTable({1, 2, 3, 4}, {"one", "two", "three", "four"}, true));
  const auto store = Reload();
  EXPECT_EQ(Log::Count(engine::LogLevel::Error), 0u);
  EXPECT_EQ(store->GetBin<t_itemBean>(4)->t_name, "four");
}

TEST_F(GameDataManagerTest, MissingTableIsNotRetriedByLookupsButByReloadAll) {
  dir.Remove("t_testBean");
  auto store = Reload();
  EXPECT_EQ(Log::Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(Log::Contains("can not find conf data: t_testBean.bytes"));

  dir.Write("t_testBean", TestTable({1}, {0}));
  // Clearing the log makes the check below meaningful: the file exists again, and the absence of a
  // new "conf data" line shows that the lookup did not try to load it.
  Log::Clear();
  EXPECT_FALSE(store->GetBin<t_testBean>(1));
  EXPECT_TRUE(Log::Contains("can not find Bin:t_testBean id=1"));
  EXPECT_FALSE(Log::Contains("can not find conf data"));

  store = Reload();
  EXPECT_TRUE(store->GetBin<t_testBean>(1));
}

TEST_F(GameDataManagerTest, BadFilesGiveAnErrorLineAndAnEmptyTable) {
  // Half of a valid file, so the data breaks off partway through.
  Bytes truncated = ItemTable({1, 2, 3}, {"a", "b", "c"});
  truncated.resize(truncated.size() / 2);
  Pack wrongType;
  wrongType->pack_map(1);
  wrongType.Str("datas")->pack_map(2);
  wrongType.Str("t_id").Ints({1, 2});
  wrongType.Str("t_name").Ints({5, 6});
  Pack noDatas;
  noDatas->pack_map(1);
  noDatas.Str("sheetName").Str("item");
  Pack noIds;
  noIds->pack_map(1);
  noIds.Str("datas")->pack_map(1);
  noIds.Str("t_name").Strs({"a"});

  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"truncated", truncated},
      {"strings given as numbers", wrongType.Take()},
      {"no datas", noDatas.Take()},
      {"no t_id column", noIds.Take()},
      {"nil", {0xC0}},
      {"garbage", {0xC1, 0x00, 0x13}},
      {"huge declared array", {0x81, 0xA5, 'd', 'a', 't', 'a', 's', 0x81, 0xA4, 't', '_', 'i', 'd', 0xDD, 0xFF, 0xFF,
                               0xFF, 0xFF}},
  };
  // The log is cleared for each case, so the count of one belongs to that file alone. No case may
  // throw out of the reload or leave rows behind.
  for (const auto& [name, bytes] : cases) {
    Log::Clear();
    dir.Write("t_itemBean", bytes);
    const auto store = Reload();
    EXPECT_EQ(Log::Count(engine::LogLevel::Error), 1u) << name;
    EXPECT_TRUE(Log::Contains("import data error: t_itemBean >>")) << name;
    EXPECT_TRUE(store->GetBinList<t_itemBean>()->empty()) << name;
    EXPECT_TRUE((store->GetBinMap<t_itemBean, std::int32_t>()->empty())) << name;
  }
}

TEST_F(GameDataManagerTest, MissesAndWrongTypesAreLogged) {
  const auto store = Reload();

  // The second argument keeps a miss quiet; the same lookup without it is logged.
  EXPECT_FALSE(store->GetBin<t_itemBean>(42, true));
  EXPECT_EQ(Log::Count(engine::LogLevel::Debug), 0u);

  EXPECT_FALSE(store->GetBin<t_itemBean>(42));
  EXPECT_TRUE(Log::Contains("can not find Bin:t_itemBean id=42"));

  Log::Clear();
  // For a type without a table the map lookup returns null silently, while the list lookup logs
  // one line.
  EXPECT_FALSE((store->GetBinMap<NotATable, std::int32_t>()));
  EXPECT_EQ(Log::Count(engine::LogLevel::Debug), 0u);
  EXPECT_FALSE(store->GetBinList<NotATable>());
  EXPECT_EQ(Log::Count(engine::LogLevel::Debug), 1u);
  EXPECT_TRUE(Log::Contains("can not find Bin > t_nothingBean"));

  Log::Clear();
  // The key type is part of the lookup. Row 1 exists under a 32-bit key, so asking with a 64-bit
  // key finds nothing, and the map request names both types in its log line.
  EXPECT_FALSE((store->GetBin<t_itemBean, std::int64_t>(1)));
  EXPECT_TRUE(Log::Contains("can not find Bin:t_itemBean id=1"));
  EXPECT_FALSE((store->GetBinMap<t_itemBean, std::int64_t>()));
  EXPECT_TRUE(Log::Contains("T,K get t_itemBean,Int64 should be Map<Int32,t_itemBean>"));
  EXPECT_FALSE((store->GetBin<NotATable, std::string>("x")));
  EXPECT_TRUE(Log::Contains("can not find Bin:t_nothingBean id=x"));
}

TEST_F(GameDataManagerTest, SampleMultResolvesThroughTheLanguageTable) {
  const auto store = Reload();
  const auto row = [&](int id) { return store->GetBin<t_testBean>(id); };
  // A value of 0 gives empty text without a logged language lookup. Row 2 holds 3 and gets that
  // language row's text; row 3 holds 99, which has no row, so the number itself is returned and
  // the miss is logged.
  EXPECT_EQ(row(1)->t_mult(), "");
  EXPECT_EQ(Log::Count(engine::LogLevel::Debug), 0u);
  EXPECT_EQ(row(2)->t_mult(), "食物");
  EXPECT_EQ(row(3)->t_mult(), "99");
  EXPECT_TRUE(Log::Contains("can not find Bin:t_languageBean id=99"));
  EXPECT_EQ(store->GetBin<t_test2Bean>(10)->t_mult(), "欢迎");
}

TEST_F(GameDataManagerTest, ForcedReloadEmptiesTheHandedOutListAndRefillsTheSameMap) {
  const auto store = Reload();
  const auto oldList = store->GetBinList<t_itemBean>();
  const auto map = store->GetBinMap<t_itemBean, std::int32_t>();
  dir.Write("t_itemBean", ItemTable({9}, {"new"}));
  // A forced load works in place on the same store. Whoever holds the old list sees it emptied and
  // has to fetch it again, whereas a held map is refilled and stays current.
  store->LoadOneBean<t_itemBean>(true);
  EXPECT_TRUE(oldList->empty());
  EXPECT_EQ(Ids(store->GetBinList<t_itemBean>()), (std::vector<int>{9}));
  EXPECT_EQ(map, (store->GetBinMap<t_itemBean, std::int32_t>()));
  EXPECT_EQ(map->at(9)->t_name, "new");
}

TEST_F(GameDataManagerTest, ReloadAllPublishesAFreshStoreAndOldListsKeepTheirRows) {
  // A fixed clock makes the reload time exact. It passes the requested kind through, so the check
  // for Local shows which kind the store asks for.
  TimeUtils::SetClock([](DateTimeKind kind) {
    return DateTime::FromCivil(CivilTime{2024, 5, 1, 9, 30, 0, 0}, kind);
  });
  const auto first = Reload();
  EXPECT_EQ(first->ReloadTime().ToString(), "2024-05-01 09:30:00.000");
  EXPECT_EQ(first->ReloadTime().Kind, DateTimeKind::Local);
  const auto oldList = first->GetBinList<t_itemBean>();

  dir.Write("t_itemBean", ItemTable({5}, {"later"}));
  const auto second = Reload();
  // Unlike a forced load of one table, ReloadAll builds a new store, so a list taken from the
  // first one still has ids 1 and 2.
  EXPECT_NE(first, second);
  EXPECT_EQ(Ids(oldList), (std::vector<int>{1, 2}));
  EXPECT_EQ(ConfigBean::GetBean<t_itemBean>(5)->t_name, "later");
  EXPECT_EQ(ConfigBean::GetBeanList<t_itemBean>()->size(), 1u);
  EXPECT_EQ((ConfigBean::GetBeanMap<t_itemBean, std::int32_t>()->size()), 1u);
}

TEST_F(GameDataManagerTest, FacadeBeforeAnyReloadLogsAndFindsNothing) {
  // SetUp has reset the instance and nothing was loaded since, so there is no store here. The
  // static lookups have to return null or the given default instead of using it.
  EXPECT_FALSE(GameDataManager::Instance());
  EXPECT_FALSE(ConfigBean::GetBean<t_itemBean>(1));
  EXPECT_FALSE(ConfigBean::GetBeanList<t_itemBean>());
  EXPECT_FALSE((ConfigBean::GetBeanMap<t_itemBean, std::int32_t>()));
  EXPECT_EQ(ConfigExtension::GetItsLanaugeStr(5, "fallback"), "fallback");
  EXPECT_TRUE(Log::Contains("config tables are not loaded"));
}

TEST_F(GameDataManagerTest, LanguageMissIsLoggedAndGivesTheDefault) {
  Reload();
  EXPECT_EQ(ConfigExtension::GetItsLanaugeStr(404, "fallback"), "fallback");
  EXPECT_TRUE(Log::Contains("can not find Bin:t_languageBean id=404"));
}

TEST_F(GameDataManagerTest, ContainerIsLoadedFromTheStartOfItsFirstLoad) {
  // The container is used directly, without the manager, to see its loaded flag before and after
  // the load.
  t_itemContainer container(dir.Root());
  EXPECT_FALSE(container.Loaded());
  EXPECT_EQ(container.BinType, std::type_index(typeid(t_itemBean)));
  container.loadDataFromBin();
  EXPECT_TRUE(container.Loaded());
  // any_cast needs the exact stored type, including the const inside the shared pointer; another
  // type would throw.
  const auto list = std::any_cast<std::shared_ptr<const BinList<t_itemBean>>>(container.getList());
  const auto map = std::any_cast<std::shared_ptr<const BinMap<t_itemBean>>>(container.getMap());
  EXPECT_EQ(list->size(), 2u);
  EXPECT_EQ(map->at(1)->t_name, "木材");

  dir.Remove("t_itemBean");
  t_itemContainer missing(dir.Root());
  missing.loadDataFromBin();
  // The flag is set even though the file was missing, which fits lookups not trying a failed table
  // again.
  EXPECT_TRUE(missing.Loaded());
  EXPECT_TRUE(Log::Contains("can not find conf data: t_itemBean.bytes"));
  EXPECT_FALSE(BaseContainer().getMap().has_value());
}

TEST_F(GameDataManagerTest, BeanFileTimesComeFromTheWorkingFolder) {
  const auto store = Reload();
  const auto previous = std::filesystem::current_path();
  // The times are read from a Bytes folder under the current directory, not from the folder the
  // store was loaded from. The content does not matter, as only the file's time is used.
  std::filesystem::create_directories(dir.Root() / "Bytes");
  std::ofstream(dir.Root() / "Bytes" / "t_itemBean.bytes") << "x";
  std::filesystem::current_path(dir.Root());
  const auto times = store->GetBeanFileTime();
  // The working directory belongs to the whole process, so it is restored before an assertion can
  // end the test.
  std::filesystem::current_path(previous);
  ASSERT_EQ(times.size(), 1u);
  ASSERT_TRUE(times.count("t_itemBean"));
  EXPECT_EQ(times.at("t_itemBean").Kind, DateTimeKind::Local);
  EXPECT_GT(times.at("t_itemBean").ToCivil().year, 2000);
}

}  // namespace
}  // namespace driftholm::Vext::Client::Config
