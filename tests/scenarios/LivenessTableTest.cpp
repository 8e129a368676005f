// World 1's real data in every kind of state a player reaches (which buildings stand, how many
// survivors, how full the warehouse is), left to run for two game hours
// (DRIFTHOLM_LIVENESS_HOURS sets another length, as bench/liveness_table.sh does): nobody is ever
// stranded, the loop never stands still for five minutes, each hour wood, metal or food comes in
// unless every room is full, and no room or pile holds more than it can.
// Each case is its own test, so they run side by side. A sanitizer build runs ten game minutes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "game/world/GameHost.h"
#include "scenarios/Colony.h"
#include "support/GameFixture.h"

using namespace driftholm;
using namespace driftholm::scenarios;

namespace liveness_table {

namespace {
#ifdef NDEBUG
constexpr double kDefaultSeconds = 2 * 3600;
#else
constexpr double kDefaultSeconds = 600;
#endif

double RunSeconds() {
  if (const char* h = std::getenv("DRIFTHOLM_LIVENESS_HOURS"); h && std::atof(h) > 0) return std::atof(h) * 3600;
  return kDefaultSeconds;
}

struct Case {
  std::string state;
  int survivors;
  Fill fill;
};

// CTest lists each case by its name rather than its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.state << " with " << c.survivors << ", " << FillName(c.fill); }

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.state + "_" + std::to_string(info.param.survivors) + "_" + FillName(info.param.fill);
}

std::vector<Case> Cases() {
  std::vector<Case> out;
  for (const auto& s : World1States()) {
    for (int n : {1, 2, 6, 20, 200}) {
      for (Fill f : {Fill::Fresh, Fill::WoodFull, Fill::MetalFull}) out.push_back({s.name, n, f});
    }
  }
  return out;
}

double Came(const nlohmann::json& summary) {
  const auto& p = summary["production"];
  return Number(p["woodCredited"]) + Number(p["metalCredited"]) + Number(p["foodCredited"]);
}

class LivenessTable : public ::testing::TestWithParam<Case> {};

TEST_P(LivenessTable, TheColonyKeepsProducing) {
  const Case& c = GetParam();
  driftholm::testing::ResetGameStatics();
  // Frames of 1/15 s: a slow phone's rate, and half the cost of the table.
  const double dt = 1.0 / 15.0;
  {
    GameHost host(GameOptions{});
    SeedColony(World1State(c.state), c.survivors);
    ASSERT_TRUE(WaitForPlacement(host, dt)) << "the router never placed the survivors";
    FillRooms(c.fill);
    LivenessWatch watch;
    const int seconds = static_cast<int>(RunSeconds());
    const int frames = static_cast<int>(std::lround(1 / dt));
    double cameAtHour = Came(host.Summary());
    for (int s = 1; s <= seconds; ++s) {
      for (int f = 0; f < frames; ++f) host.Step(dt);
      watch.Sample(host);
      ASSERT_LT(watch.firstStrandedSecond(), 0) << "second " << s << ": " << watch.strandedReport();
      if (s % 3600 != 0) continue;
      const double came = Came(watch.last());
      EXPECT_TRUE(came > cameAtHour || RoomsFull()) << "nothing came in during hour " << s / 3600 << ": "
                                                    << watch.last()["production"].dump();
      cameAtHour = came;
    }
    const auto summary = host.Summary();
    EXPECT_LT(summary["production"]["stalledSeconds"].get<double>(), 300) << summary["production"].dump() << "\n"
                                                                          << summary["survivors"].dump() << "\n"
                                                                          << summary["storage"].dump();
    // No room holds more than it can, and no pile more than the rooms of its kind.
    std::map<std::string, double> capacity;
    for (const auto& room : summary["storage"]["rooms"]) {
      EXPECT_LE(Number(room["stored"]), Number(room["capacity"])) << room.dump();
      capacity[room["type"].get<std::string>()] += Number(room["capacity"]);
    }
    EXPECT_LE(Number(summary["storage"]["woodPile"]), capacity["Wood"]);
    EXPECT_LE(Number(summary["storage"]["metalPile"]), capacity["Metal"]);
    host.Quit();
  }
  driftholm::testing::ResetGameStatics();
}

INSTANTIATE_TEST_SUITE_P(World1, LivenessTable, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace

}  // namespace liveness_table
