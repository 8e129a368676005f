/*
 * Checks that the data folder check accepts the shipped game data and names the right spot when
 * one thing in it is broken. A test works on a folder of links to the shipped files: it changes
 * its own copy of a file through Edit, Write or Own, runs CheckDataFolder on the folder and looks
 * for the expected text in the report. Plain single-spot breaks stand in a table whose rows run as
 * separate tests; tests with several changes, several cases or a second run of the check build
 * their steps by hand. The shipped folder is shared by all of them, so a change must go through
 * Own, which replaces links by real folders and files before anything is written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/world/DataFolderCheck.h"

using namespace driftholm;
using engine::Json;

namespace {

// Goes with the expectations as their failure message, so a failing test shows the whole report
// and not just that a text was absent.
std::string Joined(const DataCheckReport& report) {
  std::string all;
  for (const auto& line : report.lines()) all += line + "\n";
  return all;
}

// The real data folder as links, which a case breaks in one place: only the file it changes (and
// the folders on its way) are real, so a case costs a few links instead of a copy of every file.
class DatacheckTest : public ::testing::Test {
 protected:
  // Tests that go through several cases call Fresh again themselves, so it has to work on a folder
  // that is already there as well as on none.
  void SetUp() override { Fresh(); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Starts again from the unbroken folder.
  void Fresh() {
    engine::Log::Clear();
    // For a row of a table the name has the form IsRejectedNamingTheFile/no_meal_time. The slash
    // would make a folder within a folder, so it becomes an underscore.
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(test.begin(), test.end(), '/', '_');  // a case of a table
    // Process id and test name together keep tests that run side by side out of each other's
    // folder.
    dir_ = std::filesystem::temp_directory_path() / ("driftholm_datacheck_" + std::to_string(::getpid()) + "_" + test);
    std::filesystem::remove_all(dir_);  // removes the links, never what they point at
    // Links the top entries alone. A linked folder brings everything below it, so nothing deeper
    // is touched until Own needs it.
    LinkEntries(DRIFTHOLM_DATA_DIR, dir_);
  }

  // The case's own copy of a file of the folder (a path under it): the links on its way become
  // folders of links and the file a copy, so what the case writes never reaches the shipped data.
  // Every write goes through here.
  std::filesystem::path Own(const std::filesystem::path& rel) {
    namespace fs = std::filesystem;
    // The two paths walk down together: `mine` in the test's folder, `shipped` at the same place
    // in the real one. For GameData/global_data.json, GameData turns from a link into a folder of
    // links, then global_data.json from a link into a copy; its neighbours stay links.
    fs::path mine = dir_, shipped = DRIFTHOLM_DATA_DIR;
    for (const auto& part : rel.parent_path()) {
      mine /= part;
      shipped /= part;
      // A folder that an earlier call made real is left as it is, so several files below it can be
      // changed one after another.
      if (fs::is_symlink(mine)) {
        // The link has to go first. create_directories would accept a link to a folder as the
        // folder, and the new links would then be made inside the shipped data, where their names
        // are already taken.
        fs::remove(mine);
        LinkEntries(shipped, mine);
      }
    }
    mine /= rel.filename();
    // A file made real before keeps its changes, so calling this twice for one path is harmless.
    // For a name the folder does not have, nothing is copied and the path is returned for the
    // caller to create the file.
    if (fs::is_symlink(mine)) {
      // copy_file refuses a target that exists, and a link to the source counts as one.
      fs::remove(mine);
      fs::copy_file(shipped / rel.filename(), mine);
    }
    return mine;
  }
  // Paths are given without their ending, as the report writes them, and ".json" is added here.
  // Files with another ending, such as the .bytes tables, go through Own directly.
  std::filesystem::path File(const std::string& path) { return Own(path + ".json"); }

  // Reads the file, lets `change` alter the parsed value and writes it back whole. The file must
  // still be valid JSON at this point, since parse throws otherwise; text that is meant to be
  // broken goes through Write.
  void Edit(const std::string& path, const std::function<void(Json&)>& change) {
    const auto file = File(path);
    std::ifstream in(file);
    Json j = Json::parse(in);
    change(j);
    // Opening the stream empties the file, which is fine because parse has already read all of it.
    std::ofstream(file) << j.dump(2);
  }
  void Write(const std::string& path, const std::string& text) { std::ofstream(File(path)) << text; }

  // Makes `to` a real folder with one link for each direct entry of `from`, files and folders
  // alike. None of the names may exist in `to` yet, or create_symlink throws.
  static void LinkEntries(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::create_directories(to);
    // A relative link target would be looked up from the folder the link lies in, so the targets
    // are made absolute.
    for (const auto& entry : std::filesystem::directory_iterator(from))
      std::filesystem::create_symlink(std::filesystem::absolute(entry.path()), to / entry.path().filename());
  }

  // This test's own folder. Fresh sets it, and whatever lies in it is removed with the test.
  std::filesystem::path dir_;
};

// These serve both as paths for File() and as the names that begin the report's lines, so they
// carry no ".json".
constexpr const char* kGlobal = "GameData/global_data";
constexpr const char* kWorld = "GameData/SceneData/game_scene_1";
constexpr const char* kAsset = "ScriptableObject/SceneData_1";

}  // namespace

// Runs on the shipped folder itself, without the fixture, and changes nothing in it.
TEST(Datacheck, ShippedDataIsSound) {
  const auto before = engine::Resources::DataDir();
  const DataCheckReport report = CheckDataFolder(DRIFTHOLM_DATA_DIR);
  EXPECT_TRUE(report.ok()) << Joined(report);
  // The check is given a folder of its own to read, yet must leave the one the process reads
  // resources from as it was; otherwise whatever runs next would read from the checked folder.
  EXPECT_EQ(engine::Resources::DataDir(), before);
}

// The ground for the broken cases: since the folder of links passes as it stands, a problem
// reported there comes from the case's own change.
TEST_F(DatacheckTest, TheCopyIsSound) {
  const DataCheckReport report = CheckDataFolder(dir_);
  EXPECT_TRUE(report.ok()) << Joined(report);
}

// One broken spot in one file, and the line that must name it.
struct BrokenCase {
  // Becomes part of the test's name, so two rows must still differ after everything but letters
  // and digits has turned into underscores.
  const char* name;
  // Without ".json", as File() takes it. The report has to mention this name too.
  const char* file;
  // Gets the parsed file and breaks it in place. What it leaves is written back as valid JSON, so
  // these cases are about wrong content, not about broken syntax.
  std::function<void(Json&)> change;
  // A part of the report line, without the file's name, which is looked for separately.
  const char* expected;
};
// The changes rely on the shipped values. Dropping one of the 7 rewards of a login week leaves the
// 6 the message counts, and setting maxSize to minSize gives the message its two 8s. Where a rule
// is about a sum, as for the wood and food divisors, both parts are set to 0, since one of them
// above 0 would keep the sum valid. When the shipped data changes, the numbers and positions in
// these rows may have to follow.
const BrokenCase kBrokenCases[] = {
      {"no currency table", kGlobal, [](Json& j) { j.erase("currency"); }, "currency: the amount suffix table is missing or empty"},
      {"empty currency table", kGlobal, [](Json& j) { j["currency"] = Json::array(); }, "currency: the amount suffix table is missing or empty"},
      {"no thousands label", kGlobal, [](Json& j) { j["currency"][2] = "k"; }, "the third label (the thousands) must be \"K\""},
      {"camera sizes equal", kWorld, [](Json& j) { j["cameraBoundary"]["maxSize"] = j["cameraBoundary"]["minSize"]; }, "cameraBoundary.maxSize (8) must be above minSize (8)"},
      {"camera bounds crossed", kWorld, [](Json& j) { j["cameraBoundary"]["maxBoundary"]["z"] = 100; }, "maxBoundary: z (lower) is above w (upper)"},
      {"wood divisor zero", kWorld, [](Json& j) { j["oneIncomeParm"]["materialSortingTime"] = 0; j["oneIncomeParm"]["catchMaterialT"] = 0; }, "materialSortingTime + catchMaterialT must be above 0"},
      {"food divisor zero", kWorld, [](Json& j) { j["oneIncomeParm"]["fishTransportTime"] = 0; j["oneIncomeParm"]["catchFishT"] = 0; }, "fishTransportTime + catchFishT must be above 0"},
      {"no ad rows", kGlobal, [](Json& j) { j["levelRelationAdsConfigs"] = Json::array(); }, "levelRelationAdsConfigs is empty"},
      {"empty ad wood row", kGlobal, [](Json& j) { j["levelRelationAdsConfigs"][1]["OneSumWood"] = Json::array(); }, "levelRelationAdsConfigs[1].OneSumWood is empty"},
      {"empty ad food row", kGlobal, [](Json& j) { j["levelRelationAdsConfigs"][0]["OneSumFood"] = Json::array(); }, "levelRelationAdsConfigs[0].OneSumFood is empty"},
      {"ad rows out of order", kGlobal, [](Json& j) { j["levelRelationAdsConfigs"][1]["StartLevel"] = 0; }, "ascending StartLevel"},
      {"unknown star reward type", kWorld, [](Json& j) { j["starLevels"][3]["resDatas"][0]["type"] = "Gold"; }, "starLevels[3].resDatas[0].type: unknown resource type 'Gold'"},
      {"unknown chest reward type", kGlobal, [](Json& j) { j["chestRewardDatas"][2]["chestItemType"] = "Planks"; }, "chestRewardDatas[2].chestItemType: unknown resource type 'Planks'"},
      {"unknown repair cost type", kWorld, [](Json& j) { j["repairEventTable"]["repairEvents"][0]["repairUsed"][0]["resourceTypeStr"] = "wood"; }, "unknown resource type 'wood'"},
      {"unpaid repair reward", kWorld, [](Json& j) { j["repairEventTable"]["repairEvents"][0]["repairRewards"][0]["resourceTypeStr"] = "OfflineTime"; }, "a OfflineTime reward is never paid"},
      {"bad valueUnit", kWorld, [](Json& j) { j["starLevels"][2]["resDatas"][1]["valueUnit"] = "K/5"; }, "valueUnit: 'K/5' does not start with a whole number"},
      {"unit not in the table", kWorld, [](Json& j) { j["starLevels"][5]["resDatas"][1]["unit"] = "Q"; }, "unit 'Q' is not a label of the currency table"},
      {"misspelt member", kGlobal, [](Json& j) { j["globalBase"]["offlineMinsec"] = 60; }, "globalBase.offlineMinsec: unknown member"},
      {"member of the wrong type", kGlobal, [](Json& j) { j["globalBase"]["offlineMinSec"] = "five"; }, "'offlineMinSec' has the wrong type"},
      {"scene rows out of order", kWorld, [](Json& j) { std::swap(j["sceneLevelRelationConfigs"][0], j["sceneLevelRelationConfigs"][1]); }, "ascending sceneLevel"},
      {"offline maximum not digits", kWorld, [](Json& j) { j["sceneLevelRelationConfigs"][0]["offlineMaxWood"] = "20/K"; }, "offlineMaxWood: '20/K' is not decimal digits"},
      {"no scene rows", kWorld, [](Json& j) { j["sceneLevelRelationConfigs"] = Json::array(); }, "sceneLevelRelationConfigs is empty"},
      {"short login week", kGlobal, [](Json& j) { j["dailyLoginData"]["dailyLoginWeekData"][0]["dailyReward"].erase(0); }, "a week needs exactly 7 rewards, has 6"},
      {"missing chest", kGlobal, [](Json& j) { j["chestData"].erase(4); }, "chest id 4 is missing"},
      {"missing chest reward", kGlobal, [](Json& j) { j["chestData"][0]["RewardIdList"].push_back(99); }, "reward id 99 does not exist"},
      {"missing repair event", kWorld, [](Json& j) { j["repairTable"]["repairPoints"][0]["repairEventsId"].push_back(99); }, "event 99 does not exist"},
      {"no loading tips", kGlobal, [](Json& j) { j["loadingConfig"]["LoadingTips"] = Json::array(); }, "LoadingTips is empty"},
      {"no meal time", kGlobal, [](Json& j) { j["globalBase"]["offlineOneEatSec"] = 0; }, "offlineOneEatSec must be above 0"},
      {"no snow time", kWorld, [](Json& j) { j["baseData"].erase("snowBreatheTime"); }, "snowBreatheTime must be above 0"},
      {"short random pair", kWorld, [](Json& j) { j["baseData"]["initRandomDoing"] = Json::array({2}); }, "initRandomDoing: needs exactly 2 entries"},
      {"zero level-up experience", kWorld, [](Json& j) { j["starLevels"][1]["LvUpExp"] = 0; }, "starLevels[1].LvUpExp must be above 0"},
      {"bad unlock entry", kWorld, [](Json& j) { j["mainUIShowMissionDatas"][0] = "Mission:3:ShopBtn"; }, "'Mission:3:ShopBtn' is not of the form"},
      {"bad star unlock entry", kWorld, [](Json& j) { j["mainUIShowStarDatas"][0] = "two:DirectorBtn"; }, "'two:DirectorBtn' is not of the form"},
      {"duplicate ad id", kWorld, [](Json& j) { j["adsmessage"][1]["AdsID"] = 1; }, "adsmessage[1]: duplicate AdsID 1"},
      {"asset of another world", kAsset, [](Json& j) { j["worldId"] = 2; }, "worldId 2 differs from the file's world 1"},
      {"duplicate button style", kAsset, [](Json& j) { j["buttonStyleColor"]["buttonColors"][1]["key"] = "GreenShiny"; }, "duplicate key 'GreenShiny'"},
      {"debug panel shipped on", "settings", [](Json& j) { j["developer"]["debugPanel"] = true; }, "developer.debugPanel must be off"},
      {"frame counter shipped on", "settings", [](Json& j) { j["developer"]["showFps"] = true; }, "developer.showFps must be off"},
      {"editor tools shipped on", "settings", [](Json& j) { j["developer"]["editorTools"] = true; }, "developer.editorTools must be off"},
      {"password shipped", "settings", [](Json& j) { j["developer"]["gmPasswords"] = Json::array({{{"type", "gmTickets"}, {"password", "x"}}}); },
       "developer.gmPasswords must not ship"},
      {"developer device shipped", "settings", [](Json& j) { j["developer"]["deviceName"] = "123-ABC"; }, "developer.deviceName must be empty"},
      {"unknown ad outcome", "settings", [](Json& j) { j["ads"]["simulation"]["outcome"] = "sometimes"; }, "ads.simulation.outcome must be complete, fail or close"},
      {"ad boost of no kind", kWorld, [](Json& j) { j["adsmessage"][0]["AdsType"] = "Ads_Fly"; }, "AdsType 'Ads_Fly' is no ad boost kind"},
      {"bag spawner on an efficiency boost", "Scenes/Scene_1",
       [](Json& j) {
         // Finds the spawner's object by name, as its place in the list is not fixed. If no object
         // has that name nothing is changed, and the case fails because the expected line does not
         // appear.
         for (auto& o : j["objects"]) {
           if (o["name"] == "SceneItemRandomManager") o["children"][0]["components"][0]["configId"] = 1;
         }
       },
       "spawner configId 1 is no scene ad boost"},
      {"negative ad length", "settings", [](Json& j) { j["ads"]["simulation"]["adSeconds"] = -1; }, "ads.simulation.adSeconds must be a number"},
};

// Each case is a test of its own, so the cases run side by side.
class DatacheckBrokenFile : public DatacheckTest, public ::testing::WithParamInterface<BrokenCase> {};

// Runs once for each row. The problem and the file are looked for separately because the expected
// texts leave the file out.
TEST_P(DatacheckBrokenFile, IsRejectedNamingTheFile) {
  const BrokenCase& c = GetParam();
  Edit(c.file, c.change);
  const DataCheckReport report = CheckDataFolder(dir_);
  EXPECT_TRUE(report.Mentions(c.expected)) << Joined(report);
  EXPECT_TRUE(report.Mentions(c.file)) << Joined(report);
}

// The last argument turns a row's name into a test name. GoogleTest allows letters, digits and
// underscores there and refuses duplicates.
INSTANTIATE_TEST_SUITE_P(Cases, DatacheckBrokenFile, ::testing::ValuesIn(kBrokenCases),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) {
                           std::string name;
                           // "zero level-up experience" becomes "zero_level_up_experience". The
                           // cast is needed because isalnum is undefined for a negative char.
                           for (char ch : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

// The table asks whether a text appears somewhere in the report. Here the same wrong reward type
// must give exactly one line, compared in full: the file, a colon and the place within it.
TEST_F(DatacheckTest, OneLinePerProblem) {
  Edit(kWorld, [](Json& j) { j["starLevels"][3]["resDatas"][0]["type"] = "Gold"; });
  const DataCheckReport report = CheckDataFolder(dir_);
  // An ASSERT, because the next line reads the first entry and must not run on an empty report.
  ASSERT_EQ(report.lines().size(), 1u) << Joined(report);
  EXPECT_EQ(report.lines()[0], std::string(kWorld) + ": starLevels[3].resDatas[0].type: unknown resource type 'Gold'");
}

TEST_F(DatacheckTest, MissingAndBrokenFiles) {
  // File() has made the folders on the way real, so this deletes the test's copy. A path that
  // still led through a linked GameData would delete the shipped file.
  std::filesystem::remove(File(kWorld));
  // Ends after a comma with the outer object still open, so it cannot be parsed.
  Write(kGlobal, R"({"currency": [".1", "1", "K"],)");
  const DataCheckReport report = CheckDataFolder(dir_);
  // Both problems have to be in one report: a missing file does not end the check before the
  // broken one is read.
  EXPECT_TRUE(report.Mentions(std::string(kWorld) + ": file is missing")) << Joined(report);
  EXPECT_TRUE(report.Mentions(std::string(kGlobal) + ": broken json")) << Joined(report);
}

TEST_F(DatacheckTest, APasswordTableAmongTheResourcesIsRefused) {
  // Write creates the file here, as Own hands back the path of a name it finds no link for.
  Write("GameData/password_data", R"({"gmPasswords": [{"type": "gmTickets", "password": "x"}]})");
  const DataCheckReport report = CheckDataFolder(dir_);
  EXPECT_TRUE(report.Mentions("GameData/password_data: passwords must not ship")) << Joined(report);
  // The report may name the file but must not repeat the password. The search includes the quotes,
  // since a bare x may well occur in an ordinary word.
  for (const auto& line : report.lines()) EXPECT_EQ(line.find("\"x\""), std::string::npos) << line;
}

TEST_F(DatacheckTest, EveryWorldInTheFolderIsChecked) {
  // Gives the folder a second world by copying the first one's configuration under the number 2.
  // Both paths go through File(), so the new file lands in the test's folder. copy_file would
  // refuse a game_scene_2 that is already there.
  std::filesystem::copy_file(File(kWorld), File("GameData/SceneData/game_scene_2"));
  const DataCheckReport report = CheckDataFolder(dir_);
  // World 2 has a configuration but no data asset of its own, and its buildings have no models.
  EXPECT_TRUE(report.Mentions("ScriptableObject/SceneData_2: file is missing")) << Joined(report);
  // The path holds the world, the building and the level, so a copied configuration asks for
  // models under Scene_2 that the manifest does not list.
  EXPECT_TRUE(report.Mentions("assets: no entry for Assets/zDriftholm/Resource/Build/Scene_2/Camp/Camp_Lv1.prefab"))
      << Joined(report);
  // Nor a municipal track.
  EXPECT_TRUE(report.Mentions("GameData/SceneData/municipal_data_2: file is missing")) << Joined(report);
  // The other direction: each line must be about world 2. A second world must not bring up
  // problems in the first one's files or in the shared ones.
  for (const auto& line : report.lines()) {
    EXPECT_TRUE(line.find("SceneData_2") != std::string::npos || line.find("Scene_2/") != std::string::npos ||
                line.find("municipal_data_2") != std::string::npos)
        << line;
  }
}

TEST_F(DatacheckTest, EveryTextKeyOfTheDataHasATextInEveryPack) {
  // One name gone from one pack, one key that no pack has.
  Edit("Language/ChineseSimplified", [](Json& j) {
    // A reference, so that erase works on the document itself and not on a copy of its list.
    auto& datas = j["datas"];
    // The row is found by its key, not by position. erase makes the iterator invalid, so the loop
    // must stop right after it. Without a match the pack stays whole and the first expectation
    // below fails.
    for (auto it = datas.begin(); it != datas.end(); ++it) {
      if ((*it)["Type"] == "Building_Kitchen_Name") {
        datas.erase(it);
        break;
      }
    }
  });
  // No pack has this key, so the report must name it once for the English pack and once for the
  // Chinese one.
  Edit("GameData/UpgradeData/upgrade_data_1", [](Json& j) { j["unitTypeData"][0]["desLanguageId"] = "Unit_Nowhere_Des"; });
  Edit(kWorld, [](Json& j) { j["guideTalls"][0]["TallData"][0]["L_Id"] = ""; });
  const DataCheckReport report = CheckDataFolder(dir_);
  // Names the place that uses the key as well as the pack that lacks it, so the reader can tell
  // which of the two to mend.
  EXPECT_TRUE(report.Mentions("buildingData 14 nameLanguageId: the ChineseSimplified pack has no text for 'Building_Kitchen_Name'"))
      << Joined(report);
  EXPECT_TRUE(report.Mentions("the English pack has no text for 'Unit_Nowhere_Des'")) << Joined(report);
  EXPECT_TRUE(report.Mentions("the ChineseSimplified pack has no text for 'Unit_Nowhere_Des'")) << Joined(report);
  EXPECT_TRUE(report.Mentions("guideTalls[0].TallData[0].L_Id names no text key")) << Joined(report);
}

TEST_F(DatacheckTest, TheAssetManifestReadsAndHoldsWhatTheGameAsksFor) {
  {
    // Own returns the same copy both times. The second call finds a real file and copies nothing,
    // so the write below goes to the file read here.
    std::ifstream in(Own("assets.json"));
    Json j = Json::parse(in);
    // The entries taken out are asked for by two different users, a panel and a building level,
    // and the report has to say which one needs the asset. For the third change an entry is added
    // that nobody asks for but whose kind is unknown.
    j["assets"].erase("Assets/zDriftholm/Resource/UI/MainPanel.prefab");
    j["assets"].erase("Assets/zDriftholm/Resource/Build/Scene_1/Kitchen/Kitchen_Lv3.prefab");
    j["assets"]["Assets/zDriftholm/Odd.thing"] = Json{{"kind", "nonsense"}};
    std::ofstream(Own("assets.json")) << j.dump(1);
  }
  DataCheckReport report = CheckDataFolder(dir_);
  EXPECT_TRUE(report.Mentions("assets: no entry for Assets/zDriftholm/Resource/UI/MainPanel.prefab (the panel MainPanel)"))
      << Joined(report);
  EXPECT_TRUE(report.Mentions("Kitchen_Lv3.prefab (level 3 of building 14 in world 1)")) << Joined(report);
  EXPECT_TRUE(report.Mentions("Odd.thing")) << Joined(report);
  // Replaces the edited copy with text that stops in the middle of an object. The manifest can
  // then not be read at all, and a problem of the file itself is expected in place of single
  // entries.
  std::ofstream(Own("assets.json")) << "{\"assets\": {";
  report = CheckDataFolder(dir_);
  EXPECT_TRUE(report.Mentions("assets: ")) << Joined(report);
  // The last step, since it leaves no manifest to work on: Own would now return the path of a file
  // that does not exist.
  std::filesystem::remove(Own("assets.json"));
  report = CheckDataFolder(dir_);
  EXPECT_TRUE(report.Mentions("assets: file is missing")) << Joined(report);
}

TEST_F(DatacheckTest, BrokenPropsAnimatorsTimelinesAndAssetSourcesAreReported) {
  struct Case {
    const char* file;
    // The broken texts each end in the middle of a value, so these cases are about files that
    // cannot be parsed. The manifest case stays valid JSON and has a word where a length belongs.
    const char* text;  // null: an edit of the manifest instead
    const char* expected;
  };
  const Case cases[] = {
      {"Prop/Fish", "{ \"name\": \"Fish\", ", "Prop/Fish"},
      {"Animators/Survivor", "{ \"states\": [", "Animators/Survivor"},
      {"Timelines/Fishing", "[1, 2", "Timelines/Fishing"},
      {"assets", nullptr, "Assets/zDriftholm/Audio/tap.wav"},
  };
  for (const auto& c : cases) {
    // Adds the file to the message of every failure in this turn of the loop, as the expectations
    // below do not all print it.
    SCOPED_TRACE(c.file);
    // Undoes the case before, so the report is about this one file.
    Fresh();
    if (c.text) {
      Write(c.file, c.text);
    } else {
      // The expected text is the asset's own key, not just the manifest's name, so that one bad
      // entry among many can be found.
      Edit(c.file, [](Json& j) { j["assets"]["Assets/zDriftholm/Audio/tap.wav"]["source"]["length"] = "short"; });
    }
    const DataCheckReport report = CheckDataFolder(dir_);
    EXPECT_FALSE(report.ok());
    EXPECT_TRUE(report.Mentions(c.expected)) << Joined(report);
  }
  Fresh();
  EXPECT_TRUE(CheckDataFolder(dir_).ok()) << "a fresh copy reads again: nothing of the broken one stays cached";
}

TEST_F(DatacheckTest, ServerSettingsOfTheWrongTypeAreReportedNotFatal) {
  // Five mistakes in one file, all expected in a single report: a number for a truth value, a text
  // for a port, a number out of its range, a negative time and a member that does not exist.
  // `conent` is spelled as the settings spell it; the check knows that name and limits it to 0..1,
  // while `speed` is unknown.
  Edit("ServerClientSetting", [](Json& j) {
    j["isUseServer"] = 1;
    j["devServer"]["port"] = "8888";
    j["devServer"]["conent"] = 7;
    j["connectTimeOutMs"] = -5;
    j["speed"] = 3;
  });
  DataCheckReport report = CheckDataFolder(dir_);
  for (const char* expected : {"isUseServer is not true or false", "devServer.port is not a whole number",
                               "devServer.conent is 7, outside 0..1", "connectTimeOutMs is -5", "speed: unknown member"}) {
    EXPECT_TRUE(report.Mentions(std::string("ServerClientSetting: ") + expected)) << expected << "\n" << Joined(report);
  }
  // Valid JSON of the wrong shape: a list has no members to look up, so this must be reported as
  // such and not end the check.
  Write("ServerClientSetting", "[1, 2]");
  report = CheckDataFolder(dir_);
  EXPECT_TRUE(report.Mentions("ServerClientSetting: is not a json object")) << Joined(report);
  // Every other file is still checked after it.
  EXPECT_FALSE(report.Mentions("Bin")) << Joined(report);
}

TEST_F(DatacheckTest, ConfigTablesReadWholeAsDeclared) {
  // The tables are not JSON, so the path is given with its ending and not through File(). The copy
  // matters here: resize_file follows a link and would cut the shipped table.
  const auto table = Own("Bin/t_itemBean.bytes");
  const auto size = std::filesystem::file_size(table);
  // Half the bytes leave the start of the table readable, so the fault shows while reading on and
  // not when the file is opened.
  std::filesystem::resize_file(table, size / 2);  // its arrays now declare more than there is
  DataCheckReport report = CheckDataFolder(dir_);
  EXPECT_TRUE(report.Mentions("Bin: import data error: t_itemBean")) << Joined(report);
  // Missing is a case apart from cut short: the first report names the table, this one has to name
  // the file.
  std::filesystem::remove(table);
  report = CheckDataFolder(dir_);
  EXPECT_TRUE(report.Mentions("t_itemBean.bytes")) << Joined(report);
}

TEST_F(DatacheckTest, NotAFolder) {
  // The fixture's folder exists, but nothing with this name was made in it. The check must report
  // that as a problem like any other.
  const DataCheckReport report = CheckDataFolder(dir_ / "nothing-here");
  EXPECT_TRUE(report.Mentions("is not a folder")) << Joined(report);
}

// What the missions, the shop and the fish rows rely on.
TEST_F(DatacheckTest, TheMissionShopAndFishingRulesAreChecked) {
  struct Case {
    // One change and a part of the line it must bring up. These rows run in one test, unlike the
    // table above, and so share its folder one after another.
    const char* file;
    std::function<void(Json&)> change;
    std::string problem;
  };
  constexpr const char* kMissions = "GameData/mission_data";
  constexpr const char* kShop = "GameData/shop_data";
  // The return type must be written out: without it the lambda would return a copy, and a change
  // made through it would not reach the document.
  auto first = [](Json& j) -> Json& { return j["missionsGroup"][0]["missions"][0]; };
  // Some rows need more than one value to reach their rule. "5/Q" is a whole number with a unit,
  // so the number passes and the unit is what fails. The CaughtFish row sets the condition and a
  // dataId together, because the id is wrong for that condition. In the last row index 2 is the
  // third fish, so its id must be 3. Rows that reach for the first mission capture `first`, which
  // lives as long as the test.
  const std::vector<Case> cases = {
      {kMissions, [&](Json& j) { first(j)["conditionType"] = "UpgradeWhatever"; }, "is no condition a feature reports"},
      {kMissions, [&](Json& j) { first(j)["conditionValue"] = "five"; }, "does not start with a whole number"},
      {kMissions, [&](Json& j) { first(j)["conditionValue"] = "5/Q"; }, "is not a label of the currency table"},
      {kMissions, [&](Json& j) { first(j)["dataId"] = "999901"; }, "is no unit of the world"},
      {kMissions,
       [&](Json& j) {
         // The condition has to change first in meaning: for a mission that counts caught fish,
         // any dataId is a problem, whatever it names.
         first(j)["conditionType"] = "CaughtFish";
         first(j)["dataId"] = "13";
       },
       "dataId must be empty"},
      {kMissions, [&](Json& j) { first(j)["preMission"] = 4242; }, "is no other mission of the world"},
      {kMissions, [&](Json& j) { first(j)["preStar"] = 99; }, "is no star level of the world"},
      {kMissions, [&](Json& j) { first(j)["reward"]["type"] = "StarEXP"; }, "pays nothing"},
      {kMissions, [&](Json& j) { j["missionsGroup"][0]["missions"][1]["id"] = first(j)["id"]; }, "is used twice"},
      {kMissions, [](Json& j) { j["achieveMissionGroup"][0]["missions"][1]["conditionValue"] = "2"; }, "does not rise"},
      {kMissions, [](Json& j) { j["achieveMissionGroup"] = Json::array(); }, "achieveMissionGroup has no list of world 1"},
      {kMissions, [&](Json& j) { first(j)["desc"] = "task_no_such_text"; }, "task_no_such_text"},
      {kShop, [](Json& j) { j["timeMachines"].erase(2); }, "three in all"},
      {kShop, [](Json& j) { j["foodMachines"][0]["reward"]["type"] = "FoodMachine2"; }, "reward must be FoodMachine1"},
      {kShop, [](Json& j) { j["tickets"].erase(1); }, "two ticket packs"},
      {kShop, [](Json& j) { j["coins"][1]["productId"] = j["coins"][0]["productId"]; }, "is used twice"},
      {kShop, [](Json& j) { j["shopUISorts"].push_back("Gadgets"); }, "is no product kind"},
      {kShop, [](Json& j) { j["dailyDeal"][0]["reward"]["type"] = "Coin"; }, "drives the daily refresh"},
      {kShop, [](Json& j) { j["chests"][0]["label"] = "Cheap"; }, "neither BestPrice nor MostPopular"},
      {kShop, [](Json& j) { j["noviceGift"]["discount"] = 1.5; }, "price factor from 0 to 1"},
      {kShop, [](Json& j) { j["advancedPack"]["lstRewards"] = Json::array(); }, "the list is empty"},
      {kShop, [](Json& j) { j["allinOne"]["lstRewards"][0]["value"] = 0; }, "gives nothing"},
      {kShop, [](Json& j) { j["MaterialBundleGifts"][0]["limitedTimeS"] = 0; }, "limitedTimeS must be above 0"},
      {kShop, [](Json& j) { j["MaterialBundleGifts"][1]["StarLevel"] = 1; }, "StarLevel below the bundle before it"},
      {kShop, [](Json& j) { j["weeklyPackageSubscription"]["productType"] = 0; }, "productType must be 2"},
      {kShop, [](Json& j) { j["weeklyPackage"]["reward"]["type"] = "Diamond"; }, "hours of OfflineTime"},
      {kShop, [](Json& j) { j["MaterialBundleGifts"][0]["DecLanguage"] = "Shop_no_such_text"; }, "Shop_no_such_text"},
      // The divisors: a deal's refill period and the voyage's diamond step.
      {kShop, [](Json& j) { j["dailyDeal"][1]["adRefresh"] = 0; }, "daily_wood: adRefresh must be above 0"},
      {kShop, [](Json& j) { j["dailyDeal"][2].erase("adRefresh"); }, "daily_diamond: adRefresh must be above 0"},
      {"GameData/Explore_data", [](Json& j) { j["baseData"]["DiamondSpeedUpTime"] = 0; }, "DiamondSpeedUpTime must be above 0"},
      {"GameData/Fishing_data", [](Json& j) { j["fishDatas"][2]["id"] = 9; }, "fishDatas row 3 has id 9, not 3"},
  };
  for (const Case& c : cases) {
    // Starts from the unbroken folder, so a row never sees the change of the row before it.
    Fresh();
    Edit(c.file, c.change);
    const DataCheckReport report = CheckDataFolder(dir_);
    // Puts the expected text before the report, since with this many rows in one test the test's
    // name does not tell which of them failed.
    EXPECT_TRUE(report.Mentions(c.problem)) << c.problem << "\n" << Joined(report);
    // TearDown removes the folder again after the last row; remove_all does nothing on a path that
    // is already gone.
    std::filesystem::remove_all(dir_);
  }
}
