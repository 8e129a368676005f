// The data checker's rules for the fishing configuration, each broken once in a copy of the data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

#include "engine/Json.h"
#include "engine/Log.h"
#include "game/world/DataFolderCheck.h"

using namespace driftholm;
using engine::Json;

namespace {

// Without the extension on purpose: this is searched for as a substring of report lines, not
// opened as a path.
constexpr const char* kFishing = "GameData/Fishing_data";

// Each test works on its own recursive copy of the data folder, so an edit never reaches the
// source data. TearDown removes the copy again.
class FishingDatacheckTest : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  void Fresh() {
    engine::Log::Clear();
    // The process id and the test name keep the folders apart when tests run side by side in
    // several processes. A second call within the same test gives the same path, which is why the
    // folder is emptied next.
    dir_ = std::filesystem::temp_directory_path() /
           ("driftholm_fishcheck_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The old copy has to go first. With just the recursive option, copying onto files that exist
    // is an error, and the edits of the case before would still be there.
    std::filesystem::remove_all(dir_);
    std::filesystem::copy(DRIFTHOLM_DATA_DIR, dir_, std::filesystem::copy_options::recursive);
  }
  // Reads a file of the copy, lets the change work on the parsed value and writes it back. Parsing
  // must be complete before the output stream opens, since opening it truncates the same file.
  void Edit(const std::string& file, const std::function<void(Json&)>& change) {
    const auto path = dir_ / file;
    std::ifstream in(path);
    Json j = Json::parse(in);
    change(j);
    std::ofstream(path) << j.dump(1);
  }
  std::string Joined(const DataCheckReport& report) const {
    std::string all;
    for (const auto& line : report.lines()) all += line + "\n";
    return all;
  }
  std::filesystem::path dir_;
};

}  // namespace

TEST_F(FishingDatacheckTest, EachRuleOfTheFishingConfigurationIsHeld) {
  // The file is relative to the copied folder, and expected is a piece of a report line rather
  // than the whole of it.
  struct Case {
    const char* name;
    const char* file;
    std::function<void(Json&)> change;
    const char* expected;
  };
  // Indexes in the edits count from 0 while ids and rows in the messages count from 1:
  // fishDatas[2] should have id 3, and valueDrops[3] is reported as row 4.
  const Case cases[] = {
      {"an id off its place", "GameData/Fishing_data.json", [](Json& j) { j["fishDatas"][2]["id"] = 7; }, "has id 7, not 3"},
      {"an entry naming no species", "GameData/Fishing_data.json",
       [](Json& j) { j["fishingDepthData"][0]["fishId"].push_back("99,5"); }, "names species 99, which does not exist"},
      {"an entry not id,weight", "GameData/Fishing_data.json",
       [](Json& j) { j["fishingDepthData"][1]["fishId"][0] = "3-40"; }, "has the entry '3-40', not \"id,weight\""},
      {"a row that weighs nothing", "GameData/Fishing_data.json",
       [](Json& j) { j["fishingDepthData"][0]["fishId"] = Json::array({"1,0", "2,0"}); }, "weighs nothing"},
      {"rows short of the deepest level", "GameData/Fishing_data.json",
       [](Json& j) { j["fishingDepthData"].back()["depthMax"] = 850; }, "short of the deepest level's 800 m"},
      {"drop rows out of order", "GameData/Fishing_data.json",
       [](Json& j) { j["valueDrops"][3]["value"] = 1; }, "valueDrops row 4 does not ascend"},
      {"a chance past 10000", "GameData/Fishing_data.json",
       [](Json& j) { j["valueDrops"][0]["ratio"] = 12000; }, "has the chance 12000, not 0 to 10000"},
      {"a skill level that needs nothing", "GameData/Fishing_data.json",
       [](Json& j) { j["skillLevelDatas"][4]["needSkillExp"] = 0; }, "skillLevelDatas row 5 needs no skill experience"},
      {"a limit naming no kind", "GameData/Fishing_data.json",
       [](Json& j) { j["depthUpgradeData"][3]["limitType"] = "protect"; }, "names 'protect' as its limit, which is no upgrade kind"},
      {"a limit past its kind's levels", "GameData/Fishing_data.json",
       [](Json& j) { j["depthUpgradeData"][3]["limitLevel"] = 40; }, "asks for level 40 of protectDepth"},
      {"an unknown cost unit", "GameData/Fishing_data.json",
       [](Json& j) { j["fishCountUpgradeData"][0]["costUnit"] = "Q"; }, "has the unknown cost unit 'Q'"},
      {"no hook table", "GameData/Fishing_data.json", [](Json& j) { j["fishCountUpgradeData"] = Json::array(); },
       "fishCountUpgradeData has no rows"},
      {"a species without its template", "Prefabs/Fishing/FishingGame.json",
       [](Json& j) {
         // The templates are found by the name of their parent. Erasing happens in that child's
         // own list, not in the list being looped over, so the loop stays valid. Position 4 is the
         // fifth template, hence species 5 in the message.
         for (auto& c : j["children"]) {
           if (c["name"] == "FishTemplates") c["children"].erase(c["children"].begin() + 4);
         }
       },
       "species 5 (fish_char) has no template"},
      {"a species without its sprite", "sprites.json", [](Json& j) { j["sprites"].erase("fish_pike"); },
       "species 4 (fish_pike) has no sprite in sprites.json"},
      {"a species left out of the atlas", "assets.json",
       [](Json& j) {
         // Just the atlas entry goes. The sprite stays in sprites.json, so this case is about
         // atlas membership and not about a missing sprite.
         j["assets"]["Assets/zDriftholm/UISprites/SpriteAtlas/FishingGameFish.spriteatlas"]["source"]["sprites"].erase("fish_trout");
       },
       "species 9 (fish_trout) is not in the fish atlas"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts again from unedited data, so a message can't come from an earlier case's edit.
    Fresh();
    Edit(c.file, c.change);
    const DataCheckReport report = CheckDataFolder(dir_);
    // Other lines may stand in the report too, as one edit can break several rules. The whole
    // report is printed when the expected text is absent.
    EXPECT_TRUE(report.Mentions(c.expected)) << Joined(report);
  }
}

TEST_F(FishingDatacheckTest, TheShippedFishingDataIsSound) {
  const DataCheckReport report = CheckDataFolder(dir_);
  // Runs on the unedited copy from SetUp. Lines that don't hold the fishing path are passed over,
  // so a problem reported for another data file doesn't fail this test.
  for (const auto& line : report.lines()) EXPECT_EQ(line.find(kFishing), std::string::npos) << line;
}
