// The ice-fishing game's own work in world 1: one frame of a cast with every fish of the water
// swimming and the hook searching its bands (500 m and 2,000 m deep), and a whole cast at 500 m
// from the dive to the end, frame by frame at 1/60 s, with the water's dressing.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/Tween.h"
#include "game/core/LoadingManager.h"
#include "game/minigame/fishing/Fish.h"
#include "game/minigame/fishing/FishingGameManager.h"
#include "game/minigame/fishing/FishingGameScene.h"
#include "game/world/GameHost.h"

using namespace driftholm;
using MInigame_Fishing::FishingGameManager;
using MInigame_Fishing::FishingGameScene;
using MInigame_Fishing::GameState;

namespace {
constexpr double kFrame = 1.0 / 60;

// World 1 with the fishing game entered and its water filled down to `depth` metres.
struct Water {
  explicit Water(float depth) : host(GameOptions{}) {
    for (int i = 0; i < 60 * 20 && !LoadingManager::isLoadSceneFinish; ++i) host.Step(kFrame);
    m = FishingGameManager::Instance();
    m->InFishingGame();
    for (int i = 0; i < 30 && m->fishList.empty(); ++i) host.Step(kFrame);
    m->maxDepth = depth;
    m->CreateFish();
    m->FishRareRatioChangeFish();
    scene = m->game->transform()->Find("Scene")->gameObject()->GetComponent<FishingGameScene>();
  }
  ~Water() { host.Quit(); }
  GameHost host;
  FishingGameManager* m = nullptr;
  FishingGameScene* scene = nullptr;
};

// A frame of a cast in the middle of the water: the hook held at 250 m, searching as it would.
void BM_CastFrame(benchmark::State& state) {
  Water water(static_cast<float>(state.range(0)));
  FishingGameManager* m = water.m;
  m->gameStart = true;
  m->gameState = GameState::Down;
  m->maxFishCount = 1 << 20;
  m->curSpeed = 0;
  m->hangerPos.y = m->hangePosY = -250;
  m->hanger->SetPosition({0, -250, 0});
  for (auto _ : state) m->CastFrame(static_cast<float>(kFrame));
  state.counters["bands"] = static_cast<double>(m->fishPosDict.size());
  state.counters["fish"] = static_cast<double>(m->fishList.size());
  m->gameStart = false;
}
BENCHMARK(BM_CastFrame)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

// A whole cast at 500 m, from the shielded dive to the end: the manager's frames and the water's
// dressing (ruler, label, bubbles with their tweens), with the shield at 320 m and room for eight.
void BM_WholeCast(benchmark::State& state) {
  Water water(500);
  FishingGameManager* m = water.m;
  engine::TweenManager* tweens = engine::TweenManager::Current();
  double frames = 0, fish = 0;
  for (auto _ : state) {
    m->ResetGame();
    m->protectDepth = 320;
    m->maxFishCount = 8;
    m->GameStart();
    int n = 0;
    while (m->gameState != GameState::End && n < 60 * 300) {
      m->Update();
      water.scene->Step(*m, static_cast<float>(kFrame));
      tweens->Update();
      ++n;
    }
    frames = n;
    fish = static_cast<double>(m->hungUpFish.size());
  }
  state.counters["frames"] = frames;
  state.counters["fishHooked"] = fish;
}
BENCHMARK(BM_WholeCast)->Unit(benchmark::kMillisecond);

}  // namespace
