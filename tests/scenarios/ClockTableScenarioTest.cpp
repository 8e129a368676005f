// Time away over a game that is closed while the clock moves: every way the clock can move
// between two starts, with the offline reward taken at once or left pending by a run that is
// killed (no quit, no flush) right after its catch-up was saved.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "game/core/CoreServices.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/progression/OfflinePanel.h"
#include "game/ui/UIManager.h"
#include "game/world/GameHost.h"
#include "scenarios/Steps.h"
#include "support/GameFixture.h"

using namespace driftholm;
using driftholm::engine::Clock;
using driftholm::engine::LocalDateTime;

namespace clock_table_scenario {

namespace {
constexpr double kDt = 1.0 / 60.0;
constexpr double kDay = 86400;

void Play(GameHost& host, double seconds) { scenarios::PlayClocked(host, seconds, kDt); }

// One start of the game.
struct Start {
  LocalDateTime at;
  const char* plant = nullptr;  // written over both time-away stamps while the game is closed
};

struct Case {
  const char* name;
  std::vector<Start> starts;  // the first makes the save
  double credited;            // seconds of time away credited over all the starts
};

struct Report {
  double credited = -1;  // time away raised in this run
  int pending = -1;      // the offline reward's seconds still waiting at its end
  int counted = -1;      // seconds the welcome-back panel counted, when it was taken
  int cap = -1;
  bool stampError = false;
  bool loaded = false;
};

enum class End { Quit, TakeAndQuit, Kill };

Report PlayOnce(GameHost& host, bool take) {
  Report r;
  for (int i = 0; i < 30 * 60 && !LoadingManager::isLoadSceneFinish; ++i) Play(host, kDt);
  r.loaded = LoadingManager::isLoadSceneFinish;
  Play(host, 3);
  r.credited = GameTimeManager::offlineSecondsThisRun;
  r.stampError = engine::Log::Contains("lies before the game's first start", engine::LogLevel::Error);
  if (take && UIManager::Instance()->IsShowPanel(OfflinePanel::kName)) {
    auto* panel = UIManager::Instance()->GetPanel<OfflinePanel>(OfflinePanel::kName);
    r.counted = panel->countedSeconds;
    r.cap = panel->capSeconds;
    UIManager::Instance()->HideUI(OfflinePanel::kName);  // closing collects
    Play(host, kDt);
  }
  r.pending = GameTimeManager::Instance()->PendingOfflineSeconds();
  return r;
}

Report StartOnce(const std::filesystem::path& save, const Start& start, End end) {
  if (start.plant) {
    auto store = engine::PrefStore::OpenFile(save / "driftholm.db");
    store->SetString(GameTimeManager::kWorldStampKey + std::string("1"), start.plant);
    store->SetString(GameTimeManager::kAllStampKey, start.plant);
  }
  auto once = [&] {
    driftholm::testing::ResetGameStatics();
    engine::Log::Clear();
    Clock::SetNow(start.at);
    GameOptions options;
    options.saveDir = save;
    GameHost host(options);
    return PlayOnce(host, end == End::TakeAndQuit);
  };
  if (end != End::Kill) {
    Report r = once();
    driftholm::testing::ResetGameStatics();
    return r;
  }
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const Report r = once();
    if (write(fds[1], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) _exit(3);
    raise(SIGKILL);  // after the catch-up's frame was committed, before the reward is taken
    _exit(4);
  }
  close(fds[1]);
  Report r;
  const bool heard = read(fds[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(heard && WIFSIGNALED(status)) << "the run did not end as killed";
  return r;
}

const LocalDateTime kT0(2024, 6, 3, 18, 0, 0);
LocalDateTime At(double offset) { return kT0.AddSeconds(static_cast<std::int64_t>(offset)); }

// Each start plays about three seconds, so what is credited is a few seconds short of the jump.
const std::vector<Case> kCases = {
    {"two hours", {{kT0}, {At(7200)}}, 7200},
    {"thirty days", {{kT0}, {At(30 * kDay)}}, 30 * kDay},
    {"two hours on, a day back, an hour more", {{kT0}, {At(7200)}, {At(-kDay)}, {At(10800)}}, 10800},
    {"thirty days on, a day back, now, thirty days on",
     {{kT0}, {At(30 * kDay)}, {At(-kDay)}, {kT0}, {At(30 * kDay)}},
     30 * kDay},
    {"daylight saving starts", {{LocalDateTime(2024, 3, 31, 1, 30, 0)}, {LocalDateTime(2024, 3, 31, 3, 30, 0)}}, 7200},
    // The local clock reads 02:20 once before the change and 02:10 after it, then 03:00.
    {"daylight saving ends",
     {{LocalDateTime(2024, 10, 27, 1, 0, 0)}, {LocalDateTime(2024, 10, 27, 2, 20, 0)},
      {LocalDateTime(2024, 10, 27, 2, 10, 0)}, {LocalDateTime(2024, 10, 27, 3, 0, 0)}},
     7200},
    {"a stamp of 0", {{kT0}, {At(7200)}, {At(7800), "0"}}, 7200},
    {"a stamp of -1", {{kT0}, {At(7200)}, {At(7800), "-1"}}, 7200},
};

class ClockTable : public ::testing::TestWithParam<std::tuple<std::size_t, bool>> {};

TEST_P(ClockTable, TimeAwayIsCreditedOnceCappedAndNeverNegative) {
  const Case& c = kCases[std::get<0>(GetParam())];
  const bool pending = std::get<1>(GetParam());
  SCOPED_TRACE(std::string(c.name) + (pending ? ", reward left pending" : ", reward taken"));
  const auto save = std::filesystem::temp_directory_path() /
                    ("driftholm-clock-" + std::to_string(::getpid()) + "-" + std::to_string(std::get<0>(GetParam())) +
                     (pending ? "p" : "t"));
  std::filesystem::remove_all(save);

  const Report first = StartOnce(save, c.starts[0], End::Quit);
  ASSERT_TRUE(first.loaded);
  EXPECT_EQ(first.credited, 0);
  double credited = 0;
  std::optional<Report> last;
  for (std::size_t i = 1; i < c.starts.size(); ++i) {
    SCOPED_TRACE("start " + std::to_string(i));
    const Report r = StartOnce(save, c.starts[i], pending ? End::Kill : End::TakeAndQuit);
    ASSERT_TRUE(r.loaded);
    EXPECT_GE(r.credited, 0);
    credited += r.credited;
    if (c.starts[i].plant) {
      EXPECT_TRUE(r.stampError) << "a stamp the game cannot have written is an error line";
    }
    if (pending) {
      EXPECT_EQ(r.pending, static_cast<int>(std::min<double>(credited, INT_MAX)));
    } else {
      EXPECT_EQ(r.pending, 0);
      if (r.counted >= 0) {
        EXPECT_LE(r.counted, r.cap);
      }
    }
    last = r;
  }
  EXPECT_NEAR(credited, c.credited, 30);

  // One more start right after: nothing of the same absence comes again.
  const Start again{c.starts.back().at.AddSeconds(10)};
  const Report after = StartOnce(save, again, End::Quit);
  EXPECT_EQ(after.credited, 0);
  if (pending && last) {
    EXPECT_EQ(after.pending, last->pending);
  }
  std::filesystem::remove_all(save);
  Clock::UseSystem();
}

INSTANTIATE_TEST_SUITE_P(ClosedGame, ClockTable,
                         ::testing::Combine(::testing::Range<std::size_t>(0, kCases.size()), ::testing::Bool()));

}  // namespace

}  // namespace clock_table_scenario
