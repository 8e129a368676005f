// The roster and its saved record, the bonus arithmetic and texts, and unique ids.
#include <gtest/gtest.h>

#include <set>

#include "engine/PrefStore.h"
#include "game/actors/ActorFixture.h"
#include "game/core/PlayerPrefsDictionary.h"

using namespace driftholm;
using namespace driftholm::testing;

namespace {
// Builds a bonus as if read from configuration, and OnAfterRead finishes it from the raw fields.
// Values are in ten-thousandths: 11000 is a factor of 1.1, and 1250 is 0.125, or 12.5%.
SurvivorBonus Bonus(int id, const char* type, int value, const char* sign = "+") {
  SurvivorBonus b;
  b.id = id;
  b.survivorBonusStr = type;
  b.effectValues = {value};
  b.sign = sign;
  b.OnAfterRead();
  return b;
}

class SurvivorManagerTest : public ActorFixture {
 protected:
  void SetUp() override {
    ActorFixture::SetUp();
    roster = SurvivorManager::Instance();
    roster->defaultPath = "Tests/none";  // Init reads no file: the tests give the configuration
  }
  // Two survivor kinds, 10 and 11, share five bonuses. Kind 10 also lists bonus 99, which has no
  // entry, so the tests cover a reference that leads nowhere.
  SurvivorJsonData Config() {
    SurvivorJsonData data;
    data.survivorBonus = {Bonus(1, "MulGoodValue", 11000), Bonus(2, "MulGoodValue", 12000),
                          Bonus(3, "MultStaminaValue", 15000), Bonus(4, "MulCatchFishTime", 1250, "-"),
                          Bonus(5, "MulTransValue", 20000)};
    SurvivorData good;
    good.id = 10;
    good.qualityInt = 4;
    good.survivorTypeStr = "Porter";
    good.survivorBonusId = {1, 2, 99};
    SurvivorData strong;
    strong.id = 11;
    strong.qualityInt = 2;
    strong.survivorTypeStr = "Fish";
    strong.survivorBonusId = {3, 4, 5};
    strong.baseStaminaValue = 80;
    // Must run before the next line, since the list stores copies and later changes to these two
    // locals would not reach it.
    for (auto* d : {&good, &strong}) d->OnAfterRead();
    data.survivorDatas = {good, strong};
    WorldRefreshWeights w;
    w.id = 1;
    w.refreshWeights = {{10, 5, 1, 3, 0, 9, {}}, {11, 5, 1, 3, 0, 9, {}}};
    data.worldRefreshWeights = {w};
    return data;
  }
  SurvivorManager* roster = nullptr;
};

TEST_F(SurvivorManagerTest, ASavedRosterLoadsAndSavesByteForByte) {
  // Because the comparison is byte for byte, key order and spacing are part of the format. The
  // repeated 10 in curSurvivors must survive, and unique ids are separate from kinds: 17 and 9 are
  // both of kind 10.
  const std::string saved =
      R"({"curSurvivors":[10,11,10],"worldSurvivors":[{"worldId":1,"survivorIds":[{"survivorId":10,"uniqueId":17},)"
      R"({"survivorId":11,"uniqueId":402}]},{"worldId":2,"survivorIds":[{"survivorId":10,"uniqueId":9}]}],)"
      R"("curSurvivorValues":[{"id":10,"minCount":1,"guarantee":2,"weightValue":30}]})";
  PlayerPrefsDictionary::SetString(SurvivorManager::SAVE_KEY, saved);
  PlayerPrefsDictionary::SetInt(SurvivorManager::Survivors_RoundSave, 1);
  roster->Init();
  roster->LoadConfig(Config(), 1);
  ASSERT_EQ(roster->GetSurvivors(1).size(), 2u);
  EXPECT_EQ(roster->GetSurvivors(1)[1].uniqueId, 402);
  EXPECT_EQ(roster->GetSurvivors(2)[0].survivorId, 10);
  EXPECT_TRUE(roster->GetSurvivors(3).empty());
  // Goes from unique id to kind to configuration: 17 is of kind 10, whose quality is 4.
  EXPECT_EQ(roster->GetSurvivorQuality(17), 4);
  EXPECT_EQ(roster->GetCurSurvivors(), (std::vector<int>{10, 11, 10}));
  roster->SaveToDisk();
  EXPECT_EQ(PlayerPrefsDictionary::GetString(SurvivorManager::SAVE_KEY, ""), saved);
}

TEST_F(SurvivorManagerTest, AFirstRunStartsEmptyWithTheCountersAtTheirDefaults) {
  roster->Init();
  EXPECT_TRUE(roster->GetSurvivors(1).empty());
  EXPECT_EQ(roster->survivorCount, 1);
  EXPECT_EQ(roster->diamondCount, 1);
  EXPECT_EQ(roster->NowFreeCount, 0);
  EXPECT_EQ(roster->SaveText(), R"({"curSurvivors":[],"worldSurvivors":[],"curSurvivorValues":[]})");
}

TEST_F(SurvivorManagerTest, RemovingAWorldsLastSurvivorDropsTheWorldFromTheRecord) {
  roster->Init();
  roster->AddSurvivor(1, 10, 5);
  roster->AddSurvivor(2, 11, 6);
  roster->RemoveSurvivor(1, 5);
  // World 1 disappears as a whole and leaves no entry with an empty list. Freeing the unique id is
  // a separate step, so a removed survivor's number can't be handed out again until
  // RemoveGenerateUnique is called.
  EXPECT_EQ(roster->SaveText(),
            R"({"curSurvivors":[],"worldSurvivors":[{"worldId":2,"survivorIds":[{"survivorId":11,"uniqueId":6}]}],)"
            R"("curSurvivorValues":[]})");
  EXPECT_TRUE(roster->IsUniqueIdUsed(5)) << "the id stays in use until it is freed";
  roster->RemoveGenerateUnique(5);
  EXPECT_FALSE(roster->IsUniqueIdUsed(5));
}

TEST_F(SurvivorManagerTest, BonusesMultiplyTheirKindsAndGiveNothingWhenAbsent) {
  roster->Init();
  roster->LoadConfig(Config(), 1);
  roster->AddSurvivor(1, 10, 1);
  roster->AddSurvivor(1, 11, 2);
  struct Case {
    int unique;
    SurvivorBonusType type;
    float want;
  };
  // Factors of the same type are multiplied: 11000 and 12000 give 1.1 x 1.2 = 1.32. Stamina also
  // takes in the base value, 1.5 x 80 = 120. The minus sign of the fishing bonus does not affect
  // the number, which stays 0.125. Callers must treat 0 as no bonus, not as a factor.
  const Case cases[] = {
      {1, SurvivorBonusType::MulGoodValue, 1.32f},      // 1.1 x 1.2; the missing bonus id is skipped
      {2, SurvivorBonusType::MultStaminaValue, 120},    // 1.5 x the base 80
      {2, SurvivorBonusType::MulCatchFishTime, 0.125f},
      {2, SurvivorBonusType::MulTransValue, 1},         // kept but not a multiplying kind
      {1, SurvivorBonusType::MultSatietyValue, 0},      // none of that type: 0, not 1
      {77, SurvivorBonusType::MulGoodValue, 0},         // not on any roster
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(roster->CalculateSatietyTotal(c.unique, c.type), c.want)
        << c.unique << " " << EnumName(c.type);
  }
}

TEST_F(SurvivorManagerTest, AnUnknownSurvivorIsNoKindAtAll) {
  roster->Init();
  roster->LoadConfig(Config(), 1);
  engine::Log::Clear();
  EXPECT_EQ(roster->UniqueIdByGetSurvivorId(500), -1) << "not read as kind 1 with its quality and bonuses";
  EXPECT_TRUE(engine::Log::Contains("唯一id不存在"));
  // Here 500 is an unknown unique id and 999 an unknown kind. Id lookups answer -1, while quality,
  // type and model name give usable defaults, so a caller can tell a missing survivor only from
  // the -1 results.
  EXPECT_EQ(roster->GetSurvivorIdByUniqueId(500), -1);
  EXPECT_EQ(roster->GetSurvivorQuality(500), 1);
  EXPECT_EQ(roster->GetSurvivorType(999), SurvivorType::None);
  EXPECT_EQ(roster->GetSurvivorModelName(999), "Char_chef_1");
  EXPECT_EQ(roster->GetSurvivorIdToQuality(999), 1);
}

TEST_F(SurvivorManagerTest, BonusTextsShowTheSignedPercentageAndTheCardColour) {
  SurvivorBonus b = Bonus(4, "MulCatchFishTime", 1250, "-");
  // The marker !* in the translated text is replaced by the signed percentage in colour: 1250
  // becomes -12.5%, and 1500 becomes +15% without a decimal part.
  b.Localise("Fishing time !*");
  EXPECT_EQ(b.effectExplaintxt, "Fishing time <color=#000000FF>-12.5%</color>");
  SurvivorBonus c = Bonus(3, "MultStaminaValue", 1500);
  c.Localise("Stamina !*");
  EXPECT_EQ(c.effectExplaintxt, "Stamina <color=#000000FF>+15%</color>");
  const engine::Color red{1, 0, 0, 1};
  EXPECT_EQ(SurvivorData::GetGetBonusesString({&b}, red), "Fishing time <color=#FF0000FF>-12.5%</color>");
  // A single bonus has no comma, but with two each one is followed by a comma, the last included.
  EXPECT_EQ(SurvivorData::GetGetBonusesString({&b, &c}, red),
            "Fishing time <color=#FF0000FF>-12.5%</color>,Stamina <color=#FF0000FF>+15%</color>,");
  EXPECT_EQ(SurvivorData::GetGetBonusesString({}, red), "");
}

TEST_F(SurvivorManagerTest, UniqueIdsAreNeverZeroNorSharedAndRunOutCleanly) {
  roster->Init();
  // Takes id 3 out of the range 1 to 999, which leaves exactly the 998 that the loop draws. The
  // next request finds nothing free and gets -1 and a log line, not a repeated id.
  roster->AddSurvivor(1, 10, 3);
  std::set<int> seen{3};
  for (int i = 0; i < 998; ++i) {
    const int id = roster->GenerateUniqueRandom();
    ASSERT_GE(id, 1);
    ASSERT_LE(id, 999);
    ASSERT_TRUE(seen.insert(id).second);
  }
  engine::Log::Clear();
  EXPECT_EQ(roster->GenerateUniqueRandom(), -1);
  EXPECT_TRUE(engine::Log::Contains("所有唯一数已生成完毕"));
}

TEST_F(SurvivorManagerTest, AnUnreadableRecordIsKeptAsideOnceAndTheRosterStartsEmpty) {
  PlayerPrefsDictionary::SetString(SurvivorManager::SAVE_KEY, "{broken");
  roster->Init();
  EXPECT_TRUE(roster->GetSurvivors(1).empty());
  EXPECT_EQ(engine::PlayerPrefs::GetString(SurvivorManager::kBrokenSaveKey, ""), "{broken");
  // Adding a survivor after the failed load must not replace the broken text that was set aside,
  // as it is the one remaining copy of the player's record.
  roster->AddSurvivor(1, 10, 4);
  EXPECT_EQ(engine::PlayerPrefs::GetString(SurvivorManager::kBrokenSaveKey, ""), "{broken") << "not overwritten";
}

TEST_F(SurvivorManagerTest, CountersBelowTheirFloorsAreRaised) {
  // A negative number and zero are both below the floor of 1, and Init raises each of them to it.
  PlayerPrefsDictionary::SetInt("SurvivorCount", -4);
  PlayerPrefsDictionary::SetInt(SurvivorManager::Diamond_Count, 0);
  roster->Init();
  EXPECT_EQ(roster->survivorCount, 1);
  EXPECT_EQ(roster->diamondCount, 1);
}

}  // namespace
