#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/Clock.h"
#include "engine/Resources.h"
#include "engine/ui/Input.h"
#include "game/buildings/BuildingMakeTime.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/CoreServices.h"
#include "game/core/G.h"
#include "game/world/GameHost.h"
#include "game/core/GameManager.h"
#include "game/progression/OfflinePanel.h"
#include "game/ui/UIManager.h"
#include "scenarios/Steps.h"
#include "support/GameFixture.h"

using namespace driftholm;
using driftholm::engine::Clock;
using driftholm::engine::LocalDateTime;

namespace offline_scenario {

namespace {
constexpr double kDt = 1.0 / 60.0;
constexpr int kUnlockSeconds = 36000;  // the fish catcher takes ten hours to build here

// The runs point the game at a copy of its data that is deleted later; the tests after these
// read the shipped data again.
struct RestoreDataDir {
  std::filesystem::path kept = engine::Resources::DataDir();
  ~RestoreDataDir() { engine::Resources::SetDataDir(kept); }
};

struct Folders {
  std::filesystem::path save, data;
};

// A save folder, and a copy of the game's data in which the fish catcher's construction outlasts
// the time away.
Folders MakeFolders(const char* name) {
  const auto base = std::filesystem::temp_directory_path() /
                    ("driftholm-offline-" + std::string(name) + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(base);
  Folders f{base / "save", base / "data"};
  std::filesystem::create_directories(f.save);
  std::filesystem::copy(DRIFTHOLM_DATA_DIR, f.data, std::filesystem::copy_options::recursive);
  const auto upgrade = f.data / "GameData" / "UpgradeData" / "upgrade_data_1.json";
  nlohmann::json j = nlohmann::json::parse(std::ifstream(upgrade));
  for (auto& row : j["buildingUnlockTimeDatas"]) {
    if (row["buildingId"] == 13) row["unlockNeedTime"] = kUnlockSeconds;
  }
  std::ofstream(upgrade) << j.dump(1);
  return f;
}

GameOptions Options(const Folders& f) {
  GameOptions o;
  o.saveDir = f.save;
  o.dataDir = f.data;
  return o;
}

// Frames of play; the wall clock moves with them.
void Play(GameHost& host, double seconds) { scenarios::PlayClocked(host, seconds, kDt); }

template <class F>
bool PlayUntil(GameHost& host, F done, double maxSeconds) {
  return scenarios::PlayClockedUntil(host, done, maxSeconds, kDt);
}

std::shared_ptr<BuildingMakeTime> Construction() { return BuildingMakeTime::GetMakeTime(13); }

// The first run: ten minutes of play with the fish catcher under construction, then quit.
int FirstRun(const Folders& f) {
  driftholm::testing::ResetGameStatics();
  Clock::SetNow(LocalDateTime(2024, 6, 3, 18, 0, 0));
  GameHost host(Options(f));
  EXPECT_TRUE(PlayUntil(host, [] { return LoadingManager::isLoadSceneFinish; }, 20));
  auto* gm = GameManager::Instance();
  gm->AddResource(ResourcesType::Wood, Currency(5000), "test");
  driftholm::testing::SetStarLevel(1);
  UpgradeManager::Instance()->MakeUnlockBuilding(13);
  EXPECT_NE(Construction(), nullptr);
  Play(host, 600);
  const int elapsed = Construction() ? Construction()->makeNowTime : -1;
  host.Quit();
  return elapsed;
}

// A run that starts after the time away, up to the frame after the clock raised it.
struct Restart {
  std::unique_ptr<GameHost> host;
  std::vector<float> raised;
};

void StartAgain(Restart& r, const Folders& f) {
  const LocalDateTime now = Clock::Now();
  driftholm::testing::ResetGameStatics();  // the clock too
  Clock::SetNow(now);
  r.host = std::make_unique<GameHost>(Options(f));
  ASSERT_TRUE(PlayUntil(*r.host, [] { return LoadingManager::isLoadSceneFinish; }, 30));
  GameTimeManager::OfflineRefreshAction.Add([&r](float s) { r.raised.push_back(s); });
  PlayUntil(*r.host, [&r] { return !r.raised.empty(); }, 3);
  Play(*r.host, kDt);  // the frame that raised it has been saved
}

// Runs `play` in a child process that is killed once it has written its report (no quit, no
// flush), as a game ended by the system; true when the report came back and the child was killed.
template <std::size_t N, class Play>
bool RunAndKill(int (&report)[N], Play play) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    close(fds[0]);
    int out[N] = {};
    play(out);
    if (write(fds[1], out, sizeof out) != static_cast<ssize_t>(sizeof out)) _exit(3);
    raise(SIGKILL);
    _exit(4);
  }
  close(fds[1]);
  const bool heard = read(fds[0], report, sizeof report) == static_cast<ssize_t>(sizeof report);
  close(fds[0]);
  int status = 0;
  return waitpid(child, &status, 0) == child && heard && WIFSIGNALED(status);
}
}  // namespace

TEST(OfflineScenario, TwoHoursAwayAreCreditedOnceAtTheNextStart) {
  const RestoreDataDir keep;
  const Folders f = MakeFolders("once");
  const int elapsed = FirstRun(f);
  ASSERT_GE(elapsed, 598);
  ASSERT_LE(elapsed, 602);
  Clock::Advance(2 * 3600);

  Restart r;
  StartAgain(r, f);
  ASSERT_EQ(r.raised.size(), 1u);
  EXPECT_NEAR(r.raised[0], 7200, 5);
  ASSERT_NE(Construction(), nullptr);
  EXPECT_NEAR(Construction()->makeNowTime, elapsed + 7200, 6);
  auto summary = r.host->Summary();
  EXPECT_NEAR(summary["offlineSeconds"].get<double>(), 7200, 5);
  ASSERT_TRUE(summary["incomePerMinute"].contains("Wood"));
  EXPECT_TRUE(summary["incomePerMinute"]["Wood"].is_string());
  EXPECT_GE(summary["playSeconds"].get<int>(), 600);
  // The welcome-back panel takes the reward; nothing is pending after it.
  Play(*r.host, 1);
  EXPECT_TRUE(UIManager::Instance()->IsShowPanel("OfflinePanel"));
  UIManager::Instance()->HideUI("OfflinePanel");
  EXPECT_EQ(GameTimeManager::Instance()->PendingOfflineSeconds(), 0);
  Play(*r.host, 60);
  EXPECT_EQ(r.raised.size(), 1u);
  r.host->Quit();
  r.host.reset();

  // A third start right after: no time away, no panel.
  Restart again;
  StartAgain(again, f);
  EXPECT_TRUE(again.raised.empty());
  EXPECT_EQ(again.host->Summary()["offlineSeconds"], 0);
  EXPECT_FALSE(UIManager::Instance()->IsShowPanel("OfflinePanel"));
  again.host->Quit();
  again.host.reset();
  driftholm::testing::ResetGameStatics();
  std::filesystem::remove_all(f.save.parent_path());
}

TEST(OfflineScenario, AGameKilledBeforeThePanelIsTakenNeitherLosesNorRepeatsTheTimeAway) {
  const RestoreDataDir keep;
  const Folders f = MakeFolders("kill");
  const int elapsed = FirstRun(f);
  ASSERT_GE(elapsed, 598);
  Clock::Advance(2 * 3600);
  const LocalDateTime returned = Clock::Now();

  // Gone before the panel is acknowledged.
  int report[2] = {0, 0};
  ASSERT_TRUE(RunAndKill(report, [&f](int(&out)[2]) {
    Restart r;
    StartAgain(r, f);
    out[0] = r.raised.size() == 1 ? static_cast<int>(r.raised[0]) : -1;
    out[1] = Construction() ? Construction()->makeNowTime : -1;
  }));
  EXPECT_NEAR(report[0], 7200, 5);
  EXPECT_NEAR(report[1], elapsed + 7200, 6);

  // Start again a few seconds later: the construction keeps its catch-up, the reward is offered.
  Clock::SetNow(returned);
  Clock::Advance(10);
  Restart r;
  StartAgain(r, f);
  EXPECT_TRUE(r.raised.empty());
  ASSERT_NE(Construction(), nullptr);
  EXPECT_NEAR(Construction()->makeNowTime, report[1], 4);
  EXPECT_EQ(r.host->Summary()["offlineSeconds"], 0);
  EXPECT_NEAR(GameTimeManager::Instance()->PendingOfflineSeconds(), 7200, 5);
  Play(*r.host, 1);
  EXPECT_TRUE(UIManager::Instance()->IsShowPanel("OfflinePanel"));
  UIManager::Instance()->HideUI("OfflinePanel");
  EXPECT_EQ(GameTimeManager::Instance()->PendingOfflineSeconds(), 0);
  r.host->Quit();
  r.host.reset();
  driftholm::testing::ResetGameStatics();
  std::filesystem::remove_all(f.save.parent_path());
}

// Three hours away with a two-hour cap: the panel offers the capped income; a kill before it is
// taken offers the same again at the next start, and the back key takes it once.
TEST(OfflineScenario, ThreeHoursAwayOfferTheCappedIncomeUntilTakenAndTheBackKeyTakesItOnce) {
  const RestoreDataDir keep;
  const Folders f = MakeFolders("capped");
  ASSERT_GE(FirstRun(f), 598);
  Clock::Advance(3 * 3600);
  const LocalDateTime returned = Clock::Now();

  auto offered = [](GameHost& host) { return host.Summary()["offlineIncome"]; };
  // Gone with the panel open.
  int report[3] = {0, 0, 0};
  ASSERT_TRUE(RunAndKill(report, [&f, &offered](int(&out)[3]) {
    Restart r;
    StartAgain(r, f);
    Play(*r.host, 1);
    const auto income = offered(*r.host);
    out[0] = UIManager::Instance()->IsShowPanel(OfflinePanel::kName) ? 1 : 0;
    out[1] = income["seconds"].get<int>();
    out[2] = std::stoi(income["wood"].get<std::string>());
  }));
  EXPECT_EQ(report[0], 1) << "the panel greets the return";
  EXPECT_EQ(report[1], 7200) << "three hours, held to the cap";
  EXPECT_GT(report[2], 0);

  Clock::SetNow(returned);
  Clock::Advance(30);
  Restart r;
  StartAgain(r, f);
  Play(*r.host, 1);
  ASSERT_TRUE(UIManager::Instance()->IsShowPanel(OfflinePanel::kName)) << "offered again";
  const auto income = offered(*r.host);
  EXPECT_EQ(income["seconds"], 7200);
  EXPECT_EQ(std::stoi(income["wood"].get<std::string>()), report[2]) << "the same income, no more";
  EXPECT_TRUE(income["pending"].get<bool>());
  auto wood = [] { return std::stod(G::dc().GetItems("Wood").GetValueNumber()); };
  const double before = wood();
  for (int i = 0; i < 2; ++i) {
    engine::Input::PressKey(engine::KeyCode::LeftArrow);  // the desktop back key
    Play(*r.host, kDt);
    engine::Input::ReleaseKey(engine::KeyCode::LeftArrow);
    Play(*r.host, 1);
  }
  EXPECT_FALSE(UIManager::Instance()->IsShowPanel(OfflinePanel::kName));
  // The porters' deliveries of those two seconds come on top.
  EXPECT_NEAR(wood() - before, report[2], 60) << "taken once";
  EXPECT_FALSE(offered(*r.host)["pending"].get<bool>());
  r.host->Quit();
  r.host.reset();
  driftholm::testing::ResetGameStatics();
  std::filesystem::remove_all(f.save.parent_path());
}

}  // namespace offline_scenario
