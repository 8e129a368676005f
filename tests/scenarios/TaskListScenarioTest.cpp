// A mission claimed in the HUD's task list while the game dies right after the claim: the next
// starts neither pay it again nor lose it. The same for a milestone claimed in its pop-up: killed
// while the celebration shows it is still there to claim, killed after its tap it is paid once.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/ui/UIDriver.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/progression/missions/MissionManager.h"
#include "game/progression/missions/TaskList.h"
#include "game/progression/missions/TaskPopups.h"
#include "game/ui/UIManager.h"
#include "game/ui/MainUI.h"
#include "game/world/GameHost.h"
#include "support/GameFixture.h"
#include "scenarios/Colony.h"
#include "scenarios/Steps.h"

using namespace driftholm;
using driftholm::scenarios::FreshSaveDir;
using driftholm::scenarios::StepFor;
using driftholm::scenarios::TapObject;

namespace task_list_scenario {

namespace {

double Diamonds() { return std::strtod(G::dc().GetItemAmountString("Diamond", 0).c_str(), nullptr); }

const Mission& FirstMilestone() { return *MissionManager::Instance()->m_missionData->curAchieveList.front(); }

// Claims three tasks in the HUD (world 1's first milestone), opens the milestone pop-up and claims
// it there: the celebration is showing when this returns 0.
int ClaimFirstMilestoneUpToTheCelebration(GameHost& host) {
  auto* list = GameManager::Instance()->mainUI->gameObject()->GetComponentInChildren<TaskListPanel>(true);
  if (!list) return 20;
  for (int i = 0; i < 3 && FirstMilestone().missionState != MissionState::HasFinishedButNoGetRewards; ++i) {
    MissionManager::Instance()->GMFinishCurMission();
    StepFor(host, 0.2);
    if (!TapObject(host, list->normalTaskList[0]->btnGetRewards->gameObject())) return 21;
    StepFor(host, 1);
  }
  if (FirstMilestone().missionState != MissionState::HasFinishedButNoGetRewards) return 22;
  if (!TapObject(host, list->gift->gameObject())) return 23;
  StepFor(host, 0.5);
  auto* popup = UIManager::Instance()->GetPanel<TaskProgress>(TaskProgress::kName);
  if (!popup || !TapObject(host, popup->getRewardBtn->gameObject())) return 24;
  StepFor(host, 1.5);
  auto* reward = UIManager::Instance()->GetPanel<MilstoneRewardPanel>(MilstoneRewardPanel::kName);
  return reward && reward->isActive ? 0 : 25;
}

TEST(TaskListScenario, AClaimMadeJustBeforeTheGameDiesIsNeitherPaidAgainNorLost) {
  const auto dir = FreshSaveDir("scenario-tasks");
  GameOptions options;
  options.saveDir = dir;
  int claimed = 0;
  {
    driftholm::testing::ResetGameStatics();
    GameHost host(options);
    StepFor(host, 5);
    MissionManager::Instance()->GMFinishCurMission();
    StepFor(host, 1);
    claimed = MissionManager::Instance()->curMissionList[0]->id;
    ASSERT_TRUE(host.Quit());
  }
  const pid_t child = fork();
  if (child == 0) {
    driftholm::testing::ResetGameStatics();
    GameHost host(options);
    StepFor(host, 5);
    auto* panel = GameManager::Instance()->mainUI->gameObject()->GetComponentInChildren<TaskListPanel>(true);
    if (!panel || !panel->normalTaskList[0]->CanGetReward) _exit(3);
    const auto at = engine::UIDriver::ScreenCenterOf(panel->normalTaskList[0]->btnGetRewards->gameObject());
    if (!at) _exit(5);
    engine::UIDriver(host.runtime()).TapAt(*at);  // its frames commit the claim
    if (!MissionManager::Instance()->IsMissionGotRewards(claimed)) _exit(6);
    raise(SIGKILL);
    _exit(4);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended with " << WEXITSTATUS(status) << " instead of dying after the claim";
  for (int start = 0; start < 2; ++start) {
    driftholm::testing::ResetGameStatics();
    GameHost host(options);
    StepFor(host, 5);
    MissionManager* mm = MissionManager::Instance();
    EXPECT_TRUE(mm->IsMissionGotRewards(claimed)) << "the claim is kept";
    EXPECT_NE(mm->curMissionList[0]->id, claimed) << "its slot holds the next mission";
    EXPECT_EQ(host.Summary()["missions"]["claimed"].size(), 1u);
    // Counted once towards the milestones, and not claimable again.
    double milestone = 0;
    for (const Mission* m : mm->m_missionData->curAchieveList) {
      milestone = std::max(milestone, static_cast<double>(m->progressValue.GetValueFloat()));
    }
    EXPECT_EQ(milestone, 1);
    EXPECT_FALSE(mm->ClaimMission(claimed));
    host.Quit();
  }
  driftholm::testing::ResetGameStatics();
  std::filesystem::remove_all(dir);
}


TEST(TaskListScenario, AMilestoneClaimedInItsPopUpIsPaidOnceWhenTheCelebrationClosesAcrossKills) {
  const auto dir = FreshSaveDir("scenario-milestone");
  GameOptions options;
  options.saveDir = dir;
  double diamonds = 0;
  {
    driftholm::testing::ResetGameStatics();
    GameHost host(options);
    StepFor(host, 5);
    diamonds = Diamonds();
    ASSERT_TRUE(host.Quit());
  }
  // Killed while the celebration shows: nothing is paid yet.
  const pid_t early = fork();
  if (early == 0) {
    driftholm::testing::ResetGameStatics();
    GameHost host(options);
    StepFor(host, 5);
    if (const int failed = ClaimFirstMilestoneUpToTheCelebration(host)) _exit(failed);
    raise(SIGKILL);
    _exit(4);
  }
  int status = 0;
  waitpid(early, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the first run ended with " << WEXITSTATUS(status);
  // The next start finds it still reached; its claim is paid on the celebration's tap, then killed.
  const pid_t late = fork();
  if (late == 0) {
    driftholm::testing::ResetGameStatics();
    GameHost host(options);
    StepFor(host, 5);
    if (FirstMilestone().missionState != MissionState::HasFinishedButNoGetRewards) _exit(30);
    if (Diamonds() != diamonds) _exit(31);
    if (const int failed = ClaimFirstMilestoneUpToTheCelebration(host)) _exit(failed);
    StepFor(host, 2.5);  // the pop-in ends
    auto* reward = UIManager::Instance()->GetPanel<MilstoneRewardPanel>(MilstoneRewardPanel::kName);
    if (!TapObject(host, reward->cotinueHideBtn->gameObject())) _exit(32);  // its frames commit the payment
    if (FirstMilestone().missionState != MissionState::HasGotRewards) _exit(33);
    raise(SIGKILL);
    _exit(4);
  }
  waitpid(late, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the second run ended with " << WEXITSTATUS(status);
  for (int start = 0; start < 2; ++start) {
    driftholm::testing::ResetGameStatics();
    GameHost host(options);
    StepFor(host, 5);
    EXPECT_EQ(FirstMilestone().missionState, MissionState::HasGotRewards);
    EXPECT_EQ(Diamonds() - diamonds, 10) << "paid once";
    EXPECT_EQ(host.Summary()["milestones"]["claimed"], 1);
    EXPECT_EQ(PlayerPrefsDictionary::GetInt(MilstoneRewardPanel::CountKey(1), 0), 2) << "both celebrations were counted";
    EXPECT_FALSE(MissionManager::Instance()->GetMilestoneMissionReward(FirstMilestone().id, 1));
    host.Quit();
  }
  driftholm::testing::ResetGameStatics();
  std::filesystem::remove_all(dir);
}

}  // namespace

}  // namespace task_list_scenario
