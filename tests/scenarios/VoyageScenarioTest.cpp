/*
 * Checks that a voyage running out while no game is open ends once and pays its cargo once, both
 * after a clean quit and after a killed process. SendAndQuit leaves a save with a voyage about a
 * minute old, the tests move the engine's Clock forward, and StartAgain opens a new GameHost on
 * the same save. The save directory and the Clock carry over between runs, while the game statics
 * are reset before each host is built. Within one process, a host therefore has to be quit and
 * destroyed before the next StartAgain.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/Clock.h"
#include "game/actors/CharacterManager.h"
#include "game/core/CoreServices.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameTimeManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/progression/rewards/ChestManager.h"
#include "game/progression/rewards/ExploreMgr.h"
#include "game/ui/UIManager.h"
#include "game/world/GameHost.h"
#include "scenarios/Steps.h"
#include "support/GameFixture.h"

using namespace driftholm;
using driftholm::engine::Clock;
using driftholm::engine::LocalDateTime;

namespace voyage_scenario {

namespace {
constexpr double kDt = 1.0 / 60.0;
// In seconds; about 60 are played before the quit, which leaves some 1140 for the time away.
constexpr float kVoyage = 1200;
constexpr int kCargo = 5'000'000;  // far above anything the raft makes in the test

void Play(GameHost& host, double seconds) { scenarios::PlayClocked(host, seconds, kDt); }

template <class F>
bool PlayUntil(GameHost& host, F done, double maxSeconds) {
  return scenarios::PlayClockedUntil(host, done, maxSeconds, kDt);
}

GameOptions Options(const std::filesystem::path& save) {
  GameOptions o;
  o.saveDir = save;
  return o;
}

double Wood() { return std::stod(G::dc().GetItems("Wood").GetValueNumber()); }

// Sends two survivors on a voyage, plays a minute and quits.
void SendAndQuit(const std::filesystem::path& save) {
  driftholm::testing::ResetGameStatics();
  Clock::SetNow(LocalDateTime(2026, 3, 2, 8, 0, 0));
  GameHost host(Options(save));
  ASSERT_TRUE(PlayUntil(host, [] { return LoadingManager::isLoadSceneFinish; }, 30));
  ExploreMgr* m = ExploreMgr::Instance();
  m->SurvivorNumber = 2;
  m->WarehouseNumber = 50;
  m->MaxExplorTime = kVoyage;
  m->UnlockMgr();
  Play(host, 1);
  ASSERT_EQ(m->ExploreState, ExploreStateType::WaitExplore);
  Currency wood, food;
  // The two 25s fill the WarehouseNumber of 50 set above. The wood cargo is then set by hand, so
  // the payout is a known figure.
  m->GetWarehouseSubstance(2, 25, 25, wood, food);
  m->BaseWoodCurrency = Currency(kCargo);
  std::vector<int> crew;
  for (const auto& [id, character] : CharacterManager::Instance()->characterIdDict) {
    if (character && crew.size() < 2) crew.push_back(id);
  }
  ASSERT_EQ(crew.size(), 2u) << "a fresh raft has two survivors";
  ASSERT_TRUE(m->GoToExplore(crew));
  Play(host, 60);
  EXPECT_NEAR(m->NowExplorTime, 60, 2);
  ASSERT_TRUE(host.Quit());
}

struct Restart {
  std::unique_ptr<GameHost> host;
};

// Hands the host back through r because ASSERT_TRUE needs a function returning void.
void StartAgain(Restart& r, const std::filesystem::path& save) {
  // Read before the reset and set again after it, so the time advanced between runs reaches the
  // new host.
  const LocalDateTime now = Clock::Now();
  driftholm::testing::ResetGameStatics();
  Clock::SetNow(now);
  r.host = std::make_unique<GameHost>(Options(save));
  ASSERT_TRUE(PlayUntil(*r.host, [] { return LoadingManager::isLoadSceneFinish; }, 30));
  Play(*r.host, 3);
}

std::filesystem::path SaveDir(const char* name) {
  const auto dir = scenarios::FreshSaveDir("voyage-" + std::string(name));
  std::filesystem::create_directories(dir);
  return dir;
}

// The claim pays the cargo and the chests once, and the boat goes for repairs.
void ClaimOnce(GameHost& host) {
  ExploreMgr* m = ExploreMgr::Instance();
  ASSERT_EQ(m->ExploreState, ExploreStateType::WaitGetReward);
  // completedThisRun counts endings raised in this run, while ExploreCount is kept in the save.
  EXPECT_EQ(m->completedThisRun, 1) << "ended once";
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("ExploreCount"), 1);
  const double before = Wood();
  const int opened = ChestManager::Instance()->openedThisRun;
  // Claimed twice with no frame in between. The raft may add wood of its own during the five
  // seconds, so the gain is checked as a range: one payment gives at least 5,000,000, two would
  // reach 10,000,000 and fail.
  m->GetReward(1);
  m->GetReward(1);
  Play(host, 5);
  EXPECT_GE(Wood() - before, kCargo);
  EXPECT_LT(Wood() - before, 2.0 * kCargo) << "the cargo is paid once";
  EXPECT_EQ(ChestManager::Instance()->openedThisRun - opened, m->NowStarLevelRewardData.ResourceChestNumber);
  EXPECT_EQ(m->ExploreState, ExploreStateType::UnderRepair);
  EXPECT_EQ(host.Summary()["voyage"]["state"], "UnderRepair");
}
}  // namespace

TEST(VoyageScenario, AVoyageEndsWhileAwayAndPaysOnceAtTheNextStart) {
  const auto save = SaveDir("away");
  SendAndQuit(save);
  // 1200 + 7200 = 8400 seconds, well past the voyage's remaining time.
  Clock::Advance(kVoyage + 2 * 3600);
  Restart r;
  StartAgain(r, save);
  ClaimOnce(*r.host);
  r.host->Quit();
  r.host.reset();
  // The next start finds the boat under repair and nothing more to pay.
  Restart again;
  StartAgain(again, save);
  ExploreMgr* m = ExploreMgr::Instance();
  EXPECT_EQ(m->ExploreState, ExploreStateType::UnderRepair);
  EXPECT_EQ(m->BaseWoodCurrency, Currency(0));
  EXPECT_EQ(m->completedThisRun, 0);
  again.host->Quit();
  again.host.reset();
  driftholm::testing::ResetGameStatics();
  std::filesystem::remove_all(save);
}

TEST(VoyageScenario, AGameKilledBeforeTheTimeAwayIsAcknowledgedEndsTheVoyageOnce) {
  const auto save = SaveDir("kill");
  SendAndQuit(save);
  Clock::Advance(kVoyage + 2 * 3600);
  const LocalDateTime returned = Clock::Now();
  // The child works on its own copy of memory, so only what it writes to the save directory
  // reaches the parent.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Restart r;
    StartAgain(r, save);
    // The signal carries the result to the parent: SIGKILL if the voyage had ended, SIGTERM if
    // not.
    const bool ended = ExploreMgr::Instance()->ExploreState == ExploreStateType::WaitGetReward;
    // Gone before the welcome-back panel is taken, with no quit and no flush.
    raise(ended ? SIGKILL : SIGTERM);
    // Reached only if the signal did not end the process; _exit keeps the child from running on
    // into the parent's half of the test.
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(WTERMSIG(status), SIGKILL) << "the voyage had not ended in the killed run";

  Clock::SetNow(returned);
  Clock::Advance(10);
  Restart r;
  StartAgain(r, save);
  ExploreMgr* m = ExploreMgr::Instance();
  EXPECT_EQ(m->ExploreState, ExploreStateType::WaitGetReward) << "the ending stands";
  // Zero here with ExploreCount at 1 shows that the ending was saved by the killed run.
  EXPECT_EQ(m->completedThisRun, 0) << "and is not raised a second time";
  EXPECT_EQ(PlayerPrefsDictionary::GetInt("ExploreCount"), 1);
  const double before = Wood();
  m->GetReward(1);
  Play(*r.host, 5);
  EXPECT_GE(Wood() - before, kCargo);
  EXPECT_LT(Wood() - before, 2.0 * kCargo);
  // Repairs run on, and time away finishes them.
  r.host->Quit();
  r.host.reset();
  // Without this hour the boat would still be under repair, as the restart in the test above finds
  // it.
  Clock::Advance(3600);
  Restart later;
  StartAgain(later, save);
  EXPECT_EQ(ExploreMgr::Instance()->ExploreState, ExploreStateType::WaitExplore);
  later.host->Quit();
  later.host.reset();
  driftholm::testing::ResetGameStatics();
  std::filesystem::remove_all(save);
}

}  // namespace voyage_scenario
