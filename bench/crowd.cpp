// A crowd of synthetic survivors: what a frame and the per-object operations cost as the raft
// fills up. Each survivor is an object tree of four (root, body with a head, a bar over it), a
// mover walking between points, two routines (one thinks on a timer, one waits for arrival) and
// a breathing tween on the body.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"

using namespace driftholm::engine;

namespace {

constexpr double kFrame = 1.0 / 60;

struct Mover;
Routine Think(Mover* self);
Routine Walk(Mover* self);

struct Mover : Component {
  Transform* body = nullptr;
  Transform* bar = nullptr;
  Vec3 target{};
  Vec3 barWorld{};
  float speed = 1.5f;
  bool arrived = false;
  int thoughts = 0;
  std::uint32_t seed = 7;  // a few bytes of walk randomness, as a real walker keeps

  float Roll(float lo, float hi) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return lo + (hi - lo) * static_cast<float>(seed & 0xffffff) / static_cast<float>(0xffffff);
  }

  void OnCloned(const CloneMap& map) override {
    body = map.Remap(body);
    bar = map.Remap(bar);
  }
  void OnEnable() override {
    StartCoroutine(Think(this));
    StartCoroutine(Walk(this));
  }
  void Start() override {
    if (body) Tween::DOScale(body, 1.05f, 0.8f).SetLoops(-1, LoopType::Yoyo);
  }
  void Update() override {
    Transform* t = transform();
    Vec3 p = t->localPosition();
    Vec3 d = target - p;
    float step = speed * static_cast<float>(Time::deltaTime());
    if (d.SqrLength() <= step * step) {
      t->SetLocalPosition(target);
      arrived = true;
    } else {
      t->SetLocalPosition(p + d.Normalized() * step);
    }
    // The bar over the head follows the survivor on screen.
    barWorld = bar->position();
  }
  void PickTarget() {
    target = {Roll(-20.0f, 20.0f), 0, Roll(-20.0f, 20.0f)};
    arrived = false;
  }
};

Routine Think(Mover* self) {
  for (;;) {
    co_await WaitForSeconds{0.5f + 0.1f * static_cast<float>(self->thoughts % 7)};
    ++self->thoughts;
  }
}

Routine Walk(Mover* self) {
  for (;;) {
    WaitUntil there{[self] { return self->arrived; }};
    co_await there;
    self->PickTarget();
    co_await WaitForSeconds{0.3f};
  }
}

// The survivor the crowd is cloned from, kept under an inactive root like a prefab.
GameObject* MakeTemplate() {
  GameObject* shelf = GameObject::Create("Prefabs");
  shelf->SetActive(false);
  GameObject* root = GameObject::Create("Survivor");
  root->transform()->SetParent(shelf->transform(), false);
  GameObject* body = GameObject::Create("Body");
  body->transform()->SetParent(root->transform(), false);
  GameObject* head = GameObject::Create("Head");
  head->transform()->SetParent(body->transform(), false);
  head->transform()->SetLocalPosition({0, 0.8f, 0});
  GameObject* bar = GameObject::Create("Bar");
  bar->transform()->SetParent(root->transform(), false);
  bar->transform()->SetLocalPosition({0, 2.2f, 0});
  auto* mover = root->AddComponent<Mover>();
  mover->body = body->transform();
  mover->bar = bar->transform();
  return root;
}

struct Crowd {
  Runtime rt;
  GameObject* prefab = nullptr;
  std::vector<GameObject*> survivors;
  Camera* camera = nullptr;

  explicit Crowd(int n) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag(Camera::kMainCameraTag);
    camera = cam->AddComponent<Camera>();
    prefab = MakeTemplate();
    for (int i = 0; i < n; ++i) Add(i);
    // Starts, first tween steps, routines settled into their waits.
    for (int i = 0; i < 3; ++i) rt.StepFrame(kFrame);
  }
  GameObject* Add(int i) {
    GameObject* s = Instantiate(prefab);
    s->transform()->SetLocalPosition({static_cast<float>(i % 40), 0, static_cast<float>(i / 40)});
    auto* m = s->GetComponent<Mover>();
    m->seed = static_cast<std::uint32_t>(i + 1) * 2654435761u;
    m->PickTarget();
    survivors.push_back(s);
    return s;
  }
};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// ---- frames

void BM_CrowdSteadyFrame(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)));
  for (auto _ : state) crowd.rt.StepFrame(kFrame);
  state.counters["per_survivor"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrowdSteadyFrame)->Arg(100)->Arg(1000)->Arg(1600)->Unit(benchmark::kMicrosecond);

// Pooled objects waiting hidden (made and hidden before their first start) beside 100 walkers:
// compare with the steady frame of 100.
void BM_CrowdFrameWithPool(benchmark::State& state) {
  Crowd crowd(100);
  const int pooled = static_cast<int>(state.range(0));
  for (int i = 0; i < pooled; ++i) {
    GameObject* o = Instantiate(crowd.prefab);
    o->SetActive(false);
  }
  for (int i = 0; i < 3; ++i) crowd.rt.StepFrame(kFrame);
  for (auto _ : state) crowd.rt.StepFrame(kFrame);
}
BENCHMARK(BM_CrowdFrameWithPool)->Arg(0)->Arg(4000)->Unit(benchmark::kMicrosecond);

// ---- per-object operations

// Every survivor hidden, then every survivor shown again, within one frame.
void BM_CrowdHideShowAll(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (GameObject* s : crowd.survivors) s->SetActive(false);
    for (GameObject* s : crowd.survivors) s->SetActive(true);
  }
}
BENCHMARK(BM_CrowdHideShowAll)->Arg(100)->Unit(benchmark::kMicrosecond);

// One survivor hidden and shown among many.
void BM_CrowdHideShowOne(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)));
  GameObject* one = crowd.survivors[crowd.survivors.size() / 2];
  for (auto _ : state) {
    one->SetActive(false);
    one->SetActive(true);
  }
}
BENCHMARK(BM_CrowdHideShowOne)->Arg(100)->Arg(1600)->Unit(benchmark::kMicrosecond);

// One survivor destroyed and one cloned, timed alone; the frames in between run untimed.
void BM_CrowdDestroyAndClone(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)));
  std::size_t next = 0;
  int made = static_cast<int>(crowd.survivors.size());
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    DestroyImmediate(crowd.survivors[next]);
    crowd.survivors[next] = crowd.Add(made++);
    crowd.survivors.pop_back();
    auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(Seconds(t1 - t0));
    crowd.rt.StepFrame(kFrame);
    next = (next + 1) % crowd.survivors.size();
  }
}
BENCHMARK(BM_CrowdDestroyAndClone)->Arg(1600)->UseManualTime()->Unit(benchmark::kMicrosecond);

// What the same pair adds to the frame that follows (the frame that releases the destroyed one
// and starts the copy), against the next plain frame, measured in turn so drift cancels.
void BM_CrowdFrameAfterDestroyAndClone(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)));
  std::size_t next = 0;
  double extra = 0;
  int made = static_cast<int>(crowd.survivors.size());
  for (auto _ : state) {
    Destroy(crowd.survivors[next]);
    crowd.survivors[next] = crowd.Add(made++);
    crowd.survivors.pop_back();
    auto t0 = std::chrono::steady_clock::now();
    crowd.rt.StepFrame(kFrame);
    auto t1 = std::chrono::steady_clock::now();
    crowd.rt.StepFrame(kFrame);
    auto t2 = std::chrono::steady_clock::now();
    extra += Seconds(t1 - t0) - Seconds(t2 - t1);
    next = (next + 1) % crowd.survivors.size();
  }
  state.counters["us_extra"] = extra * 1e6 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CrowdFrameAfterDestroyAndClone)->Arg(1600)->Unit(benchmark::kMicrosecond);

// Stopping one survivor's routines and killing its tweens.
void BM_CrowdStopOne(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)));
  auto* m = crowd.survivors[crowd.survivors.size() / 2]->GetComponent<Mover>();
  for (auto _ : state) {
    m->StopAllCoroutines();
    benchmark::DoNotOptimize(Tween::Kill(m->body));
    benchmark::DoNotOptimize(m->IsInvoking("nothing"));
  }
}
BENCHMARK(BM_CrowdStopOne)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// ---- lookups

void BM_CrowdCameraMain(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Camera::main());
}
BENCHMARK(BM_CrowdCameraMain)->Arg(100)->Arg(1000);

void BM_CrowdFindObjectOfType(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(FindObjectOfType<Camera>());
}
BENCHMARK(BM_CrowdFindObjectOfType)->Arg(100)->Arg(1000);

// A manager made after the crowd, looked up by type (how a singleton is first found).
struct LateManager : Component {};

void BM_CrowdFindLateManager(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)));
  GameObject::Create("Manager")->AddComponent<LateManager>();
  for (auto _ : state) benchmark::DoNotOptimize(FindObjectOfType<LateManager>());
}
BENCHMARK(BM_CrowdFindLateManager)->Arg(100)->Arg(1000);

// The world position of a survivor's head (two parents up), read again and again.
void BM_CrowdWorldPositionRead(benchmark::State& state) {
  Crowd crowd(1);
  Transform* head = crowd.survivors[0]->transform()->Find("Body/Head");
  for (auto _ : state) benchmark::DoNotOptimize(head->position());
}
BENCHMARK(BM_CrowdWorldPositionRead);

// A bar's anchored position, four rectangles down a canvas.
void BM_RectPlacementRead(benchmark::State& state) {
  Runtime rt;
  GameObject* canvas = GameObject::Create("Canvas", true);
  Transform* parent = canvas->transform();
  RectTransform* leaf = nullptr;
  for (int i = 0; i < 4; ++i) {
    GameObject* o = GameObject::Create("Panel" + std::to_string(i), true);
    o->transform()->SetParent(parent, false);
    leaf = o->rectTransform();
    leaf->SetAnchorMin({0, 0});
    leaf->SetAnchorMax({1, 1});
    parent = o->transform();
  }
  for (auto _ : state) benchmark::DoNotOptimize(leaf->anchoredPosition());
}
BENCHMARK(BM_RectPlacementRead);

}  // namespace
