// Path queries on an area the size of a raft world: a 10 x 4 grid of 3 m tiles with a few tiles
// taken by buildings, so paths bend round them.
#include <benchmark/benchmark.h>

#include "engine/Runtime.h"
#include "engine/nav/NavArea.h"
#include "engine/nav/NavMeshAgent.h"

using namespace driftholm::engine;

namespace {

constexpr int kCols = 10, kRows = 4;
constexpr float kTile = 3;

// The walk from one end to the other zig-zags: under column 2, over 5, under 8.
bool Blocked(int c, int r) { return (c == 2 && r >= 1) || (c == 5 && r <= 2) || (c == 8 && r >= 1) || (c == 7 && r == 3); }

NavArea Raft() {
  NavArea a;
  for (int c = 0; c < kCols; ++c) {
    for (int r = 0; r < kRows; ++r) {
      if (Blocked(c, r)) continue;
      float x = c * kTile, z = r * kTile;
      a.AddPolygon({{x, 0, z}, {x + kTile, 0, z}, {x + kTile, 0, z + kTile}, {x, 0, z + kTile}});
    }
  }
  return a;
}

void BM_RaftPathAcross(benchmark::State& state) {
  NavArea a = Raft();
  NavMeshPath path;
  const Vec3 from{1, 0, 10}, to{29, 0, 1};
  for (auto _ : state) {
    benchmark::DoNotOptimize(a.CalculatePath(from, to, NavArea::kAllAreas, path));
    benchmark::DoNotOptimize(path.corners.data());
  }
  state.counters["polygons"] = static_cast<double>(a.polygonCount());
  state.counters["corners"] = static_cast<double>(path.corners.size());
  if (path.status != NavMeshPathStatus::PathComplete) state.SkipWithError("the walk should be complete");
}
BENCHMARK(BM_RaftPathAcross)->Unit(benchmark::kNanosecond);

// The worst case: a target on an island out of reach searches everything reachable.
void BM_RaftPathPartial(benchmark::State& state) {
  NavArea a = Raft();
  a.AddPolygon({{40, 0, 0}, {43, 0, 0}, {43, 0, 3}, {40, 0, 3}});
  NavMeshPath path;
  for (auto _ : state) benchmark::DoNotOptimize(a.CalculatePath({1, 0, 10}, {41, 0, 1}, NavArea::kAllAreas, path));
  if (path.status != NavMeshPathStatus::PathPartial) state.SkipWithError("the walk should be partial");
}
BENCHMARK(BM_RaftPathPartial)->Unit(benchmark::kNanosecond);

void BM_RaftPathNearby(benchmark::State& state) {
  NavArea a = Raft();
  NavMeshPath path;
  for (auto _ : state) benchmark::DoNotOptimize(a.CalculatePath({10, 0, 1}, {13, 0, 5}, NavArea::kAllAreas, path));
}
BENCHMARK(BM_RaftPathNearby)->Unit(benchmark::kNanosecond);

void BM_RaftSamplePosition(benchmark::State& state) {
  NavArea a = Raft();
  for (auto _ : state) benchmark::DoNotOptimize(a.SamplePosition({16, 0, 4}, 20));
}
BENCHMARK(BM_RaftSamplePosition)->Unit(benchmark::kNanosecond);

// A frame of 100 agents walking back and forth across the raft.
void BM_FrameWith100Agents(benchmark::State& state) {
  Runtime rt;
  GameObject* ground = GameObject::Create("Ground");
  auto* s = ground->AddComponent<NavMeshSurface>();
  for (int c = 0; c < kCols; ++c) {
    for (int r = 0; r < kRows; ++r) {
      if (Blocked(c, r)) continue;
      float x = c * kTile, z = r * kTile;
      s->polygons.push_back({{{x, 0, z}, {x + kTile, 0, z}, {x + kTile, 0, z + kTile}, {x, 0, z + kTile}}, 0});
    }
  }
  s->BuildNavMesh();
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 100; ++i) {
    GameObject* o = GameObject::Create("Agent");
    o->transform()->SetPosition({1.0f + (i % 10) * 0.2f, 0, 10});
    auto* a = o->AddComponent<NavMeshAgent>();
    a->speed = 2;
    agents.push_back(a);
  }
  rt.StepFrame(1.0 / 60);
  int frame = 0;
  for (auto _ : state) {
    for (auto* a : agents) {
      if (!a->hasPath() && !a->pathPending()) a->SetDestination((frame / 60) % 2 ? Vec3{1, 0, 10} : Vec3{29, 0, 1});
    }
    rt.StepFrame(1.0 / 60);
    ++frame;
  }
  int walking = 0;
  for (auto* a : agents) walking += a->velocity().Length() > 1.9f ? 1 : 0;
  state.counters["walking"] = walking;
}
BENCHMARK(BM_FrameWith100Agents)->Unit(benchmark::kMicrosecond);

}  // namespace
