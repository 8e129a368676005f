// World 1 as the benchmarks measure it: one fresh host, loaded once, with the log's echo off.
#pragma once

#include "engine/Log.h"
#include "game/core/CoreServices.h"
#include "game/world/GameHost.h"

namespace driftholm::bench {

// Steps a new host until its scene has loaded (at most 15 game seconds); the host lives as long
// as the program.
inline GameHost* LoadWorld() {
  engine::Log::SetEchoEnabled(false);
  auto* host = new GameHost(GameOptions{});
  for (int i = 0; i < 900 && !LoadingManager::isLoadSceneFinish; ++i) host->Step(1.0 / 60.0);
  return host;
}

}  // namespace driftholm::bench
