/*
 * Tests the game's configuration records: what they hold after parsing, the lookups and income
 * figures built on them, and the error lines that bad data leaves. Most tests parse a short text
 * or fill a record by hand; the loading tests go through GameData::Load, GameSceneData::Load or
 * SceneData::Instance, reading either the regular data folder or a temporary one. Loading touches
 * state shared by the process, namely the currency unit table, the cached SceneData and the data
 * folder, so the fixture puts these back after each test. Many tests also count error lines, which
 * is why the log is cleared first.
 */
#include <gtest/gtest.h>

#include "engine/PrefStore.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "game/core/Currency.h"
#include "game/core/GameData.h"
#include "game/core/GameSceneData.h"
#include "game/core/ResData.h"
#include "game/core/ResourcesType.h"
#include "game/core/SceneData.h"

using namespace driftholm;
using engine::Log;
using engine::LogLevel;
using engine::ParseRecord;

namespace {

// Restores the global state the records touch: the amount table, the data folder and the cached
// world asset.
class GameDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Clear();
    previousDir_ = engine::Resources::DataDir();
    // Loading reads which world is saved as played, as the game does.
    engine::PrefStore::SetCurrent(store_.get());
  }
  void TearDown() override {
    engine::PrefStore::SetCurrent(nullptr);
    Currency::ResetUnit();
    SceneData::Reset();
    engine::Resources::SetDataDir(previousDir_);
    // The path stays empty in tests that did not call UseDataFolder, and then there is nothing to
    // remove.
    if (!tempDir_.empty()) std::filesystem::remove_all(tempDir_);
  }

  // A data folder of its own holding the given files (resource path -> text).
  std::unique_ptr<engine::PrefStore> store_ = engine::PrefStore::InMemory();
  void UseDataFolder(const std::vector<std::pair<std::string, std::string>>& files) {
    tempDir_ = std::filesystem::temp_directory_path() /
               ("driftholm_gamedata_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A test may call this more than once, and files from the earlier call would otherwise still
    // be found. The folder holds just the files listed, so any other resource counts as missing.
    std::filesystem::remove_all(tempDir_);
    std::filesystem::create_directories(tempDir_);
    for (const auto& [path, text] : files) {
      auto file = tempDir_ / (path + ".json");
      // Resource paths carry folders of their own, such as GameData/SceneData, and ofstream does
      // not create them.
      std::filesystem::create_directories(file.parent_path());
      std::ofstream(file) << text;
    }
    engine::Resources::SetDataDir(tempDir_);
  }

  std::filesystem::path previousDir_;
  std::filesystem::path tempDir_;
};

}  // namespace

// A record read from `text` is its own defaults with the members the text holds, nested records
// member by member, and nothing else changed.
template <class T>
void ExpectDefaultsWithOnly(const std::string& text) {
  // The expected side is the default record written out, with the text merged over it; merge_patch
  // goes into nested objects but replaces arrays whole. Both sides pass through WriteRecord, so
  // use fractions that a float holds exactly, such as 3.5: a value like 0.1 may not come back
  // equal.
  T parsed;
  ASSERT_TRUE(ParseRecord(text, parsed)) << text;
  engine::Json expected = engine::Json::parse(engine::WriteRecord(T{}));
  expected.merge_patch(engine::Json::parse(text));
  EXPECT_EQ(engine::Json::parse(engine::WriteRecord(parsed)), expected) << text;
}

TEST_F(GameDataTest, MissingMembersKeepTheirDefaults) {
  // The empty loadingConfig object must act like a missing one and change nothing.
  ExpectDefaultsWithOnly<GameData>(R"({"globalBase": {"offlineMinSec": 120, "characterSpeed": 3.5}, "loadingConfig": {}})");
  ExpectDefaultsWithOnly<GameSceneData>(R"({"cameraBoundary": {"maxSize": 40, "minBoundary": {"x": -5}},
                                            "baseData": {"initWood": 300}})");
  ExpectDefaultsWithOnly<SceneLevelRelationConfig>(R"({"sceneLevel": 3})");
  ExpectDefaultsWithOnly<ADSMessage>(R"({"AdsID": 4})");
  ExpectDefaultsWithOnly<SceneData>(R"({"isShopTicket": false})");
  ExpectDefaultsWithOnly<ButtonColor>(R"({"key": "Gray"})");
  EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

TEST_F(GameDataTest, WorldFilesLoadWithoutErrorLines) {
  // No temporary folder is set up here, so this reads the data the tests are run with. A mistake
  // in those files fails this test.
  const GameData gd = GameData::Load();
  const GameSceneData gsd = GameSceneData::Load(1);
  const SceneData& sd = SceneData::Instance();
  for (const auto& line : Log::Lines()) {
    EXPECT_LT(line.level, LogLevel::Error) << line.text;
  }
  EXPECT_TRUE(gd.IsInit());
  EXPECT_TRUE(gsd.IsInit());
  // Loading also puts the file's currency table in force for every Currency.
  EXPECT_EQ(Currency::unit(), gd.currency);
  // An index keeps one entry per id, so equal sizes mean that no id appears twice in the rows.
  EXPECT_EQ(gd.buildDatasDict.size(), gd.buildDatas.size());
  EXPECT_EQ(gsd.adsmessageDict.size(), gsd.adsmessage.size());
  EXPECT_EQ(sd.worldId, 1);
  // Every resource name in the world's rows parsed to a real type.
  for (const auto& row : gsd.starLevels) {
    for (const auto& res : row.resDatas) EXPECT_NE(res.eType, ResourcesType::None) << res.type;
  }
}

TEST_F(GameDataTest, EmptyOrMissingCurrencyTableKeepsTheTableInForce) {
  const std::vector<std::string> defaults = Currency::unit();
  // One text has no currency member, the other has an empty list; both must leave the old table
  // alone.
  for (const char* text : {R"({"globalBase": {}})", R"({"currency": []})"}) {
    Log::Clear();
    UseDataFolder({{"GameData/global_data", text}});
    GameData::Load();
    EXPECT_EQ(Currency::unit(), defaults) << text;
    EXPECT_TRUE(Log::Contains("no currency table", LogLevel::Error)) << text;
    // Units still resolve through the old table: 5 K is 5000.
    EXPECT_EQ(Currency(5, "K"), Currency(5000)) << text;
    SceneData::Reset();
    std::filesystem::remove_all(tempDir_);
  }
  // A proper table replaces it.
  UseDataFolder({{"GameData/global_data", R"({"currency": [".1", "1", "K", "M", "B", "T", "AA", "BB", "CC", "DD", "EE", "FF"]})"}});
  GameData::Load();
  // The file's table has 12 entries where the default has 10, so the size alone shows the
  // replacement.
  EXPECT_EQ(Currency::unit().size(), 12u);
  EXPECT_EQ(Currency::unit().back(), "FF");
}

TEST_F(GameDataTest, MissingOrBrokenFileGivesDefaultsWithAnErrorLine) {
  // The only file is cut off in the middle of a value, and global_data is absent, which covers the
  // broken and the missing case in one folder.
  UseDataFolder({{"GameData/SceneData/game_scene_2", R"({"baseData": {"initWood": )"}});
  const GameData gd = GameData::Load();
  EXPECT_TRUE(Log::Contains("missing configuration GameData/global_data", LogLevel::Error));
  EXPECT_FLOAT_EQ(gd.globalBase.characterSpeed, 2);
  EXPECT_EQ(Currency::unit().size(), 10u);

  Log::Clear();
  const GameSceneData gsd = GameSceneData::Load(2);
  EXPECT_TRUE(Log::Contains("broken json in GameData/SceneData/game_scene_2", LogLevel::Error));
  EXPECT_EQ(gsd.baseData.initWood, 0);
  // A record left at its defaults is still initialised, so its empty indexes can be used.
  EXPECT_TRUE(gsd.IsInit());
}

TEST_F(GameDataTest, ResDataAmounts) {
  struct Case {
    const char* json;
    Currency expected;
    const char* unitAfter;
  };
  // A value other than 0 is used with its unit, so 3 K is 3000. With value 0 the amount comes from
  // valueUnit, written as number/unit, so "5/K" gives 5000 and sets unit to "K". Without a unit,
  // or with an empty one, unit becomes "1".
  const Case cases[] = {
      {R"({"type": "Wood", "value": 3, "unit": "K"})", Currency(3000), "K"},
      {R"({"type": "Wood", "value": 0, "valueUnit": "5/K"})", Currency(5000), "K"},
      {R"({"type": "Wood", "value": 0, "valueUnit": "7"})", Currency(7), "1"},
      {R"({"type": "Wood", "value": 4, "valueUnit": "5/K"})", Currency(4), "1"},  // value wins
      {R"({"type": "Wood", "value": 12, "unit": ""})", Currency(12), "1"},
  };
  for (const auto& c : cases) {
    ResData r;
    // Parsing also fills in eType and the amount's unit, so no further call is needed before the
    // checks.
    ASSERT_TRUE(ParseRecord(c.json, r)) << c.json;
    EXPECT_EQ(r.eType, ResourcesType::Wood) << c.json;
    EXPECT_EQ(r.GetCurrency(), c.expected) << c.json;
    EXPECT_EQ(r.unit, c.unitAfter) << c.json;
  }
  EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

TEST_F(GameDataTest, ResDataHandsOutOneAmount) {
  ResData r("Coin", 5, "1");
  EXPECT_EQ(r.eType, ResourcesType::Coin);
  // The reference points at the amount the record keeps, so adding 10 to the 5 shows as 15 on the
  // next call.
  Currency& first = r.GetCurrency();
  first.Add(10);
  EXPECT_EQ(&r.GetCurrency(), &first);
  EXPECT_EQ(r.GetCurrency(), Currency(15));
  EXPECT_EQ(r.value, 5);  // the record's text stays; the built amount is the one handed out
}

TEST_F(GameDataTest, ResDataFromAnAmountKeepsItWhole) {
  // Thousandths and amounts beyond the int range survive; rebuilding from the int value would
  // have lost them.
  Currency big("5000000000000");
  // Five million million does not fit an int, so value is 0 while the amount itself keeps every
  // digit. Code that needs the real figure must go through GetCurrency.
  ResData huge(ResourcesType::Wood, big);
  EXPECT_EQ(huge.GetCurrency(), big);
  EXPECT_EQ(huge.type, "Wood");
  EXPECT_EQ(huge.unit, "1");
  EXPECT_EQ(huge.value, 0);
  ResData part(ResourcesType::Food, Currency(2.5f));
  EXPECT_EQ(part.GetCurrency(), Currency(2.5f));
  // The int member drops the half; the amount built from 2.5 still has it.
  EXPECT_EQ(part.value, 2);
  EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

TEST_F(GameDataTest, ResDataOtherConstructors) {
  // With an int as third argument it is the card id and the amount is a plain 3; with a string, as
  // below, it is the unit, so 2 "M" is 2000000.
  ResData cards(ResourcesType::RareCard, 3, 17);
  EXPECT_EQ(cards.type, "RareCard");
  EXPECT_EQ(cards.cardId, 17);
  EXPECT_EQ(cards.GetCurrency(), Currency(3));
  ResData thousands(ResourcesType::Metal, 2, std::string("M"));
  EXPECT_EQ(thousands.GetCurrency(), Currency(2000000));
  ResData empty;
  EXPECT_EQ(empty.unit, "1");
  EXPECT_EQ(empty.eType, ResourcesType::None);
}

TEST_F(GameDataTest, BadResDataTextsAreLoggedAndGiveZero) {
  ResData r;
  // Parsing succeeds even though both members are bad: an unknown type name and a valueUnit with
  // number and unit swapped. Each leaves its own error line.
  ASSERT_TRUE(ParseRecord(R"({"type": "Gold", "valueUnit": "K/5"})", r));
  EXPECT_EQ(r.eType, ResourcesType::None);
  EXPECT_TRUE(Log::Contains("资源类型转换失败 Gold", LogLevel::Error));
  EXPECT_TRUE(Log::Contains("valueUnit 'K/5'", LogLevel::Error));
  EXPECT_EQ(r.GetCurrency(), Currency(0));
}

TEST_F(GameDataTest, ResourcesUsedBuildsItsAmountFromTheDigits) {
  ResourcesUsed used;
  ASSERT_TRUE(ParseRecord(R"({"resourceTypeStr": "Metal", "useValue": "1234567890123"})", used));
  EXPECT_EQ(used.resourceType, ResourcesType::Metal);
  EXPECT_EQ(used.currency, Currency("1234567890123"));
  // Changes the built amount but not useValue. Writing builds the amount again from the digits, so
  // this 1 does not reach the text.
  used.currency.Add(1);
  const auto written = engine::Json::parse(engine::WriteRecord(used));
  EXPECT_EQ(written.at("useValue"), "1234567890123");
  EXPECT_EQ(written.at("currency"), engine::Json(Currency("1234567890123")));  // rebuilt before writing

  // Built the other way round, from type and amount, the record fills in its text members itself.
  ResourcesUsed fromAmount(ResourcesType::Wood, Currency(42));
  EXPECT_EQ(fromAmount.resourceTypeStr, "Wood");
  EXPECT_EQ(fromAmount.useValue, "42");
  ResourcesUsed named("Diamond");
  EXPECT_EQ(named.resourceType, ResourcesType::Diamond);
}

TEST_F(GameDataTest, ResourcesTypeNamesRoundTrip) {
  // Adding or removing a type changes this count, so the test has to be updated along with the
  // table.
  EXPECT_EQ(AllResourcesTypes().size(), 27u);
  for (const auto& entry : AllResourcesTypes()) {
    EXPECT_EQ(ResourcesTypeFromName(entry.name), entry.type);
    EXPECT_EQ(ToName(entry.type), entry.name);
    EXPECT_EQ(ResourcesTypeFromValue(static_cast<int>(entry.type)), entry.type);
  }
  // These pin the number behind a name, which a reordering of the enum could shift without the
  // round trip above noticing.
  EXPECT_EQ(static_cast<int>(*ResourcesTypeFromName("CurrenyChest")), 105);
  EXPECT_EQ(static_cast<int>(*ResourcesTypeFromName("FoodIncome")), 206);
  EXPECT_FALSE(ResourcesTypeFromName("wood"));
  // The values have gaps: 106 comes right after CurrenyChest at 105 and belongs to no type. A cast
  // can still produce it, and its name is then empty.
  EXPECT_FALSE(ResourcesTypeFromValue(106));
  EXPECT_EQ(ToName(static_cast<ResourcesType>(106)), "");
}

TEST_F(GameDataTest, SceneLevelRowByStarLevel) {
  GameSceneData gsd;
  for (int level : {0, 5, 10}) {
    SceneLevelRelationConfig row;
    row.sceneLevel = level;
    row.offlineMaxWood = std::to_string(level * 100);
    gsd.sceneLevelRelationConfigs.push_back(row);
  }
  // The row chosen is the last one whose sceneLevel is not above the level asked for: 7 gives row
  // 5, and 99 gives row 10. A level below the first row, such as -1, gives the first row instead
  // of none.
  const std::pair<int, int> cases[] = {{7, 5}, {10, 10}, {99, 10}, {-1, 0}, {0, 0}, {4, 0}};
  for (auto [level, row] : cases) {
    const auto* found = gsd.GetSceneLevelRelation(level);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->sceneLevel, row) << "level " << level;
  }
  EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
  GameSceneData empty;
  // With no rows at all the result is null, so callers must check it.
  EXPECT_EQ(empty.GetSceneLevelRelation(3), nullptr);
  EXPECT_TRUE(Log::Contains("sceneLevelRelationConfigs is empty", LogLevel::Error));
}

TEST_F(GameDataTest, InitIndexesOnceAndRebuildsOnReplace) {
  GameSceneData gsd;
  // Two rows share AdsID 1 and two builds share id "10", so three ad rows give an index of two.
  ASSERT_TRUE(ParseRecord(R"({"adsmessage": [{"AdsID": 1, "AdsType": "Ads_SpeedCook"},
                                               {"AdsID": 4, "AdsType": "Ads_Double"},
                                               {"AdsID": 1, "AdsType": "Ads_SpeedSleep"}],
                              "buildDatas": [{"id": "10", "name": "a"}, {"id": "10", "name": "b"}]})",
                          gsd));
  EXPECT_FALSE(gsd.IsInit());
  gsd.Init(false);
  ASSERT_EQ(gsd.adsmessageDict.size(), 2u);
  EXPECT_EQ(gsd.adsmessageDict.at(1).AdsType, "Ads_SpeedSleep");  // the later entry replaces
  EXPECT_EQ(gsd.buildDatasDict.at("10").name, "b");

  // This takes away the later AdsID 1 row. Init(false) leaves a finished index as it is, so the
  // old entry still answers and "11" is unknown; Init(true) rebuilds, and the first AdsID 1 row
  // takes over.
  gsd.adsmessage.pop_back();
  gsd.buildDatas.push_back({"11", "c"});
  gsd.Init(false);
  EXPECT_EQ(gsd.adsmessageDict.at(1).AdsType, "Ads_SpeedSleep");
  EXPECT_EQ(gsd.buildDatasDict.count("11"), 0u);
  gsd.Init(true);
  EXPECT_EQ(gsd.adsmessageDict.at(1).AdsType, "Ads_SpeedCook");
  EXPECT_EQ(gsd.buildDatasDict.at("11").name, "c");

  GameData gd;
  gd.buildDatas = {{"12", "x"}, {"12", "y"}};
  gd.Init();
  EXPECT_EQ(gd.buildDatasDict.at("12").name, "y");
  gd.buildDatas.push_back({"13", "z"});
  // GameData's Init is called without an argument and behaves like Init(false): "13" does not show
  // up in the index.
  gd.Init();
  EXPECT_EQ(gd.buildDatasDict.count("13"), 0u);
}

TEST_F(GameDataTest, WoodAndFoodIncome) {
  OneIncomeParm p;
  p.catchMaterialC = 1.5f;
  p.catchMaterialB = 2;
  p.catchMaterialT = 2;
  p.materialSortingTime = 3;
  p.catchFishC = 1;
  p.catchFishB = 3;
  p.catchFishT = 1;
  p.fishTransportTime = 4;

  auto wood = p.WoodIncome(10, 2, 6);  // production 1.5 * 5 * 60 = 450, transport 2 * 1.2 * 60 = 144
  EXPECT_FLOAT_EQ(wood.production, 450);
  EXPECT_FLOAT_EQ(wood.transport, 144);
  // Income is the smaller of the two figures, as the slower stage sets the limit: 144 out of 450
  // and 144 here, 90 out of 90 and 360 below.
  EXPECT_EQ(wood.income, Currency(144));

  auto food = p.FoodIncome(3, 2.5f, 4, 10);  // N rounds to 2: 3 * 2 * 1 / 4 * 60 = 90; transport 3 * 10 / 5 * 60 = 360
  EXPECT_FLOAT_EQ(food.production, 90);
  EXPECT_FLOAT_EQ(food.transport, 360);
  EXPECT_EQ(food.income, Currency(90));
  // Halves round to the even neighbour: 2.5 goes down to 2 and 3.5 up to 4, giving 3 * 4 * 1 / 4 *
  // 60 = 180.
  EXPECT_FLOAT_EQ(p.FoodIncome(3, 3.5f, 4, 10).production, 180);  // 3.5 rounds to 4
  EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

TEST_F(GameDataTest, ZeroIncomeDivisorGivesZeroWithAnErrorLine) {
  OneIncomeParm p;
  p.catchMaterialC = p.catchMaterialB = p.catchFishC = p.catchFishB = 1;
  p.catchMaterialT = 2;
  p.catchFishT = 2;
  struct Case {
    IncomeFigures figures;
    const char* divisor;
  };
  // Both calculations run while this table is built, before the loop looks at the log, so the loop
  // must not clear it.
  const Case cases[] = {
      {p.WoodIncome(10, 0, 6), "T (value of unit 110401)"},
      {p.FoodIncome(3, 2, 0, 10), "Q (value of unit 130501)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.figures.income, Currency(0)) << c.divisor;
    EXPECT_TRUE(Log::Contains(c.divisor, LogLevel::Error)) << c.divisor;
  }
  OneIncomeParm noTransport = p;
  // The divisor is a sum, so it is zero just when both of its parts are.
  noTransport.catchMaterialT = 0;  // materialSortingTime is 0 as well
  noTransport.catchFishT = 0;
  // Drops the lines from the cases above, so the checks below see the transport errors alone.
  Log::Clear();
  EXPECT_EQ(noTransport.WoodIncome(10, 2, 6).income, Currency(0));
  EXPECT_TRUE(Log::Contains("materialSortingTime + catchMaterialT", LogLevel::Error));
  EXPECT_EQ(noTransport.FoodIncome(3, 2, 4, 10).income, Currency(0));
  EXPECT_TRUE(Log::Contains("fishTransportTime + catchFishT", LogLevel::Error));
}

TEST_F(GameDataTest, AdRowByStarLevel) {
  GameData gd;
  for (int start : {0, 5, 10}) {
    LevelRelationAdsConfig row;
    row.StartLevel = start;
    // One entry per row leaves the random draw no choice, and start + 1 and start + 2 tell the row
    // and the list used.
    row.OneSumWood = {static_cast<float>(start + 1)};
    row.OneSumFood = {start + 2};
    gd.levelRelationAdsConfigs.push_back(row);
  }
  const std::pair<int, int> cases[] = {{3, 0}, {5, 5}, {9, 5}, {12, 10}, {-2, 0}};
  for (auto [level, start] : cases) {
    const auto* row = gd.GetStarLevelConfig(level);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->StartLevel, start) << "level " << level;
  }
  engine::Rng rng(7);
  // Level 6 falls in the row starting at 5, whose wood factor is 6: 100 * 6 = 600. Level 11 falls
  // in the row starting at 10, whose food factor is 12: 10 * 12 = 120.
  EXPECT_EQ(gd.AdsMoneyResult(6, Currency(100), rng), Currency(600));
  EXPECT_EQ(gd.AdsFoodResult(11, Currency(10), rng), Currency(120));
  EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

TEST_F(GameDataTest, AdRewardDrawsAnEntryOfTheRow) {
  LevelRelationAdsConfig row;
  row.OneSumWood = {10, 20, 30};
  engine::Rng rng(11);
  std::set<int> seen;
  // An amount of 2 times 10, 20 or 30 gives 20, 40 or 60. The seed is fixed, so the 60 draws are
  // the same on each run, and they are enough to meet all three entries.
  for (int i = 0; i < 60; ++i) seen.insert(row.AdsMoneyResult(Currency(2), rng).GetValueInt());
  EXPECT_EQ(seen, (std::set<int>{20, 40, 60}));
}

TEST_F(GameDataTest, EmptyAdTablesGiveZeroWithAnErrorLine) {
  GameData gd;
  engine::Rng rng(1);
  EXPECT_EQ(gd.GetStarLevelConfig(3), nullptr);
  EXPECT_EQ(gd.AdsMoneyResult(3, Currency(100), rng), Currency(0));
  EXPECT_TRUE(Log::Contains("levelRelationAdsConfigs is empty", LogLevel::Error));

  Log::Clear();
  // Now a row is found but its lists are empty, which is a different failure from having no rows
  // and has its own message.
  gd.levelRelationAdsConfigs.push_back(LevelRelationAdsConfig{});
  EXPECT_EQ(gd.AdsMoneyResult(3, Currency(100), rng), Currency(0));
  EXPECT_TRUE(Log::Contains("no OneSumWood entry", LogLevel::Error));
  EXPECT_EQ(gd.AdsFoodResult(3, Currency(100), rng), Currency(0));
  EXPECT_TRUE(Log::Contains("no OneSumFood entry", LogLevel::Error));
}

TEST_F(GameDataTest, SceneDataFollowsTheWorld) {
  UseDataFolder({{"ScriptableObject/SceneData_1", R"({"worldId": 1, "upgradePathId": 1})"},
                 {"ScriptableObject/SceneData_2", R"({"worldId": 2, "upgradePathId": 4, "isShopTicket": false})"}});
  int world = 1;
  // The source holds a reference to the local variable, so assigning `world` is enough to switch,
  // and the source may be called only while this test's body runs.
  SceneData::SetWorldSource([&world] { return world; });
  EXPECT_EQ(SceneData::Instance().upgradePathId, 1);
  world = 2;
  // Instance() sees that the world has changed and loads the other asset in place of the cached
  // one.
  EXPECT_EQ(SceneData::Instance().upgradePathId, 4);
  EXPECT_FALSE(SceneData::Instance().isShopTicket);
  EXPECT_EQ(Log::Count(LogLevel::Error), 0u);

  world = 3;  // no asset: every feature on, upgrade path 1
  const SceneData& fallback = SceneData::Instance();
  EXPECT_TRUE(Log::Contains("没有找到 SceneData", LogLevel::Error));
  EXPECT_EQ(fallback.upgradePathId, 1);
  EXPECT_TRUE(fallback.isShopTicket && fallback.isCollectionActive);
  Log::Clear();
  SceneData::Instance();
  EXPECT_EQ(Log::Count(LogLevel::Error), 0u);  // the defaults stay cached for the world
}

TEST_F(GameDataTest, ButtonColorByKey) {
  ButtonStyleColor style;
  // The first Gray entry leaves out the multiplier and the second sets it to 3, so reading the
  // default 1.5 shows which one was returned. This lookup keeps the first match, unlike the
  // indexes above, where the later row replaces.
  ASSERT_TRUE(ParseRecord(R"({"buttonSprite": "btn", "buttonColors": [
      {"key": "Gray", "shadow": {"r": 0.2, "a": 1}, "shadowSize": {"y": -6}},
      {"key": "Gray", "pixelsPerUnitMultiplier": 3}]})",
                          style));
  const ButtonColor* gray = style.GetButtonColor("Gray");
  ASSERT_NE(gray, nullptr);
  EXPECT_FLOAT_EQ(gray->pixelsPerUnitMultiplier, 1.5f);  // the first of that key
  // Members missing from the nested values keep their own defaults: green and blue stay 0, and the
  // shadow's x stays 1.
  EXPECT_EQ(gray->shadow, (engine::Color{0.2f, 0, 0, 1}));
  EXPECT_EQ(gray->shadowSize, (engine::Vec2{1, -6}));
  EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
  EXPECT_EQ(style.GetButtonColor("Blue"), nullptr);
  EXPECT_TRUE(Log::Contains("没有找到需要的按钮颜色 Blue", LogLevel::Error));
}

TEST_F(GameDataTest, VectorMemberOfTheWrongTypeIsLoggedAndKept) {
  CameraBoundary cam;
  // An array in place of an object leaves the whole vector at its default. A wrong type inside an
  // object costs that one member: x stays at -20 and y is read as 2, and the error line names the
  // member by its path.
  ASSERT_TRUE(ParseRecord(R"({"minBoundary": [1, 2, 3, 4], "CameraStartPosition": {"x": "left", "y": 2}})", cam));
  EXPECT_EQ(cam.minBoundary, (engine::Vec4{}));
  EXPECT_EQ(cam.CameraStartPosition, (engine::Vec2{-20, 2}));
  EXPECT_TRUE(Log::Contains("minBoundary", LogLevel::Error));
  EXPECT_TRUE(Log::Contains("CameraStartPosition.x", LogLevel::Error));
}
