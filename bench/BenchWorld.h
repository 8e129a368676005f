// World 1 as the benchmarks measure it: one fresh host, loaded once, with the log's echo off.
#pragma once

#include <memory>

#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Runtime.h"
#include "engine/StaticState.h"
#include "game/core/CoreServices.h"
#include "game/world/GameAssembly.h"
#include "game/world/GameHost.h"
#include "game/world/WorldScenes.h"

namespace driftholm::bench {

// Steps a new host until its scene has loaded (at most 15 game seconds); the host lives as long
// as the program.
inline GameHost* LoadWorld() {
  engine::Log::SetEchoEnabled(false);
  auto* host = new GameHost(GameOptions{});
  for (int i = 0; i < 900 && !LoadingManager::isLoadSceneFinish; ++i) host->Step(1.0 / 60.0);
  return host;
}

// The same world on a runtime of the benchmark's own, without a host, saving into `store`.
inline std::unique_ptr<engine::Runtime> LoadRuntimeWorld(engine::PrefStore* store) {
  engine::Log::SetEchoEnabled(false);
  AssembleGame();
  engine::PrefStore::SetCurrent(store);
  engine::StaticState::ResetAll();
  auto rt = std::make_unique<engine::Runtime>();
  RegisterWorldScenes();
  rt->LoadSceneAsync("Scene_1");
  for (int i = 0; i < 900 && !LoadingManager::isLoadSceneFinish; ++i) rt->StepFrame(1.0 / 60);
  return rt;
}

}  // namespace driftholm::bench
