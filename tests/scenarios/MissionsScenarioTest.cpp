#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Clock.h"
#include "game/buildings/BuildingServices.h"
#include "game/core/CoreServices.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/progression/missions/MissionManager.h"
#include "game/sdk/analytics/AbTest.h"
#include "game/world/GameHost.h"
#include "support/GameFixture.h"
#include "scenarios/Colony.h"
#include "scenarios/Steps.h"

using namespace driftholm;
using driftholm::scenarios::StepFor;
using driftholm::scenarios::FreshSaveDir;
using driftholm::scenarios::JsonLines;

namespace missions_scenario {

namespace {
GameOptions MissionOptions(const std::filesystem::path& dir, int minutes) {
  GameOptions options;
  options.saveDir = dir;
  options.startTime = engine::LocalDateTime(2026, 3, 2, 8, minutes, 0);
  return options;
}

// The first run, in a child killed right after the claim's frame: what it saw goes to `report`.
// Exit codes tell the parent what went wrong.
[[noreturn]] void FirstRun(const std::filesystem::path& dir, const std::filesystem::path& report) {
  driftholm::testing::ResetGameStatics();
  GameHost host(MissionOptions(dir, 0));
  double groupsAt = -1;
  for (int i = 0; i < 60 * 20 && !LoadingManager::isLoadSceneFinish; ++i) {
    host.Step(1.0 / 60.0);
    if (groupsAt < 0 && AbTest::isInit) groupsAt = host.runtime().unscaledTime();
  }
  if (!LoadingManager::isLoadSceneFinish) _exit(10);
  MissionManager* mm = MissionManager::Instance();
  const nlohmann::json start = host.Summary();
  // Ten minutes of play: the salvage rail is raised as the wood allows.
  auto* um = UpgradeManager::Instance();
  for (int second = 0; second < 600; second += 15) {
    StepFor(host, 15);
    if (um->GetUnitLevel(110101) < 5) um->UpgradeUnit(110101);
  }
  const nlohmann::json played = host.Summary();
  const int woodBefore = G::dc().GetItemInt("Wood");
  if (!mm->ClaimMission(101)) _exit(11);
  const int woodAfter = G::dc().GetItemInt("Wood");
  host.Step(1.0 / 60.0);  // the claim's frame commits
  nlohmann::json out;
  out["groupsAt"] = groupsAt;
  out["start"] = start["missions"];
  out["played"] = played["missions"];
  out["paid"] = woodAfter - woodBefore;
  out["visible"] = mm->VisibleIds();
  for (int id : mm->VisibleIds()) out["progress"][std::to_string(id)] = mm->GetMission(id)->progressValue.GetValueNumber();
  out["fixed"] = PlayerPrefsDictionary::GetInt("abtest_data");
  std::ofstream(report) << out.dump();
  raise(SIGKILL);
  _exit(12);
}
}  // namespace

// A cold start of world 1 with the remote configuration ready after 0.3 s: the groups are fixed
// and the loading finishes; ten minutes of play finish two visible tasks, one of which is claimed;
// the game is killed and started again: the slots, the progress and the claim are kept, the task
// paid once, and the analytics files hold the claim with its reward's resource event before it.
TEST(MissionsScenario, AClaimIsKeptAndPaidOnceAcrossAKillAndItsEventsAreInTheFiles) {
  const auto dir = FreshSaveDir("scenario-missions");
  const auto report = dir.string() + "-first.json";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) FirstRun(dir, report);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the first run ended with code " << WEXITSTATUS(status);
  ASSERT_EQ(WTERMSIG(status), SIGKILL);
  nlohmann::json first;
  std::ifstream(report) >> first;
  std::filesystem::remove(report);

  EXPECT_GT(first["groupsAt"].get<double>(), 0.25);
  EXPECT_LT(first["groupsAt"].get<double>(), 1.0) << "the remote value came at 0.3 s, not the defaults after 1.6 s";
  EXPECT_EQ(first["fixed"], 1);
  EXPECT_EQ(first["start"]["visible"], nlohmann::json({101, 102, 103}));
  EXPECT_EQ(first["played"]["claimable"], nlohmann::json({101, 103})) << "the rail, and the salvage task by its catches";
  EXPECT_EQ(first["paid"], 60);
  EXPECT_EQ(first["visible"], nlohmann::json({102, 103, 104})) << "the others move up, the next task comes last";

  driftholm::testing::ResetGameStatics();
  {
    GameHost host(MissionOptions(dir, 11));
    StepFor(host, 8);
    ASSERT_TRUE(LoadingManager::isLoadSceneFinish);
    const nlohmann::json again = host.Summary();
    EXPECT_EQ(again["missions"]["visible"], first["visible"]);
    EXPECT_EQ(again["missions"]["claimed"], nlohmann::json({101}));
    MissionManager* mm = MissionManager::Instance();
    for (auto it = first["progress"].begin(); it != first["progress"].end(); ++it) {
      EXPECT_EQ(mm->GetMission(std::stoi(it.key()))->progressValue.GetValueNumber(), it.value()) << it.key();
    }
    const int wood = G::dc().GetItemInt("Wood");
    EXPECT_FALSE(mm->ClaimMission(101));
    EXPECT_FALSE(mm->GetNormalMissionReward(101, 1));
    EXPECT_EQ(G::dc().GetItemInt("Wood"), wood);
    EXPECT_EQ(again["abGroups"], nlohmann::json({{"skip_guidance", 0}, {"upgrade_ad", 0}, {"weekly_subscription", 0}}));
    EXPECT_GT(again["analytics"]["GameAnalytics"].get<int>(), 0);
    host.Quit();
  }
  driftholm::testing::ResetGameStatics();

  // One claim, one task event, after its reward's resource event.
  const auto ga = JsonLines(dir / "analytics" / "GameAnalytics.jsonl");
  int task = -1, reward = -1, tasks = 0, rewards = 0;
  for (int i = 0; i < static_cast<int>(ga.size()); ++i) {
    if (ga[i].value("id", "") == "World_1:Task:101") task = i, ++tasks;
    if (ga[i].value("type", "") == "resource" && ga[i].value("itemId", "") == "Mission101") reward = i, ++rewards;
  }
  EXPECT_EQ(tasks, 1);
  EXPECT_EQ(rewards, 1);
  ASSERT_GE(reward, 0);
  EXPECT_EQ(ga[reward]["currency"], "Wood");
  EXPECT_EQ(ga[reward]["amount"], 60);
  EXPECT_GT(task, reward);
  const auto td = JsonLines(dir / "analytics" / "ThinkingData.jsonl");
  EXPECT_TRUE(std::any_of(td.begin(), td.end(), [](const nlohmann::json& j) { return j.value("event", "") == "task_normal_reward"; }));
  std::filesystem::remove_all(dir);
}

}  // namespace missions_scenario
