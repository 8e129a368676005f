/*
 * Plays through the HUD's task list: finishing and claiming visible missions, the strip that
 * counts claims towards a milestone, the details pop-up, and the milestone pop-up with its
 * celebration. The fixture finds the mission manager and the list panel once the world has run a
 * few frames, and its helpers either change mission data and refresh the view or go through the
 * panel's own claim. A claimed task advances the milestone; a reached milestone is claimed in its
 * pop-up, and the diamonds arrive when the celebration closes. Waits between steps are counted in
 * frames, so changing an animation's length can move what a check sees.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/ui/UIDriver.h"
#include "game/core/AdGate.h"
#include "game/core/CoreLinks.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/progression/missions/MissionManager.h"
#include "game/progression/missions/MissionSave.h"
#include "game/progression/missions/TaskList.h"
#include "game/progression/missions/TaskPopups.h"
#include "game/ui/MainUI.h"
#include "game/ui/UIManager.h"
#include "support/GameFixture.h"

namespace driftholm::testing {
namespace {

using S = MissionState;

class TaskListTest : public WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
    // The HUD and its task list are looked up only after these frames. A failed assertion in SetUp
    // keeps the test body from running, so tests may use mm and panel without checking them.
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
    // Several milestones sit in the list at once, so the furthest progress stands for the number
    // of claims. An empty list gives 0.
    for (const Mission* m : mm->m_missionData->curAchieveList) p = std::max(p, static_cast<double>(m->progressValue.GetValueFloat()));
    return p;
  }
  double Diamonds() { return std::strtod(G::dc().GetItemAmountString("Diamond", 0).c_str(), nullptr); }
  bool Tap(const engine::GameObject* o) {
    const auto at = engine::UIDriver::ScreenCenterOf(o);
    // No screen centre means there is nothing to tap. A true result says only that the tap was
    // sent to that point, so callers still check its effect.
    if (!at) return false;
    engine::UIDriver(*rt).TapAt(*at);
    return true;
  }
  // Reaches the target of the first visible task only.
  void FinishFirst() {
    Mission* m = mm->curMissionList[0];
    // Progress and state are set separately, and writing the mission data does not count on the
    // view noticing: the panel is told by hand and then given two frames.
    mm->m_missionData->ModifyMissionProgreesValue(m->id, m->conditionValue1);
    mm->m_missionData->ModifyMissionState(m->id, S::HasFinishedButNoGetRewards);
    MissionManager::views.updateTaskPanel();
    Frames(2);
  }
  // Finishes and claims the first task in the list `n` times.
  void ClaimTasks(int n) {
    for (int i = 0; i < n; ++i) {
      mm->GMFinishCurMission();
      Frames(2);
      // Place 0 is claimed each time because the remaining tasks move up after a claim, which puts
      // an unclaimed one there. A failed assertion leaves this helper only; the calling test goes
      // on.
      ASSERT_TRUE(panel->Claim(0)) << i;
    }
    Frames(2);
  }
  int LitSegments() {
    int lit = 0;
    for (const auto& seg : panel->progressParent) {
      // Counts segments whose own image is opaque. The pulse for waiting claims is drawn on a
      // child image and peaks at half alpha, so it does not count as lit.
      if (seg->activeSelf() && seg->GetComponent<engine::Image>()->color.a > 0.99f) ++lit;
    }
    return lit;
  }
  MissionManager* mm = nullptr;
  TaskListPanel* panel = nullptr;
};

TEST_F(TaskListTest, TheVisibleMissionsStandSideBySideWithTheirTexts) {
  ASSERT_EQ(panel->normalTaskList.size(), 3u);
  for (std::size_t place = 0; place < 3 && place < mm->curMissionList.size(); ++place) {
    TaskItem* item = panel->normalTaskList[place].get();
    EXPECT_EQ(item->curTaskID, mm->curMissionList[place]->id);
    EXPECT_NEAR(item->gameObject()->rectTransform()->anchoredPosition().x, TaskListPanel::kSlotX[place], 0.5f);
    const std::string desc = item->txtTaskDesc->text;
    EXPECT_FALSE(desc.empty());
    // Two asterisks mark where the target goes in a description, so none may be left in the shown
    // text.
    EXPECT_EQ(desc.find("**"), std::string::npos) << desc;
    EXPECT_FALSE(item->CanGetReward);
    EXPECT_FALSE(item->btnGetRewards->gameObject()->activeSelf());
    EXPECT_TRUE(item->btnOpenMessage->gameObject()->activeSelf()) << "details while it is being done";
  }
  // The list spans the HUD: the third place ends inside the screen's width.
  const auto first = engine::UIDriver::ScreenCenterOf(panel->normalTaskList[0]->gameObject());
  const auto third = engine::UIDriver::ScreenCenterOf(panel->normalTaskList[2]->gameObject());
  ASSERT_TRUE(first && third);
  EXPECT_GT(third->x - first->x, 300);
  EXPECT_NEAR(first->y, third->y, 1);
  EXPECT_FALSE(panel->isAllFinish);
  // Height of the list while there are tasks; it drops to 84 once all are finished, as tested
  // further down.
  EXPECT_EQ(GameManager::Instance()->mainUI->GetTag("TaskPanel")->gameObject()->rectTransform()->size().y, 235);
}

TEST_F(TaskListTest, AClaimPaysOnceTheOthersMoveUpAndTheNextSlidesInLast) {
  const int first = mm->curMissionList[0]->id;
  const int second = mm->curMissionList[1]->id;
  const int third = mm->curMissionList[2]->id;
  FinishFirst();
  // Kept as a raw pointer across the claim to prove that the same item object is reused: it starts
  // in place 0 and ends in place 2 with a new mission.
  TaskItem* item = panel->normalTaskList[0].get();
  ASSERT_TRUE(item->CanGetReward);
  EXPECT_FALSE(item->btnOpenMessage->gameObject()->activeSelf()) << "a finished task shows only its claim";
  EXPECT_EQ(panel->canGetRewardNum, 1);
  EXPECT_TRUE(panel->HaveNormalTaskFinish);
  const double milestones = MilestoneProgress();
  ASSERT_TRUE(Tap(item->btnGetRewards->gameObject()));
  // Kept short on purpose: the data has already moved on, but the item is still sliding, so its x
  // is right of the last place. The 60 frames further down let it arrive.
  Frames(2);
  EXPECT_TRUE(mm->IsMissionGotRewards(first));
  ASSERT_EQ(mm->curMissionList.size(), 3u);
  EXPECT_EQ(mm->curMissionList[0]->id, second);
  EXPECT_EQ(mm->curMissionList[1]->id, third);
  const int next = mm->curMissionList[2]->id;
  EXPECT_NE(next, first);
  EXPECT_EQ(panel->normalTaskList[2].get(), item) << "the claimed item takes the next mission in the last place";
  EXPECT_EQ(item->curTaskID, next);
  EXPECT_EQ(item->transform()->GetSiblingIndex(), 2);
  EXPECT_GT(item->gameObject()->rectTransform()->anchoredPosition().x, TaskListPanel::kSlotX[2]) << "on its way in from the right";
  // The visible order is saved by slot. For world 1, slot 0 now holds the former second mission
  // and slot 2 the new one, so the list can be restored in the same order.
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(MissionSlotKey(1, 0)), second);
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(MissionSlotKey(1, 2)), next);
  EXPECT_EQ(MilestoneProgress(), milestones + 1);
  Frames(10);
  EXPECT_EQ(LitSegments(), 1) << "one claim of the first milestone's three";
  // A second claim of the same item (its new mission is not finished) does nothing.
  EXPECT_FALSE(panel->Claim(2));
  EXPECT_EQ(MilestoneProgress(), milestones + 1);
  Frames(60);
  for (int place = 0; place < 3; ++place) {
    EXPECT_NEAR(panel->normalTaskList[place]->gameObject()->rectTransform()->anchoredPosition().x, TaskListPanel::kSlotX[place], 1) << place;
    EXPECT_EQ(panel->normalTaskList[place]->curTaskID, mm->curMissionList[place]->id);
  }
}

TEST_F(TaskListTest, SegmentsLightByTheClaimsStillNeeded) {
  struct Case {
    int segments, progress, target;
    bool claimable;
    int lit;
  };
  // The expected values follow segments - (target - progress), not below 0: 5 segments at 3 of 5
  // leave 2 claims, so 3 are lit, while 4 segments at 1 of 6 give 4 - 5 = -1, so none is. A
  // claimable milestone lights the whole strip whatever its progress, as in the second case.
  const Case cases[] = {
      {5, 3, 5, false, 3}, {5, 3, 5, true, 5}, {5, 0, 5, false, 0}, {3, 3, 3, false, 3},
      {4, 1, 6, false, 0},  // the strip is shorter than the claims still needed
  };
  for (const Case& c : cases) EXPECT_EQ(TaskListPanel::LitSegments(c.segments, c.progress, c.target, c.claimable), c.lit) << c.progress;
}

TEST_F(TaskListTest, TheWaitingClaimsPulseEveryThreeSeconds) {
  // A triangle wave: alpha climbs from 0 to 0.5 in the first 1.5 seconds and falls back to 0 by 3.
  // At 4.5 seconds it is 1.5 seconds into the second round, so 0.5 again.
  const std::pair<double, float> cases[] = {{0, 0}, {0.75, 0.25f}, {1.5, 0.5f}, {2.25, 0.25f}, {3, 0}, {4.5, 0.5f}};
  for (const auto& [t, alpha] : cases) EXPECT_NEAR(TaskListPanel::PulseAlpha(t), alpha, 1e-4) << t;
  FinishFirst();
  ASSERT_EQ(panel->canGetRewardNum, 1);
  engine::Image* highlight = panel->progressParent[0]->transform()->GetChild(1)->gameObject()->GetComponent<engine::Image>();
  float peak = 0;
  // The highest alpha over many single frames is kept, since one reading could fall in the trough.
  // The bound sits a little under 0.5 because a frame need not land exactly on the peak.
  for (int i = 0; i < 200; ++i) {
    Frames(1);
    peak = std::max(peak, highlight->color.a);
  }
  EXPECT_GT(peak, 0.45f) << "the first unlit segment pulses";
  engine::Image* later = panel->progressParent[1]->transform()->GetChild(1)->gameObject()->GetComponent<engine::Image>();
  EXPECT_EQ(later->color.a, 0) << "one waiting claim, one segment";
}

TEST_F(TaskListTest, NothingLeftToDoShrinksTheListAndClosesTheGift) {
  // Marks the missions as already paid without going through a claim, so no replacements are drawn
  // and the list has nothing left to show.
  for (Mission* m : mm->curMissionList) mm->m_missionData->ModifyMissionState(m->id, S::HasGotRewards);
  panel->RefreshTaskPanel();
  panel->UpdatePanelSize();
  EXPECT_TRUE(panel->isAllFinish);
  EXPECT_TRUE(panel->maskGift->activeSelf());
  EXPECT_TRUE(panel->allFinishTask->activeSelf());
  EXPECT_FALSE(panel->gift->interactable());
  EXPECT_FALSE(panel->itemsParent->gameObject()->activeSelf());
  EXPECT_EQ(GameManager::Instance()->mainUI->GetTag("TaskPanel")->gameObject()->rectTransform()->size().y, 84);
}

TEST_F(TaskListTest, TheDetailsShowTheFullNumbersAndLeadToTheTask) {
  TaskItem* item = panel->normalTaskList[0].get();
  const Mission* m = mm->curMissionList[0];
  ASSERT_TRUE(Tap(item->btnOpenMessage->gameObject()));
  Frames(30);
  auto* message = FindTaskPopup<TaskMessage>();
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(message->isActive);
  EXPECT_EQ(message->missId, m->id);
  EXPECT_EQ(message->taskDes->text, TaskItem::Describe(*m));
  EXPECT_NE(message->messageProgressStr->text.find(" / "), std::string::npos);
  EXPECT_EQ(message->taskGuide->gameObject()->activeSelf(), MissionManager::IsHasMisssionGuide(m->eType));
  // Whether a guide exists depends on the kind of mission standing first, so the guide tap is
  // tried only when there is one; the check above covers both cases.
  if (MissionManager::IsHasMisssionGuide(m->eType)) {
    ASSERT_TRUE(Tap(message->taskGuide->gameObject()));
    Frames(30);
    EXPECT_FALSE(message->isActive) << "the guide closes the details on its way";
  }
}

TEST_F(TaskListTest, BigProgressIsAbbreviatedOnTheCardAndWrittenInFullInTheDetails) {
  const auto it = std::find_if(mm->curMissionList.begin(), mm->curMissionList.end(),
                               [](const Mission* m) { return MissionManager::IsProgressType(m->eType); });
  ASSERT_NE(it, mm->curMissionList.end()) << "world 1 starts with a counted task";
  Mission* m = *it;
  // The target is raised so the mission stays unfinished and both numbers are large enough to be
  // shortened on the card. The bar is 1500 / 20000 = 0.075.
  m->conditionValue1 = Currency(20000);
  mm->m_missionData->ModifyMissionProgreesValue(m->id, Currency(1500));
  panel->UpdateTask();
  // Items and missions share their index, so the mission's position in the list also finds its
  // card.
  TaskItem* item = panel->normalTaskList[static_cast<std::size_t>(it - mm->curMissionList.begin())].get();
  EXPECT_EQ(item->txtProgress->text, Currency(1500).GetValueText("") + " / " + Currency(20000).GetValueText(""));
  EXPECT_NEAR(item->imgProgress->fillAmount(), 0.075f, 1e-3);
  item->OpenTaskMessage();
  Frames(5);
  auto* message = FindTaskPopup<TaskMessage>();
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->messageProgressStr->text, "1500 / 20000");
  EXPECT_NE(message->messageProgressStr->text, item->txtProgress->text) << "the card abbreviates";
}

TEST_F(TaskListTest, AMilestoneIsClaimedInItsPopUpAndPaidWhenTheCelebrationCloses) {
  // World 1's first milestone: three claimed tasks, ten diamonds.
  ClaimTasks(3);
  EXPECT_TRUE(panel->redot->activeSelf());
  EXPECT_EQ(LitSegments(), 3) << "a reached milestone lights the whole strip";
  ASSERT_TRUE(Tap(panel->gift->gameObject()));
  Frames(30);
  auto* popup = FindTaskPopup<TaskProgress>();
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->isActive);
  EXPECT_TRUE(popup->achievelMission->isCanGetReward);
  EXPECT_EQ(popup->achievelMission->canRewardCount, 1);
  EXPECT_NEAR(popup->achievelMission->progress->fillAmount(), 1.0f / 6, 1e-3);
  EXPECT_EQ(popup->achievelMission->rewardTipList.size(), mm->m_missionData->curAchieveList.size());
  EXPECT_TRUE(popup->getRewardBtn->gameObject()->activeSelf());
  EXPECT_TRUE(popup->doubleRewardBtn->gameObject()->activeSelf());
  EXPECT_FALSE(popup->laterBtn->gameObject()->activeSelf());
  const double diamonds = Diamonds();
  ASSERT_TRUE(Tap(popup->getRewardBtn->gameObject()));
  // The pop-up plays its marker first and only then hands over to the celebration, so the reward
  // panel is looked up after this wait and the pop-up is closed by then.
  Frames(90);  // the marker's tick
  auto* reward = FindTaskPopup<MilstoneRewardPanel>();
  ASSERT_NE(reward, nullptr);
  EXPECT_TRUE(reward->isActive);
  EXPECT_FALSE(popup->isActive);
  // The count for world 1 goes up when the celebration opens, before the diamonds are added.
  EXPECT_EQ(PlayerPrefsDictionary::GetInt(MilstoneRewardPanel::CountKey(1), 0), 1);
  EXPECT_NE(reward->taskRewardProgressTitle->text.find('1'), std::string::npos) << reward->taskRewardProgressTitle->text;
  EXPECT_EQ(reward->rewardText->text, "+10");
  EXPECT_EQ(Diamonds(), diamonds) << "nothing paid while it shows";
  EXPECT_FALSE(reward->cotinueHideBtn->interactable()) << "the pop-in runs first";
  Frames(120);
  // The continue button ignores taps until the pop-in ends. Closing through it is what pays, so
  // tapping earlier would leave the diamond count unchanged.
  ASSERT_TRUE(reward->cotinueHideBtn->interactable());
  ASSERT_TRUE(Tap(reward->cotinueHideBtn->gameObject()));
  Frames(5);
  EXPECT_FALSE(reward->isActive);
  EXPECT_EQ(Diamonds() - diamonds, 10);
  EXPECT_EQ(mm->m_missionData->curAchieveList[0]->missionState, S::HasGotRewards);
  EXPECT_EQ(popup->achievelMission->getRewardCount, 1);
  EXPECT_FALSE(panel->redot->activeSelf());
  EXPECT_EQ(LitSegments(), 0) << "the next milestone starts from nothing";
  // Nothing more to claim: the buttons are gone and a tap pays nothing.
  popup->GetRewardBtnOnClick();
  Frames(120);
  EXPECT_EQ(Diamonds() - diamonds, 10);
}

TEST_F(TaskListTest, TheDoubleClaimGoesThroughTheAdGateAndPaysTwice) {
  // Has to be set before the pop-up opens, because it also decides that the plain claim button
  // stays hidden.
  Links().isNoAds = [] { return true; };  // the ad gate grants at once
  ClaimTasks(3);
  ASSERT_TRUE(Tap(panel->gift->gameObject()));
  Frames(30);
  auto* popup = FindTaskPopup<TaskProgress>();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->getRewardBtn->gameObject()->activeSelf()) << "with no ads the doubled claim is the only one";
  const double diamonds = Diamonds();
  // The count for this placement in world 1 may already be above 0, so the test compares the
  // difference. It goes up by one even when the gate grants without showing an ad.
  const int ads = PlayerPrefsDictionary::GetCount(PlacementCountKey(TaskProgress::kDoublePlacement, 1), 0);
  ASSERT_TRUE(Tap(popup->doubleRewardBtn->gameObject()));
  Frames(90);
  EXPECT_EQ(PlayerPrefsDictionary::GetCount(PlacementCountKey(TaskProgress::kDoublePlacement, 1), 0), ads + 1);
  auto* reward = FindTaskPopup<MilstoneRewardPanel>();
  ASSERT_TRUE(reward && reward->isActive);
  // The milestone pays 10, doubled to 20; the text shows the doubled sum before anything is paid.
  EXPECT_EQ(reward->rewardText->text, "+20");
  // Taps during the pop-in speed it up, never below half.
  for (int i = 0; i < 8; ++i) reward->SpeedUpRatio();
  EXPECT_FLOAT_EQ(reward->ratio, 0.5f);
  Frames(120);
  ASSERT_TRUE(Tap(reward->cotinueHideBtn->gameObject()));
  Frames(5);
  EXPECT_EQ(Diamonds() - diamonds, 20);
  // Closing sets the speed back to 1, so the next celebration starts at its normal pace.
  EXPECT_FLOAT_EQ(reward->ratio, 1);
}

TEST_F(TaskListTest, DescriptionsFillInTheTargetAndTheDataIdsLastCharacter) {
  // Works on a copy, so the mission in the live list keeps its own description and id.
  Mission m = *mm->curMissionList[0];
  m.desc = "task_desc_101";
  m.dataId = "110102";
  const std::string text = TaskItem::Describe(m);
  EXPECT_EQ(text.find("**"), std::string::npos);
  EXPECT_EQ(text.find("$$"), std::string::npos);
}

}  // namespace
}  // namespace driftholm::testing
