/*
 * Exercises the small mission tips that slide in when progress is reported. A report names mission
 * ids; the panel binds them to its three rows, and a row slides in, counts down and slides out
 * over the following frames. Static flags of the upgrade panel steer this, so the fixture sets
 * them before each test and clears them afterwards.
 */
#include <gtest/gtest.h>

#include "game/buildings/ToolUpgradePanel.h"
#include "game/progression/missions/MissionManager.h"
#include "game/progression/missions/MissionTipsPanel.h"
#include "game/ui/UIManager.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {
// Works on the panel the started world has made itself. Missions a and b are the first two of the
// current list, so the tests don't depend on particular ids.
class MissionTipsTest : public driftholm::testing::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    Frames(10);
    tips = UIManager::Instance()->GetPanel<MissionTipsPanel>(MissionTipsPanel::kName);
    ASSERT_NE(tips, nullptr);
    ASSERT_TRUE(tips->init) << "made and shown on the top layer at start";
    ASSERT_EQ(tips->missionTipsList.size(), 3u);
    ASSERT_TRUE(MissionManager::Instance()->isMissionTipsInit);
    auto& list = MissionManager::Instance()->curMissionList;
    ASSERT_GE(list.size(), 2u);
    a = list[0]->id;
    b = list[1]->id;
    ToolUpgradePanel::isShowUpgrade = true;
  }
  void TearDown() override {
    // The flags are static and outlive the fixture, so they would otherwise leak into later tests.
    ToolUpgradePanel::isShowUpgrade = false;
    ToolUpgradePanel::isHoldUnitUpgrade = false;
    WorldFixture::TearDown();
  }
  MissonItem* Row(int i) { return tips->missionTipsList[static_cast<std::size_t>(i)].get(); }
  // The row's mover carries the slide, so its x tells whether the row is in or out.
  float X(int i) { return Row(i)->Mover()->localPosition().x; }
  MissionTipsPanel* tips = nullptr;
  int a = 0, b = 0;
};
}  // namespace

TEST_F(MissionTipsTest, AReportBindsAFreeRowAndSlidesItInThenOut) {
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Row(i)->gameObject()->activeSelf());
  // The first free row is taken, and its text is filled at once, before any frame has run.
  tips->UpdateMissionTips({a});
  EXPECT_EQ(Row(0)->m_iTaskID, a);
  EXPECT_TRUE(Row(0)->gameObject()->activeSelf());
  EXPECT_FALSE(Row(0)->taskDesc->text.empty());
  Frames(36);  // 0.6 s: in
  EXPECT_NEAR(X(0), MissonItem::kShownX, 1e-3);
  Frames(120);  // the row's own 1.5 s, then its slide out
  EXPECT_NEAR(X(0), MissonItem::kHiddenX, 1e-3);

  // A report naming a mission already shown binds nothing more in that report.
  tips->UpdateMissionTips({a, b});
  // Row 0 has slid out but is still bound to a, so the report naming both ends without a row for
  // b. Reported alone, b gets one.
  EXPECT_TRUE(tips->RowsOf(b).empty());
  tips->UpdateMissionTips({b});
  EXPECT_EQ(tips->RowsOf(b).size(), 1u);
  // Releasing the mission clears the id and restores isFirst, so the row can be bound anew.
  tips->RemoveGetRewardMission(a);
  EXPECT_EQ(Row(0)->m_iTaskID, 0);
  EXPECT_TRUE(Row(0)->isFirst);
}

TEST_F(MissionTipsTest, AFinishedMissionShowsItsLabelOnceUntilClaimed) {
  Mission* m = MissionManager::Instance()->GetMission(a);
  // Set directly on the mission, because the row chooses between label and progress by this state.
  m->missionState = MissionState::HasFinishedButNoGetRewards;
  tips->UpdateMissionTips({a});
  EXPECT_TRUE(Row(0)->completeText->gameObject()->activeSelf());
  EXPECT_FALSE(Row(0)->progressStr->gameObject()->activeSelf());
  Frames(60 * 4);  // shown, counted down, slid out
  // isFirst went false with the one showing, which is what the next report runs into;
  // RemoveGetRewardMission sets it again.
  EXPECT_FALSE(Row(0)->isFirst);
  EXPECT_FALSE(Row(0)->gameObject()->activeSelf());
  tips->UpdateMissionTips({a});
  Frames(2);
  EXPECT_FALSE(Row(0)->gameObject()->activeSelf()) << "not again until claimed";
  tips->RemoveGetRewardMission(a);
  m->missionState = MissionState::HasAccepedButNoFinish;
  tips->UpdateMissionTips({a});
  EXPECT_TRUE(Row(0)->gameObject()->activeSelf());
}

TEST_F(MissionTipsTest, HoldingTheUpgradeDropsQueuedReportsAndClosingHidesAtOnce) {
  ToolUpgradePanel::isHoldUnitUpgrade = true;
  tips->UpdateMissionTips({a});
  // After 40 frames the report is still queued; after 110, about 1.8 s, the 1.5 s countdown has
  // passed.
  Frames(40);
  ASSERT_FALSE(tips->missionQueue.empty());
  Frames(70);  // past the countdown while held: dropped, no hide started
  EXPECT_TRUE(tips->missionQueue.empty());
  EXPECT_TRUE(tips->tipAim.empty());
  ToolUpgradePanel::isHoldUnitUpgrade = false;
  tips->UpdateMissionTips({a});
  ToolUpgradePanel::isShowUpgrade = false;  // the upgrade panel closes
  Frames(40);
  EXPECT_TRUE(tips->missionQueue.empty());
  // 80 frames are about 1.3 s, less than the countdown, so the row can be out by now only because
  // closing cut it short.
  Frames(40);
  EXPECT_NEAR(X(0), MissonItem::kHiddenX, 1e-3);
}

// With a dataId both marks are replaced and coloured. Without one the target goes in plain and $$
// stays as it is.
TEST_F(MissionTipsTest, TheDescriptionColoursTheTargetAndTheUnitsFigure) {
  Mission m;
  m.dataId = "130101";
  m.conditionValue1 = Currency(10);
  EXPECT_EQ(MissonItem::Describe("Upgrade ** of unit $$", m),
            "Upgrade <color=#6BD739>10</color> of unit <color=#6BD739>1</color>");
  m.dataId.clear();
  EXPECT_EQ(MissonItem::Describe("Catch ** fish $$", m), "Catch 10 fish $$");
}
