/*
 * Checks the data side of missions without a world: how a mission's condition text becomes a
 * target number, and how the saved record is read, changed and written. The record tests go from
 * text to record and back, and cover the change mark and the refusal of malformed text.
 */
#include <gtest/gtest.h>

#include "engine/Json.h"
#include "game/progression/missions/Mission.h"
#include "game/progression/missions/MissionSave.h"

using namespace driftholm;

// The text is split at slashes: the number, then its unit, with further parts ignored. "5/K" gives
// 5 x 1000 and "3/M/x" gives 3 x 1000000.
TEST(MissionTarget, TheTargetIsTheNumberInItsUnit) {
  struct Case {
    const char* value;
    Currency target;
  };
  for (const Case& c : {Case{"12", Currency(12)}, Case{"5/K", Currency(5000)}, Case{"3/M/x", Currency(3000000)},
                        Case{"0", Currency(0)}}) {
    Mission m;
    m.conditionValue = c.value;
    m.GetCurrency();
    EXPECT_EQ(m.conditionValue1, c.target) << c.value;
  }
  // Without a first number the target stays as it was.
  Mission m;
  m.conditionValue1 = Currency(7);
  m.conditionValue = "/K";
  m.GetCurrency();
  EXPECT_EQ(m.conditionValue1, Currency(7));
}

// Here the parse alone fills the derived fields; GetCurrency is not called by hand. A missing
// dataId gives kAnyTarget rather than 0.
TEST(MissionTarget, AReadMissionParsesItsConditionAndTarget) {
  Mission m;
  ASSERT_TRUE(engine::ParseRecord(R"({"id": 4, "conditionType": "UpgradeUnit", "conditionValue": "10",
                                      "dataId": "130101", "reward": {"type": "Wood", "value": 5}})",
                                  m));
  EXPECT_EQ(m.eType, ConditionType::UpgradeUnit);
  EXPECT_EQ(m.targetId, 130101);
  EXPECT_EQ(m.conditionValue1, Currency(10));
  EXPECT_EQ(m.missionState, MissionState::NotUnLock);
  EXPECT_EQ(m.reward.eType, ResourcesType::Wood);
  Mission any;
  ASSERT_TRUE(engine::ParseRecord(R"({"id": 5, "conditionType": "HasSurvivor", "conditionValue": "3"})", any));
  EXPECT_EQ(any.targetId, kAnyTarget);
}

// Mission 7 stands before 3, so sorting by id would change the text. The comparison is on the
// exact string, which fixes key order and spacing too.
TEST(MissionRecord, ReadAndWrittenBackItIsTheSameTextInTheSameOrder) {
  const std::string text =
      R"({"missionSaves":[{"missionID":7,"progressValue":{"value":[0,5,0,0,0,0,0,0,0,0]},"missionState":2},)"
      R"({"missionID":3,"progressValue":{"value":[0,0,1,0,0,0,0,0,0,0]},"missionState":4}]})";
  auto record = ReadMissionRecord(text);
  ASSERT_TRUE(record);
  EXPECT_EQ(WriteMissionRecord(*record), text);
  // The amount is an array of groups: a 1 at index 2 reads as 1000.
  EXPECT_EQ(record->Find(3)->progressValue, Currency(1000));
  // A change rewrites its entry; a new mission is added at the end.
  record->SaveMission(7, Currency(6), MissionState::HasFinishedButNoGetRewards);
  record->SaveMission(900, Currency(1), MissionState::HasAccepedButNoFinish);
  const auto back = ReadMissionRecord(WriteMissionRecord(*record));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->missionSaves().size(), 3u);
  EXPECT_EQ(back->missionSaves()[0].missionID, 7);
  EXPECT_EQ(back->missionSaves()[0].m_missionState, MissionState::HasFinishedButNoGetRewards);
  EXPECT_EQ(back->missionSaves()[2].missionID, 900);
}

TEST(MissionRecord, OnlyAChangeMarksTheRecordChanged) {
  MissionSaveData record;
  // The first save adds an entry, so the mark is cleared before the repeat with equal values is
  // tried. Then progress alone, from 0 to 1, is enough to set it.
  record.SaveMission(1, Currency(0), MissionState::NotUnLock);
  record.ClearChanged();
  record.SaveMission(1, Currency(0), MissionState::NotUnLock);
  EXPECT_FALSE(record.changed());
  record.SaveMission(1, Currency(1), MissionState::NotUnLock);
  EXPECT_TRUE(record.changed());
}

TEST(MissionRecord, TextsThatAreNoRecordAreRefused) {
  // From broken syntax down to single fields: a wrong type at the top, in the list, in an entry,
  // in an id, a state of 9 outside the known ones, and an amount that is no array.
  for (const char* bad : {"{broken", "[]", R"({"missionSaves": 3})", R"({"missionSaves": [5]})",
                          R"({"missionSaves": [{"missionID": "x"}]})", R"({"missionSaves": [{"missionState": 9}]})",
                          R"({"missionSaves": [{"progressValue": {"value": "a"}}]})"}) {
    EXPECT_FALSE(ReadMissionRecord(bad)) << bad;
  }
  // A missing list counts as an empty record, not as a damaged one.
  EXPECT_TRUE(ReadMissionRecord("{}"));
  EXPECT_TRUE(ReadMissionRecord(R"({"missionSaves": []})"));
}
