// A fresh world 1 that nobody touches for six game hours (DRIFTHOLM_LEFT_ALONE_HOURS sets another
// length, as bench/left_alone.sh does): its two survivors hook wood in every game hour, resting in
// the camp when they are spent, nobody is ever stranded, and once the warehouse is full neither its
// room nor the pile outgrows what it holds. A sanitizer build runs half an hour.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/world/GameHost.h"
#include "scenarios/Colony.h"
#include "support/GameFixture.h"

using namespace driftholm;
using namespace driftholm::scenarios;

namespace left_alone {

namespace {
#ifdef NDEBUG
constexpr double kDefaultHours = 6;
#else
constexpr double kDefaultHours = 0.5;
#endif

TEST(LeftAlone, AFreshWorldHooksWoodEveryGameHour) {
  double hours = kDefaultHours;
  if (const char* h = std::getenv("DRIFTHOLM_LEFT_ALONE_HOURS"); h && std::atof(h) > 0) hours = std::atof(h);
  driftholm::testing::ResetGameStatics();
  {
    GameOptions options;
    options.startTime = engine::LocalDateTime(2026, 3, 2, 8);
    GameHost host(options);
    const double dt = 1.0 / 30.0;
    LivenessWatch watch;
    double catchesAtHour = 0;
    const int seconds = static_cast<int>(hours * 3600);
    const int checkEvery = std::min(seconds, 3600);
    for (int s = 1; s <= seconds; ++s) {
      for (int f = 0; f < 30; ++f) host.Step(dt);
      watch.Sample(host);
      ASSERT_LT(watch.firstStrandedSecond(), 0) << "second " << s << ": " << watch.strandedReport();
      if (s % checkEvery != 0) continue;
      const auto summary = host.Summary();
      const double catches = summary["production"]["woodCatches"].get<double>();
      EXPECT_GT(catches, catchesAtHour) << "no wood hooked in game hour " << s / 3600 << ": "
                                        << summary["production"].dump() << " " << summary["survivors"].dump();
      catchesAtHour = catches;
      double woodRooms = 0;
      for (const auto& room : summary["storage"]["rooms"]) {
        EXPECT_LE(Number(room["stored"]), Number(room["capacity"])) << room.dump();
        if (room["type"] == "Wood") woodRooms += Number(room["capacity"]);
      }
      EXPECT_LE(Number(summary["storage"]["woodPile"]), woodRooms) << "the pile holds no more than the rooms";
    }
    host.Quit();
  }
  driftholm::testing::ResetGameStatics();
}

}  // namespace

}  // namespace left_alone
