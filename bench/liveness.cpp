// The colony's liveness at speed. The scripted player's first two game hours of a fresh world 1
// (target: 10 s of wall time or less), and the work-post router's one-second tick in a world of
// fifty survivors at work (target: 20 us or less), timed alone between the seconds of play.
#include <benchmark/benchmark.h>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/StaticState.h"
#include "game/actors/CharacterManager.h"
#include "game/actors/RaftCharPathManager.h"
#include "game/actors/SurvivorData.h"
#include "game/buildings/UpgradeManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/world/GameHost.h"
#include "scenarios/Colony.h"
#include "scenarios/ScriptedPlayer.h"

using namespace driftholm;

namespace {
constexpr double kFrame = 1.0 / 60;
}  // namespace

static void BM_ScriptedPlayerTwoGameHours(benchmark::State& state) {
  engine::Log::SetEchoEnabled(false);
  for (auto _ : state) {
    engine::StaticState::ResetAll();
    GameOptions options;
    options.startTime = engine::LocalDateTime(2026, 3, 2, 8);
    GameHost host(options);
    scenarios::ScriptedPlayer player(host);
    player.Play(2 * 3600);
    state.counters["survivors"] = static_cast<double>(CharacterManager::Instance()->Survivors().size());
    host.Quit();
  }
}
BENCHMARK(BM_ScriptedPlayerTwoGameHours)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

static void BM_RouterSecondTickWith50Survivors(benchmark::State& state) {
  engine::Log::SetEchoEnabled(false);
  engine::StaticState::ResetAll();
  engine::Clock::SetNow(engine::LocalDateTime(2024, 6, 3, 18, 0, 0));
  GameHost host(GameOptions{});
  PlayerPrefsDictionary::SetString(SurvivorSaveData::SAVE_KEY, scenarios::Roster(50));
  for (int building : {13, 14, 15}) {
    PlayerPrefsDictionary::SetInt(UpgradeManager::SaveTag(building, UpgradeManager::buildingSave, 0), 1);
  }
  const std::pair<int, int> units[] = {{130101, 20}, {130401, 1}, {130402, 1}, {110202, 1}, {110302, 1},
                                       {140101, 1},  {140102, 1}, {140201, 10}, {140301, 5}, {150101, 10}};
  for (auto [unit, level] : units) {
    PlayerPrefsDictionary::SetInt(UpgradeManager::SaveTag(unit, UpgradeManager::unitSave, 1), level);
  }
  // Ten game minutes first, so posts, queues and the camp are in their working state.
  for (int i = 0; i < 10 * 60 * 60; ++i) host.Step(kFrame);
  auto* router = RaftCharPathManager::Instance();
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 60; ++i) host.Step(kFrame);
    state.ResumeTiming();
    router->SecondTime();
  }
  state.counters["survivors"] = static_cast<double>(CharacterManager::Instance()->Survivors().size());
  state.counters["inCamp"] = static_cast<double>(router->campCharacter.size());
  host.Quit();
}
BENCHMARK(BM_RouterSecondTickWith50Survivors)->Unit(benchmark::kMicrosecond)->Iterations(600);
