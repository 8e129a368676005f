// Six game hours (DRIFTHOLM_SOAK_HOURS sets another length, as bench/production_day.sh does) of
// world 1 left alone after the scripted player's first two hours, with the wood spent on more
// now and then: nobody is ever stranded, every survivor's meters stay above zero unless it is on
// its way to eat or sleep, wood, metal and food keep coming in every hour, meals and sleeps keep
// happening, and the world's objects, routines and tweens do not pile up. Release builds only: a
// sanitizer build would take minutes.
#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "game/actors/Character.h"
#include "game/actors/CharacterManager.h"
#include "game/actors/RaftCharPathManager.h"
#include "game/actors/SurvivorData.h"
#include "game/buildings/BuildingModel.h"
#include "game/core/Ids.h"
#include "game/buildings/UnitModel.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/G.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/world/GameHost.h"
#include "scenarios/Colony.h"
#include "scenarios/ScriptedPlayer.h"
#include "scenarios/Steps.h"
#include "support/GameFixture.h"

using namespace driftholm;
using driftholm::scenarios::FreshSaveDir;

namespace production_soak {

namespace {
#ifdef NDEBUG
constexpr bool kReleaseBuild = true;
#else
constexpr bool kReleaseBuild = false;
#endif

// The save the soak starts from: two game hours of the scripted player on a fresh world.
void PlayTwoHours(const std::filesystem::path& dir) {
  GameOptions options;
  options.saveDir = dir;
  options.startTime = engine::LocalDateTime(2026, 3, 2, 8);
  GameHost host(options);
  scenarios::ScriptedPlayer player(host);
  player.Play(2 * 3600);
  ASSERT_TRUE(host.Quit());
}

// What the player buys every ten game minutes with the wood that came in: a level of every
// warehouse room it has, and the warehouse's next level once its rooms are there (which raises
// their limits), so the rooms do not fill. What cannot be bought yet is left.
void ScriptedPurchases() {
  auto* upgrades = UpgradeManager::Instance();
  auto buy = [upgrades](int unit) {
    UnitModel* u = upgrades->GetUnitData(unit);
    if (u && upgrades->GetUnitLevel(unit) > 0 && u->isCanUpgrade() &&
        G::dc().GetItems(std::string(ToName(u->costType))) >= u->cost) {
      upgrades->UpgradeUnit(unit);
    }
  };
  if (BuildingModel* b = upgrades->GetBuildingData(IdBuildUnit::Warehouse)) {
    for (int unit : b->lstAllUnits) buy(unit);
    if (b->isCanUpgrade() && b->levelConfig && !b->isMaking) upgrades->UpgradeBuilding(IdBuildUnit::Warehouse);
  }
}

// On its way to eat or sleep: its behaviour names the meal or the bed, or the job that emptied a
// meter is walking it off its post (back to the rack, out of the kitchen) towards the router, or
// it rests in the camp until the fridge has food for it.
int SoakHours() {
  const char* h = std::getenv("DRIFTHOLM_SOAK_HOURS");
  return h && std::atoi(h) > 0 ? std::atoi(h) : 6;
}

// What the process holds in memory now, in bytes.
double ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  double pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

bool OnItsWay(const Character* c) {
  return c->behaviorType == CharBehaviorType::Eat || c->behaviorType == CharBehaviorType::Sleep ||
         c->postId == RaftCharPathManager::kEatPlace || c->postId == RaftCharPathManager::kSleepPlace ||
         c->IsWalking() || c->restingFor != CharBehaviorType::None;
}
}  // namespace

TEST(ProductionSoak, SixGameHoursTheLoopFeedsAndRestsEveryoneAndNothingPilesUp) {
  if (!kReleaseBuild) GTEST_SKIP() << "a release-build soak";
  driftholm::testing::ResetGameStatics();
  const auto dir = FreshSaveDir("soak");
  PlayTwoHours(dir);
  driftholm::testing::ResetGameStatics();
  GameOptions options;
  options.saveDir = dir;
  // Back a minute after the two hours ended.
  options.startTime = engine::LocalDateTime(2026, 3, 2, 10, 1);
  GameHost host(options);
  const double dt = 1.0 / 30.0;
  const int perMinute = 60 * 30;
  double foodAtHour = 0, mealsAtHour = 0, sleepsAtHour = 0, woodAtHour = 0, metalAtHour = 0;
  std::size_t objectsAtHourOne = 0, routinesAtHourOne = 0, tweensAtHourOne = 0;
  int placedMinute = -1;
  const int hours = SoakHours();
  for (int minute = 1; minute <= hours * 60; ++minute) {
    for (int f = 0; f < perMinute; ++f) host.Step(dt);
    auto* router = RaftCharPathManager::IsNull() ? nullptr : RaftCharPathManager::Instance();
    if (!router || !router->IsInitPostChar) continue;
    if (placedMinute < 0) placedMinute = minute;
    if (minute % 10 == 0) ScriptedPurchases();
    const auto summary = host.Summary();
    ASSERT_EQ(summary["survivors"]["stranded"], 0) << "minute " << minute << ": " << summary["survivors"].dump();
    for (Character* c : CharacterManager::Instance()->Survivors()) {
      const bool fed = c->hungerAStat.value > 0 && c->staminaAStat.value > 0;
      ASSERT_TRUE(fed || OnItsWay(c)) << "minute " << minute << ": " << c->gameObject()->name() << " hunger "
                                      << c->hungerAStat.value << " stamina " << c->staminaAStat.value << " doing "
                                      << EnumName(c->behaviorType) << " building " << c->buildId << " post "
                                      << c->postId << " work " << EnumName(c->workType) << " cooking " << c->IsCooking;
    }
    const auto& production = summary["production"];
    if (minute % 60 != 0) continue;
    const double food = production["foodCredited"].get<double>();
    const double meals = production["meals"].get<double>();
    const double sleeps = production["sleeps"].get<double>();
    EXPECT_GT(food, foodAtHour) << "no food came in during hour " << minute / 60 << ": " << production.dump() << " "
                                << summary["wallet"].dump() << " " << summary["survivors"].dump();
    EXPECT_GT(meals, mealsAtHour) << "nobody ate during hour " << minute / 60;
    EXPECT_GT(sleeps, sleepsAtHour) << "nobody slept during hour " << minute / 60;
    // Wood and metal reach the wallet through the warehouse. Once its rooms are as big as they
    // get and full, the porters rightly rest until the player spends.
    bool full = true;
    for (const auto& room : summary["storage"]["rooms"]) {
      if (room["type"] == "Wood" &&
          std::stod(room["stored"].get<std::string>()) < std::stod(room["capacity"].get<std::string>())) {
        full = false;
      }
    }
    const double wood = std::stod(production["woodCredited"].get<std::string>());
    const double metal = std::stod(production["metalCredited"].get<std::string>());
    EXPECT_TRUE(wood > woodAtHour || full) << "no wood came in during hour " << minute / 60;
    EXPECT_TRUE(metal > metalAtHour || full) << "no metal came in during hour " << minute / 60;
    woodAtHour = wood;
    metalAtHour = metal;
    foodAtHour = food;
    mealsAtHour = meals;
    sleepsAtHour = sleeps;
    auto& rt = engine::Runtime::Current();
    const std::size_t tweens = engine::TweenManager::Current() ? engine::TweenManager::Current()->activeCount() : 0;
    if (minute == 60) {
      objectsAtHourOne = rt.objectCount();
      routinesAtHourOne = rt.routineCount();
      tweensAtHourOne = tweens;
    } else {
      // Flat: a few survivors' worth of slack for what is in flight at the moment of counting.
      EXPECT_LE(rt.objectCount(), objectsAtHourOne + 40) << "objects at hour " << minute / 60;
      EXPECT_LE(rt.routineCount(), routinesAtHourOne + 40) << "routines at hour " << minute / 60;
      EXPECT_LE(tweens, tweensAtHourOne + 40) << "tweens at hour " << minute / 60;
    }
  }
  ASSERT_GE(placedMinute, 0) << "the router never placed the survivors";
  host.Quit();
  driftholm::testing::ResetGameStatics();
  std::filesystem::remove_all(dir);
}

// A colony of a hundred survivors at work for six game hours (the production soak's length) with
// its saves and analytics going to disk and the log keeping warnings, as in the game: what the
// process holds after the first hour is what it holds after the last, within a megabyte. (A log
// kept at debug level fills its bounded ring with the stand-in traces, about 500 lines an hour.)
TEST(ProductionSoak, AHundredSurvivorsHoldFlatMemory) {
  if (!kReleaseBuild) GTEST_SKIP() << "a release-build soak";
  driftholm::testing::ResetGameStatics();
  const engine::LogLevel level = engine::Log::level();
  engine::Log::SetLevel(engine::LogLevel::Warning);
  const auto dir = FreshSaveDir("memory");
  {
    GameOptions options;
    options.saveDir = dir;
    options.startTime = engine::LocalDateTime(2026, 3, 2, 8);
    GameHost host(options);
    scenarios::SeedColony(scenarios::World1State("FirstThree"), 100);
    const double dt = 1.0 / 30.0;
    ASSERT_TRUE(scenarios::WaitForPlacement(host, dt));
    double atHourOne = 0;
    for (int hour = 1; hour <= SoakHours(); ++hour) {
      for (int f = 0; f < 3600 * 30; ++f) host.Step(dt);
      const double rss = ResidentBytes();
      std::printf("memory: hour %d resident %.2f MB, heap in use %.2f MB, log lines %zu\n", hour, rss / (1024.0 * 1024.0),
                  static_cast<double>(::mallinfo2().uordblks) / (1024.0 * 1024.0), engine::Log::Lines().size());
      if (hour == 1) atHourOne = rss;
      EXPECT_LE(rss, atHourOne + 1024.0 * 1024.0) << "hour " << hour;
    }
    EXPECT_EQ(CharacterManager::Instance()->Survivors().size(), 100u);
    host.Quit();
  }
  engine::Log::SetLevel(level);
  driftholm::testing::ResetGameStatics();
  std::filesystem::remove_all(dir);
}

}  // namespace production_soak
