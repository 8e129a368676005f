// A mission claimed in the HUD's task list while the game dies right after the claim: the next
// starts neither pay it again nor lose it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/ui/UIDriver.h"
#include "game/core/GameManager.h"
#include "game/progression/missions/MissionManager.h"
#include "game/progression/missions/TaskList.h"
#include "game/ui/MainUI.h"
#include "game/world/GameHost.h"
#include "support/GameFixture.h"

using namespace driftholm;

namespace {

void StepFor(GameHost& host, double seconds) {
  const double dt = 1.0 / 60.0;
  for (int i = 0; i < static_cast<int>(seconds / dt + 0.5); ++i) host.Step(dt);
}

TEST(TaskListScenario, AClaimMadeJustBeforeTheGameDiesIsNeitherPaidAgainNorLost) {
  const auto dir = std::filesystem::temp_directory_path() / ("driftholm-scenario-tasks-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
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

}  // namespace
