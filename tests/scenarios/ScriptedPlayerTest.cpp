// A player who buys the next thing as soon as it can afford it, claims its missions, milestones
// and star rewards and harvests the breeding pool, plays a fresh world 1 for two game hours: the
// fishing deck, the kitchen and the bedroom get built within the first half hour, each once its
// star level is reached and not before, and the stars come before the wood for each; twenty tasks
// and more are claimed in the first hour; nobody is ever stranded, wood keeps coming in, and once
// meals and sleeps have begun they happen in every ten minutes. Again with the game killed at a
// random minute and started again from its save: the same buildings stand at the end. A
// sanitizer build plays twenty minutes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "engine/Clock.h"
#include "game/actors/SurvivorManager.h"
#include "game/buildings/BuildingModel.h"
#include "game/buildings/ProductionStats.h"
#include "game/buildings/UpgradeData.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/G.h"
#include "game/progression/missions/StarLevelManager.h"
#include "game/ui/UIManager.h"
#include "game/world/GameHost.h"
#include "scenarios/Colony.h"
#include "scenarios/ScriptedPlayer.h"
#include "scenarios/Steps.h"
#include "support/GameFixture.h"

using namespace driftholm;
using namespace driftholm::scenarios;

namespace scripted_player {

namespace {
#ifdef NDEBUG
constexpr int kSeconds = 2 * 3600;
#else
constexpr int kSeconds = 20 * 60;
#endif
constexpr int kWindow = 600;

GameOptions Options(const std::filesystem::path& dir, int startSecond) {
  GameOptions o;
  o.saveDir = dir;
  o.startTime = engine::LocalDateTime(2026, 3, 2, 8).AddSeconds(startSecond);
  return o;
}

// Meals and sleeps per ten-minute window, and the first second each was seen.
struct Rhythm {
  std::map<int, double> meals, sleeps;
  int firstMeal = -1, firstSleep = -1;
  void Sample(int second) {
    const double m = ProductionStats::Get("meals"), s = ProductionStats::Get("sleeps");
    if (firstMeal < 0 && m > 0) firstMeal = second;
    if (firstSleep < 0 && s > 0) firstSleep = second;
    if (second % kWindow == 0) {
      meals[second] = m;
      sleeps[second] = s;
    }
  }
  // Every whole window that begins after `first` saw the count grow; two hours see the first.
  static void ExpectEveryWindow(const std::map<int, double>& counts, int first, const char* what) {
    if (kSeconds < 2 * 3600 && first < 0) return;
    ASSERT_GE(first, 0) << "no " << what << " at all";
    for (auto it = counts.begin(); it != counts.end(); ++it) {
      auto next = std::next(it);
      if (next == counts.end() || it->first < first) continue;
      EXPECT_GT(next->second, it->second) << "no " << what << " between second " << it->first << " and " << next->first;
    }
  }
};

// The buildings of world 1 a player who buys as soon as it can has built by the end: the first
// three in two hours, the fishing deck and the kitchen in the twenty minutes of a sanitizer build.
const std::vector<int> kBuiltByTheEnd = kSeconds >= 2 * 3600 ? std::vector<int>{13, 14, 15} : std::vector<int>{13, 14};

std::vector<int> Built() {
  std::vector<int> out;
  for (int b : {13, 14, 15, 16}) {
    if (UpgradeManager::Instance()->GetBuildingLevel(b) >= 1) out.push_back(b);
  }
  return out;
}

// When a locked building's star level was reached, when its wood was first there, and the star
// level when its unlock began.
struct Gate {
  int need = 0;
  int starAt = -1, woodAt = -1, startedAt = -1, starAtStart = -1;
};

void WatchGates(std::map<int, Gate>& gates, int second) {
  if (UpgradeManager::IsNull() || StarLevelManager::IsNull()) return;
  const int star = StarLevelManager::Instance()->GetStarLevel();
  for (int b : {13, 14, 15}) {
    const BuildingModel* m = UpgradeManager::Instance()->GetBuildingData(b);
    if (!m || !m->buildingUnlockTimeData) continue;
    Gate& g = gates[b];
    g.need = m->buildingUnlockTimeData->unlockNeedStar;
    if (g.starAt < 0 && star >= g.need) g.starAt = second;
    if (g.startedAt < 0 && (m->isUnlocking || m->level >= 1)) {
      g.startedAt = second;
      g.starAtStart = star;
    }
    double wood = 0;
    for (const ResData& r : m->buildingUnlockTimeData->unlockCost) wood += r.GetCurrency().GetValueFloat();
    // Wood the turn spent at once on it was there too.
    if (g.woodAt < 0 && (g.startedAt >= 0 || G::dc().GetItems("Wood").GetValueFloat() >= wood)) g.woodAt = second;
  }
}

bool Moved(const ScriptedPlayer& player, const std::string& what) {
  return std::any_of(player.moves().begin(), player.moves().end(),
                     [&what](const std::string& m) { return m.find(what) != std::string::npos; });
}

TEST(ScriptedPlayer, TwoGameHoursFromAFreshWorldBuildTheFirstThreeAndKeepEveryoneBusy) {
  driftholm::testing::ResetGameStatics();
  const auto dir = FreshSaveDir("player-fresh");
  {
    GameHost host(Options(dir, 0));
    ScriptedPlayer player(host);
    LivenessWatch watch;
    Rhythm rhythm;
    std::map<int, int> builtAt;
    std::map<int, Gate> gates;
    player.everySecond = [&](int second) {
      watch.Sample(host);
      rhythm.Sample(second);
      WatchGates(gates, second);
      for (int b : Built()) builtAt.emplace(b, second);
    };
    player.Play(kSeconds);
    ASSERT_LT(watch.firstStrandedSecond(), 0)
        << "second " << watch.firstStrandedSecond() << ": " << watch.strandedReport();
    EXPECT_EQ(Built(), kBuiltByTheEnd);
    EXPECT_LT(watch.longestFlatWoodSeconds(), 300) << "wood stood still";
    Rhythm::ExpectEveryWindow(rhythm.meals, rhythm.firstMeal, "meal");
    Rhythm::ExpectEveryWindow(rhythm.sleeps, rhythm.firstSleep, "sleep");
    for (auto [b, s] : builtAt) RecordProperty("built" + std::to_string(b), s);
    EXPECT_TRUE(Moved(player, "claim mission")) << "the player claims its missions";
    EXPECT_TRUE(Moved(player, "claim milestone")) << "its milestones";
    EXPECT_TRUE(Moved(player, "claim stars")) << "and its star rewards";
    // The pool opens about 45 minutes in, later than the sanitizer build's shorter run.
    if (kSeconds >= 2 * 3600) {
      EXPECT_TRUE(Moved(player, "harvest pool")) << "the breeding pool is harvested once it opens";
    }
    const auto firstHour = std::count_if(player.moves().begin(), player.moves().end(), [](const std::string& m) {
      return m.find(" claim mission ") != std::string::npos && std::stoi(m) <= 3600;
    });
    RecordProperty("missionsInTheFirstHour", static_cast<int>(firstHour));
    if (kSeconds >= 2 * 3600) {
      EXPECT_GE(firstHour, 20) << "the first hour keeps the task list moving";
    }
    for (int b : kBuiltByTheEnd) {
      const Gate& g = gates[b];
      SCOPED_TRACE("building " + std::to_string(b));
      EXPECT_GT(g.need, 0) << "it waits for a star level";
      ASSERT_GE(g.startedAt, 0);
      EXPECT_GE(g.starAtStart, g.need) << "begun at star " << g.starAtStart << ", second " << g.startedAt;
      EXPECT_LE(g.starAt, g.woodAt) << "its star (second " << g.starAt << ") comes before its wood (second " << g.woodAt << ")";
      if (kSeconds >= 2 * 3600) {
        EXPECT_LE(builtAt[b], 30 * 60) << "built within the first half hour";
      }
      RecordProperty("star" + std::to_string(b), g.starAt);
      RecordProperty("wood" + std::to_string(b), g.woodAt);
      RecordProperty("begun" + std::to_string(b), g.startedAt);
    }
    ASSERT_TRUE(host.Quit());
  }
  driftholm::testing::ResetGameStatics();
  std::filesystem::remove_all(dir);
}

TEST(ScriptedPlayer, KilledAtARandomMinuteAndStartedAgainItEndsWithTheSameBuildings) {
  driftholm::testing::ResetGameStatics();
  const auto dir = FreshSaveDir("player-killed");
  std::random_device seed;
  int minute = std::uniform_int_distribution<int>(1, kSeconds / 60 - 1)(seed);
  if (const char* m = std::getenv("DRIFTHOLM_KILL_MINUTE"); m && std::atoi(m) > 0) minute = std::atoi(m);
  RecordProperty("killMinute", minute);
  SCOPED_TRACE("killed at minute " + std::to_string(minute) + " (DRIFTHOLM_KILL_MINUTE repeats it)");
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    {
      GameHost host(Options(dir, 0));
      ScriptedPlayer player(host);
      player.everySecond = [&](int second) {
        if (second != minute * 60) return;
        // Told where it is and what stands, the parent kills it while it plays on.
        const int report[3] = {second, static_cast<int>(Built().size()),
                               static_cast<int>(SurvivorManager::Instance()->GetSurvivors(1).size())};
        (void)!write(fds[1], report, sizeof report);
      };
      player.Play(kSeconds);
    }
    _exit(0);
  }
  close(fds[1]);
  int report[3] = {0, 0, 0};
  const bool told = read(fds[0], report, sizeof report) == static_cast<ssize_t>(sizeof report);
  const int reached = report[0];
  close(fds[0]);
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(told) << "the first run ended before minute " << minute << ", status " << status;
  ASSERT_TRUE(WIFSIGNALED(status));
  {
    // Started again a minute later, as a player would after a crash: too short a time away to
    // bring a welcome-back payout that a run without the kill never had.
    GameHost host(Options(dir, reached + 60));
    ASSERT_TRUE(WaitForPlacement(host, 1.0 / 30.0));
    EXPECT_GE(static_cast<int>(Built().size()), report[1]) << "the save holds what was built before the kill";
    EXPECT_GE(static_cast<int>(SurvivorManager::Instance()->GetSurvivors(1).size()), report[2])
        << "and who was recruited";
    ScriptedPlayer player(host);
    LivenessWatch watch;
    player.everySecond = [&](int) { watch.Sample(host); };
    player.Play(kSeconds - reached);
    ASSERT_LT(watch.firstStrandedSecond(), 0) << watch.strandedReport();
    EXPECT_EQ(Built(), kBuiltByTheEnd);
    ASSERT_TRUE(host.Quit());
  }
  driftholm::testing::ResetGameStatics();
  std::filesystem::remove_all(dir);
}

TEST(ScriptedPlayer, BackAfterTenMinutesItTakesTheWelcomeBack) {
  driftholm::testing::ResetGameStatics();
  const auto dir = FreshSaveDir("player-welcome");
  {
    GameHost host(Options(dir, 0));
    ScriptedPlayer(host).Play(120);
    ASSERT_TRUE(host.Quit());
  }
  driftholm::testing::ResetGameStatics();
  {
    GameHost host(Options(dir, 120 + 600));
    ScriptedPlayer player(host);
    player.Play(30);
    const auto& moves = player.moves();
    EXPECT_TRUE(std::any_of(moves.begin(), moves.end(),
                            [](const std::string& m) { return m.find("took OfflinePanel") != std::string::npos; }))
        << "the welcome back was not taken";
    EXPECT_FALSE(UIManager::Instance()->IsShowPanel("OfflinePanel"));
    ASSERT_TRUE(host.Quit());
  }
  driftholm::testing::ResetGameStatics();
  std::filesystem::remove_all(dir);
}

}  // namespace

}  // namespace scripted_player
