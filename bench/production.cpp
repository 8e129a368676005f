// World 1's wood and metal loop at work: the camp, the material catching building with its
// debris, catch posts and porters, and the warehouse, with 30 survivors on the raft. One
// iteration is one display frame of the whole game.
#include <benchmark/benchmark.h>

#include <string>

#include "game/buildings/UpgradeManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/world/GameHost.h"

using namespace driftholm;

namespace {
constexpr double kFrame = 1.0 / 60;

std::string Roster(int n) {
  std::string ids;
  for (int i = 0; i < n; ++i) {
    if (i) ids += ",";
    ids += R"({"survivorId":)" + std::to_string(1 + i % 20) + R"(,"uniqueId":)" + std::to_string(101 + i) + "}";
  }
  return R"({"curSurvivors":[],"worldSurvivors":[{"worldId":1,"survivorIds":[)" + ids + R"(]}],"curSurvivorValues":[]})";
}

void BM_ProductionFrame(benchmark::State& state) {
  GameOptions options;
  GameHost host(options);
  PlayerPrefsDictionary::SetString("SurvivorSaveData", Roster(30));
  // Every post of the wood and metal loop is open: three catchers, three porters, every room.
  for (int unit : {110201, 110202, 110203, 110301, 110302, 110303, 120101, 120102, 120103, 120201}) {
    PlayerPrefsDictionary::SetInt(UpgradeManager::SaveTag(unit, UpgradeManager::unitSave, 1), 5);
  }
  PlayerPrefsDictionary::SetInt(UpgradeManager::SaveTag(110101, UpgradeManager::unitSave, 1), 4);
  // A minute in, the loop is running: debris in the nets, catchers hooking, porters on the road.
  for (int i = 0; i < 60 * 60; ++i) host.Step(kFrame);
  for (auto _ : state) host.Step(kFrame);
  const auto summary = host.Summary();
  state.counters["survivors"] = summary["survivors"].value("count", 0);
  state.counters["woodCatches"] = summary["production"].value("woodCatches", 0);
  state.counters["porterTrips"] = summary["production"].value("porterTrips", 0);
  host.Quit();
}
BENCHMARK(BM_ProductionFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
