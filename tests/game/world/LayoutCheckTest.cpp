// The layout checks pass on world 1's data and catch a broken layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/scene/SceneLoader.h"
#include "game/actors/AnimationComponents.h"
#include "game/world/LayoutCheck.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {
class LayoutCheckTest : public ::testing::Test {
 protected:
  void SetUp() override { driftholm::testing::ResetGameStatics(); }
  void TearDown() override {
    engine::Resources::SetDataDir(DRIFTHOLM_DATA_DIR);
    engine::SceneLoader::ClearCache();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
    driftholm::testing::ResetGameStatics();
  }
  // A copy of the data folder in which the test may break files.
  std::filesystem::path Copy() {
    dir_ = std::filesystem::temp_directory_path() / ("driftholm-layout-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::copy(DRIFTHOLM_DATA_DIR, dir_, std::filesystem::copy_options::recursive);
    return dir_;
  }
  static void Replace(const std::filesystem::path& file, const std::string& from, const std::string& to) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    text.replace(at, from.size(), to);
    std::ofstream(file) << text;
  }
  // Edits the object of that name (the first found, depth first) in a data file.
  static void Move(const std::filesystem::path& file, const std::string& name, engine::Vec3 to) {
    std::ifstream in(file);
    engine::Json j = engine::Json::parse(in);
    std::function<bool(engine::Json&)> visit = [&](engine::Json& o) {
      if (o.is_object() && o.value("name", std::string()) == name) {
        o["position"] = {to.x, to.y, to.z};
        return true;
      }
      for (auto& child : o.is_object() ? o["children"] : o) {
        if (child.is_object() && visit(child)) return true;
      }
      return false;
    };
    bool found = false;
    if (j.contains("objects")) {
      for (auto& root : j["objects"]) found = found || visit(root);
    } else {
      found = visit(j);
    }
    ASSERT_TRUE(found) << name << " not in " << file;
    std::ofstream(file) << j.dump(1);
  }
  std::filesystem::path dir_;
};

TEST_F(LayoutCheckTest, WorldOnesLayoutAndSurvivorsAreSound) {
  DataCheckReport report;
  CheckWorldLayout(1, report);
  CheckSurvivorConfig(1, report);
  for (const auto& line : report.lines()) ADD_FAILURE() << line;
}

TEST_F(LayoutCheckTest, APlaceOffTheDeckADanglingPathAndAFarNetAreCaught) {
  auto dir = Copy();
  // A fishing seat moved out to sea, a layout entry that names nothing, a net beyond a hook's reach.
  Move(dir / "Scenes/Scene_1.json", "Seat_0", {-9.2f, 0, -2.5f});
  Replace(dir / "Prefabs/Build/CatchFish_Lv2.json", "LevelSeat/RodWork", "LevelSeat/Nowhere");
  Move(dir / "Prefabs/Build/CatchMaterial_Lv3.json", "Net_2", {-40, 0, 0});
  Replace(dir / "GameData/survivor_data.json", R"("survivorBonusId": [
    1
   ])", R"("survivorBonusId": [
    77
   ])");
  engine::Resources::SetDataDir(dir);
  engine::SceneLoader::ClearCache();
  DataCheckReport report;
  CheckWorldLayout(1, report);
  CheckSurvivorConfig(1, report);
  EXPECT_TRUE(report.Mentions("CatchFish/WorkTrans/Seat_0")) << "the seat off the deck";
  EXPECT_TRUE(report.Mentions("LevelSeat/Nowhere"));
  EXPECT_TRUE(report.Mentions("from the nearest catch post"));
  EXPECT_TRUE(report.Mentions("names bonus 77"));
}

TEST_F(LayoutCheckTest, AUnitWithoutItsCameraTagOrADiamondUnitWithoutItsObjectIsCaught) {
  auto dir = Copy();
  // The camp's first furniture loses its tag; the bedroom's diamond unit its unit object.
  Replace(dir / "Scenes/Scene_1.json", R"("tagId": 100201,)", R"("tagId": 990201,)");
  Replace(dir / "Scenes/Scene_1.json", R"("unitId": 150201,)", R"("unitId": 990201,)");
  engine::Resources::SetDataDir(dir);
  engine::SceneLoader::ClearCache();
  DataCheckReport report;
  CheckWorldLayout(1, report);
  EXPECT_TRUE(report.Mentions("unit 100201 has no camera tag"));
  EXPECT_TRUE(report.Mentions("diamond unit 150201 has no unit object"));
}

TEST_F(LayoutCheckTest, TheGuidesSceneDialoguesAndAnchorsAreChecked) {
  auto dir = Copy();
  // The guide's tag of the kitchen points at the camp, the intro loses its place for the second
  // starting survivor, the world anchor is no longer the building finger, and a dialogue and a
  // line's text go missing.
  Replace(dir / "Scenes/Scene_1.json", R"("CatchFish",
      "Kitchen",)", R"("CatchFish",
      "Camp",)");
  Replace(dir / "Scenes/Scene_1.json", R"("CharacterList": [
        "Guidance/Intro/Places/Place1"
       ],)", R"("CharacterList": [],)");
  Replace(dir / "Scenes/Scene_1.json", R"("fingerTag": 1,)", R"("fingerTag": 33,)");
  Replace(dir / "GameData/SceneData/game_scene_1.json", R"("id": 25,)", R"("id": 26,)");
  Replace(dir / "Language/English.json", R"("Type": "GuideTall_1_1",)", R"("Type": "GuideTall_1_1_gone",)");
  engine::Resources::SetDataDir(dir);
  engine::SceneLoader::ClearCache();
  DataCheckReport report;
  CheckWorldLayout(1, report);
  EXPECT_TRUE(report.Mentions("guide building tag 1 is not the tag of building 14"));
  EXPECT_TRUE(report.Mentions("the intro has 0 places for the 1 starting survivors after the first"));
  EXPECT_TRUE(report.Mentions("the guide shows finger Normal, which no anchor has"));
  EXPECT_TRUE(report.Mentions("guide dialogue 25 is missing"));
  EXPECT_TRUE(report.Mentions("no text for guide line GuideTall_1_1"));
}

// The display figures stand in world 1: the coach sets himself up and stands, the swimmer swims
// only when waved on, and the random clip player waits for a start nobody gives.
class DisplayFiguresTest : public driftholm::testing::WorldFixture {};

TEST_F(DisplayFiguresTest, TheCoachStandsAndTheSwimmerWaitsForHisWave) {
  StartWorld();
  auto* coach = rt->FindObjectOfType<CoachAni>();
  auto* swimmer = rt->FindObjectOfType<CoachCompetitionAni>();
  auto* random = rt->FindObjectOfType<CharacterAnimatorRandom>();
  ASSERT_NE(coach, nullptr);
  ASSERT_NE(swimmer, nullptr);
  ASSERT_NE(random, nullptr);
  EXPECT_TRUE(coach->animator) << "his figure has an animator";
  EXPECT_FALSE(random->start);
  const engine::Vec3 coachAt = coach->transform()->position(), swimmerAt = swimmer->transform()->position();
  Frames(600);
  EXPECT_EQ(coach->transform()->position(), coachAt);
  EXPECT_EQ(swimmer->transform()->position(), swimmerAt);
  swimmer->Wave();
  Frames(120);
  EXPECT_GT(engine::Vec3::Distance(swimmer->transform()->position(), swimmerAt), 0.5f) << "waved on, he swims";
}

}  // namespace
