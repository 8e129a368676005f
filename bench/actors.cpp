// Survivors of world 1: a frame with 100 of them walking the deck (movers, animators, meter bars)
// and path queries over world 1's walkable deck.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/PrefStore.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/SceneLoader.h"
#include "game/actors/ActorSceneReaders.h"
#include "game/actors/Character.h"
#include "game/actors/CharacterCanvas.h"
#include "game/actors/CharacterManager.h"
#include "game/buildings/Seat.h"
#include "game/core/G.h"

using namespace driftholm;
using engine::Vec3;

namespace {

// Places all over world 1's deck that survivors walk between: building fronts and the camp.
const Vec3 kPlaces[] = {{-20, 0, -3.9f}, {-23, 0, -6.8f}, {-17, 0, -6.8f}, {-28.6f, 0, -0.8f}, {-23.5f, 0, -12.8f},
                        {-16.5f, 0, -12.8f}, {-11.6f, 0, -0.8f}, {-20, 0, -21.5f}, {-20, 0, 7.5f}, {-10.5f, 0, -16}};

// The deck of world 1, from its scene file.
void LoadDeck() {
  auto text = engine::Resources::LoadText("Scenes/Scene_1");
  auto scene = engine::ParseJson(*text, "Scenes/Scene_1");
  // Only root objects named WalkableArea are built, which keeps the rest of the scene out of the
  // measurements. A root without a name compares as empty and is skipped. A Runtime must exist
  // before this is called, as it does in each caller.
  for (const auto& root : (*scene)["objects"]) {
    if (root.value("name", std::string()) == "WalkableArea") engine::SceneLoader::Build(root, nullptr, "deck");
  }
}

// A small world put together by hand: the deck, a character manager and 100 survivors, with game
// data holding just the three values set here.
struct World {
  std::unique_ptr<engine::PrefStore> store = engine::PrefStore::InMemory();
  std::unique_ptr<engine::Runtime> rt;
  std::vector<Character*> survivors;

  World() {
    // The store is made current before the runtime is built, so it is in place for whatever starts
    // up.
    engine::PrefStore::SetCurrent(store.get());
    rt = std::make_unique<engine::Runtime>();
    RegisterActorSceneReaders();
    RegisterBuildingSceneReaders();
    auto gd = std::make_unique<GameData>();
    gd->globalBase.characterSpeed = 2;
    gd->globalBase.hungerBase = 100;
    gd->globalBase.staminaBase = 100;
    G::dc().gd = std::move(gd);
    LoadDeck();
    auto* go = engine::GameObject::Create("CharacterManager");
    // The object stays inactive while the prefab paths are filled in, so the manager is activated
    // with its fields complete.
    go->SetActive(false);
    auto* cm = go->AddComponent<CharacterManager>();
    cm->characterPrefabPath = "Prefabs/Characters/Survivor";
    for (const char* m : {"Char_fisher_1", "Char_chef_1", "Char_porter_1", "Char_cleaner_1"}) {
      cm->charModelPaths.push_back(std::string("Prefabs/Characters/") + m);
    }
    go->SetActive(true);
    static const char* kModels[] = {"Char_fisher_1", "Char_chef_1", "Char_porter_1", "Char_cleaner_1"};
    for (int i = 0; i < 100; ++i) {
      Character* c = cm->GetCharacter(i + 1, SurvivorType::Fish, "S", kModels[i % 4]);
      // Ten survivors share each place, set 0.03 apart so that they do not stand on one point.
      // Survivor 37 gets place 7 and an offset of 0.09, hence x = -19.91.
      c->transform()->SetPosition(kPlaces[i % 10] + Vec3{0.03f * (i / 10), 0, 0});
      survivors.push_back(c);
    }
    rt->StepFrame(1.0 / 60);
    for (Character* c : survivors) c->ShowStateBar();
  }
  // The order matters: the runtime goes while the store is still current, and the current store is
  // cleared before the member that owns it is freed, which would otherwise leave a dangling
  // pointer.
  ~World() {
    rt.reset();
    G::ResetForTests();
    engine::PrefStore::SetCurrent(nullptr);
  }
  // Everyone who has arrived sets off for another place.
  void Walk(int frame) {
    for (std::size_t i = 0; i < survivors.size(); ++i) {
      Character* c = survivors[i];
      if (c->IsWalking()) continue;
      // The frame number shifts the choice, so a survivor is sent to different places over time:
      // survivor 12 in frame 5 heads for place 7.
      c->NavMove(kPlaces[(i + static_cast<std::size_t>(frame)) % 10], nullptr);
    }
  }
};

// Building the world is outside the timed loop; the path requests of those who have arrived are
// inside it. The counters are read once at the end and show that the crowd was really walking with
// its bars up.
void BM_FrameWith100WalkingSurvivors(benchmark::State& state) {
  World w;
  w.Walk(0);
  int frame = 0;
  for (auto _ : state) {
    w.Walk(++frame);
    w.rt->StepFrame(1.0 / 60);
  }
  int walking = 0;
  for (Character* c : w.survivors) walking += c->IsWalking() ? 1 : 0;
  state.counters["walking"] = walking;
  state.counters["bars"] = static_cast<double>(WorldLabels::Instance()->stateBars().size());
}
BENCHMARK(BM_FrameWith100WalkingSurvivors)->Unit(benchmark::kMicrosecond);

void BM_PathAcrossWorldOnesDeck(benchmark::State& state) {
  engine::Runtime rt;
  LoadDeck();
  const auto& area = engine::NavMesh::Current();
  engine::NavMeshPath path;
  std::size_t i = 0;
  for (auto _ : state) {
    // Runs through ten pairs of places, beginning 0 to 3, 1 to 0, 2 to 7. Start and goal never
    // coincide, because 6i + 3 is odd and so no multiple of 10.
    const Vec3 from = kPlaces[i % 10], to = kPlaces[(i * 7 + 3) % 10];
    // The same path object is passed to each query, and DoNotOptimize keeps the compiler from
    // dropping the call's result.
    benchmark::DoNotOptimize(area.CalculatePath(from, to, engine::NavMesh::AllAreas, path));
    ++i;
  }
  state.counters["polygons"] = static_cast<double>(area.polygonCount());
}
BENCHMARK(BM_PathAcrossWorldOnesDeck)->Unit(benchmark::kNanosecond);

// The longest walk on the deck: the fish building's far seats to the bedroom's far beds.
void BM_LongestPathOnWorldOnesDeck(benchmark::State& state) {
  engine::Runtime rt;
  LoadDeck();
  const auto& area = engine::NavMesh::Current();
  engine::NavMeshPath path;
  for (auto _ : state) {
    benchmark::DoNotOptimize(area.CalculatePath({-30.2f, 0, -15.3f}, {-10, 0, 8}, engine::NavMesh::AllAreas, path));
  }
  // Each iteration asks for the same walk, so the path left by the last one gives the corner count
  // for all.
  state.counters["corners"] = static_cast<double>(path.corners.size());
}
BENCHMARK(BM_LongestPathOnWorldOnesDeck)->Unit(benchmark::kNanosecond);

}  // namespace
