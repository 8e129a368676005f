#include <gtest/gtest.h>

#include "engine/ui/UIDriver.h"
#include <cstdlib>

#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/progression/missions/MissionManager.h"
#include "game/progression/missions/TaskList.h"
#include "game/ui/MainUI.h"
#include "support/GameFixture.h"

namespace driftholm::testing {
namespace {

class TaskListTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    Frames(10);
    mm = MissionManager::Instance();
    MainUI* hud = GameManager::Instance()->mainUI;
    ASSERT_NE(hud, nullptr);
    panel = hud->gameObject()->GetComponentInChildren<TaskListPanel>(true);
    ASSERT_NE(panel, nullptr);
  }
  // Claims counted towards the milestone missions.
  double MilestoneProgress() {
    double p = 0;
    for (const Mission* m : mm->m_missionData->curAchieveList) p = std::max(p, static_cast<double>(m->progressValue.GetValueFloat()));
    return p;
  }
  MissionManager* mm = nullptr;
  TaskListPanel* panel = nullptr;
};

TEST_F(TaskListTest, RowsShowTheVisibleMissionsWithTheirTexts) {
  ASSERT_EQ(panel->normalTaskList.size(), 3u);
  for (std::size_t slot = 0; slot < 3 && slot < mm->curMissionList.size(); ++slot) {
    TaskItem* item = panel->normalTaskList[slot].get();
    EXPECT_EQ(item->curTaskID, mm->curMissionList[slot]->id);
    const std::string desc = item->txtTaskDesc->text;
    EXPECT_FALSE(desc.empty());
    EXPECT_EQ(desc.find("**"), std::string::npos) << desc;
    EXPECT_FALSE(item->CanGetReward);
    EXPECT_FALSE(item->btnGetRewards->gameObject()->activeSelf());
  }
}

TEST_F(TaskListTest, AClaimInTheHudPaysOnceAndTheNextMissionTakesTheSlot) {
  const int first = mm->curMissionList[0]->id;
  mm->GMFinishCurMission();
  Frames(2);
  TaskItem* item = panel->normalTaskList[0].get();
  ASSERT_TRUE(item->CanGetReward);
  const double milestones = MilestoneProgress();
  engine::UIDriver ui(*rt);
  const auto at = engine::UIDriver::ScreenCenterOf(item->btnGetRewards->gameObject());
  ASSERT_TRUE(at.has_value());
  ui.TapAt(*at);
  Frames(2);
  EXPECT_TRUE(mm->IsMissionGotRewards(first));
  EXPECT_NE(mm->curMissionList[0]->id, first) << "the replacement sits in the claimed slot";
  EXPECT_EQ(item->curTaskID, mm->curMissionList[0]->id);
  EXPECT_EQ(MilestoneProgress(), milestones + 1);
  // A second claim of the same row (its new mission is not finished) does nothing.
  EXPECT_FALSE(panel->Claim(0));
  EXPECT_EQ(MilestoneProgress(), milestones + 1);
  Frames(60);
  EXPECT_NEAR(item->gameObject()->rectTransform()->anchoredPosition().x, 0, 1) << "slid back into its place";
}

TEST_F(TaskListTest, TheGiftClaimsAReachedMilestoneOnceAndCountsIt) {
  EXPECT_FALSE(panel->gift->gameObject()->activeSelf());
  EXPECT_FALSE(panel->ClaimMilestone(1)) << "nothing reached yet";
  // World 1's first milestone: three claimed tasks.
  for (int i = 0; i < 3; ++i) {
    mm->GMFinishCurMission();
    Frames(2);
    ASSERT_TRUE(panel->Claim(0)) << i;
  }
  Frames(2);
  EXPECT_TRUE(panel->gift->gameObject()->activeSelf());
  EXPECT_GT(panel->milestoneFill->fillAmount(), 0);
  const double diamonds = std::strtod(G::dc().GetItemAmountString("Diamond", 0).c_str(), nullptr);
  engine::UIDriver ui(*rt);
  const auto at = engine::UIDriver::ScreenCenterOf(panel->gift->gameObject());
  ASSERT_TRUE(at.has_value());
  ui.TapAt(*at);
  Frames(120);
  EXPECT_EQ(std::strtod(G::dc().GetItemAmountString("Diamond", 0).c_str(), nullptr) - diamonds, 10);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(TaskListPanel::MilestoneCountKey(1), 0), 1);
  EXPECT_FALSE(panel->gift->gameObject()->activeSelf());
  EXPECT_FALSE(panel->ClaimMilestone(1)) << "paid once";
}

TEST_F(TaskListTest, DescriptionsFillInTheTargetAndTheDataIdsLastCharacter) {
  Mission m = *mm->curMissionList[0];
  m.desc = "task_desc_101";
  m.dataId = "110102";
  const std::string text = TaskItem::Describe(m);
  EXPECT_EQ(text.find("**"), std::string::npos);
  EXPECT_EQ(text.find("$$"), std::string::npos);
}

}  // namespace
}  // namespace driftholm::testing
