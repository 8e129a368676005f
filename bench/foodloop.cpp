// The production loop of world 1 with fifty survivors at work: fishing, porters and carts, the
// kitchen's stoves and tables and the beds, every building's step, the router and the movers.
// Target: a frame under 15 us.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "game/actors/CharacterManager.h"
#include "game/actors/RaftCharPathManager.h"
#include "game/actors/SurvivorData.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/world/GameHost.h"

using namespace driftholm;

namespace {
constexpr double kFrame = 1.0 / 60;

std::string Roster(int count) {
  const int kinds[] = {1, 2, 4, 5, 10, 11, 13, 14, 15, 16};
  std::string ids;
  for (int i = 0; i < count; ++i) {
    if (i) ids += ",";
    ids += R"({"survivorId":)" + std::to_string(kinds[i % 10]) + R"(,"uniqueId":)" + std::to_string(100 + i) + "}";
  }
  return R"({"curSurvivors":[],"worldSurvivors":[{"worldId":1,"survivorIds":[)" + ids +
         R"(]}],"curSurvivorValues":[]})";
}

GameHost& World() {
  static GameHost* host = [] {
    engine::Log::SetEchoEnabled(false);
    engine::Clock::SetNow(engine::LocalDateTime(2024, 6, 3, 18, 0, 0));
    // The save in memory: the frame is measured, not the disk.
    auto* h = new GameHost(GameOptions{});
    PlayerPrefsDictionary::SetString(SurvivorSaveData::SAVE_KEY, Roster(50));
    for (int building : {13, 14, 15}) {
      PlayerPrefsDictionary::SetInt(UpgradeManager::SaveTag(building, UpgradeManager::buildingSave, 0), 1);
    }
    // Level 10 is the most a unit of a level-1 building has.
    const std::pair<int, int> units[] = {{130101, 10}, {130201, 1},  {130401, 1}, {130402, 1}, {130403, 1},
                                         {130404, 1},  {130405, 1},  {130501, 1}, {140101, 1}, {140102, 1},
                                         {140103, 1},  {140201, 10}, {140301, 1}, {140401, 1}, {150101, 10},
                                         {150102, 10}, {150103, 10}, {150104, 10}};
    for (auto [unit, level] : units) {
      PlayerPrefsDictionary::SetInt(UpgradeManager::SaveTag(unit, UpgradeManager::unitSave, 1), level);
    }
    // Ten game minutes, so every post, queue, table and bed is in use.
    for (int i = 0; i < 10 * 60 * 60; ++i) h->Step(kFrame);
    return h;
  }();
  return *host;
}
}  // namespace

static void BM_ProductionLoopFrameWith50Survivors(benchmark::State& state) {
  GameHost& host = World();
  for (auto _ : state) host.Step(kFrame);
  state.counters["survivors"] = static_cast<double>(CharacterManager::Instance()->Survivors().size());
  state.counters["stranded"] = host.Summary()["survivors"]["stranded"].get<double>();
  // A save the game reads without a complaint (a level its data lacks would be an error line).
  state.counters["warnings"] = static_cast<double>(engine::Log::Count(engine::LogLevel::Warning));
}
BENCHMARK(BM_ProductionLoopFrameWith50Survivors)->Unit(benchmark::kMicrosecond);
