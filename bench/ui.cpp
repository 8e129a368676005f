// One UI frame with 30 open panels of 50 widgets each (about 2000 objects): the hit test of a
// finger that presses, drags and lets go, and the event dispatch, inside a runtime frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITree.h"

using namespace driftholm::engine;

namespace {

GameObject* Child(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
  GameObject* o = GameObject::Create(name, true);
  o->transform()->SetParent(parent->transform(), false);
  o->rectTransform()->SetSizeDelta(size);
  o->rectTransform()->SetAnchoredPosition(pos);
  return o;
}

// 30 stacked panels, each a sorting layer with a group and a backdrop, holding 20 images,
// 15 texts and 15 buttons with captions on a grid.
void BuildPanels(bool backdropsTakeTaps) {
  Log::SetEchoEnabled(false);
  GameObject* root = GameObject::Create("Canvas", true);
  root->AddComponent<CanvasScaler>();
  root->AddComponent<Canvas>();
  root->AddComponent<GraphicRaycaster>();
  for (int p = 0; p < 30; ++p) {
    GameObject* panel = Child(root, "Panel" + std::to_string(p), {0, 0}, {700, 1200});
    auto* c = panel->AddComponent<Canvas>();
    c->overrideSorting = true;
    c->sortingOrder = -100 + p;
    panel->AddComponent<GraphicRaycaster>();
    panel->AddComponent<CanvasGroup>();
    panel->AddComponent<Image>()->raycastTarget = backdropsTakeTaps;
    for (int w = 0; w < 50; ++w) {
      Vec2 pos{-300 + 120.0f * static_cast<float>(w % 6), -550 + 120.0f * static_cast<float>(w / 6) + static_cast<float>(p)};
      std::string name = "W" + std::to_string(w);
      if (w < 20) {
        auto* img = Child(panel, name, pos, {80, 80})->AddComponent<Image>();
        img->sprite = "Icons/Wood";
        img->raycastTarget = (w % 4) == 0;
      } else if (w < 35) {
        auto* t = Child(panel, name, pos, {100, 40})->AddComponent<Text>();
        t->text = "1.25K";
        t->raycastTarget = false;
      } else {
        GameObject* b = Child(panel, name, pos, {100, 60});
        b->AddComponent<Image>();
        b->AddComponent<Button>()->onClick.Add([] {});
        auto* t = Child(b, "Label", {0, 0}, {100, 60})->AddComponent<Text>();
        t->text = "OK";
        t->raycastTarget = false;
      }
    }
  }
  GameObject::Create("EventSystem")->AddComponent<EventSystem>();
}

// Over the widgets of the top panel.
Vec2 OverWidgets(int f) { return {60.0f + static_cast<float>((f * 37) % 640), 120.0f + static_cast<float>((f * 53) % 1100)}; }
// Over nothing that takes taps: the hit test goes through every panel.
Vec2 OverNothing(int f) { return {5.0f + static_cast<float>(f % 10), 5.0f}; }

void RunFrames(benchmark::State& state, bool backdropsTakeTaps, Vec2 (*at)(int)) {
  Input::Reset();
  Runtime rt;
  BuildPanels(backdropsTakeTaps);
  rt.StepFrame(1.0 / 60);
  int frame = 0;
  Input::BeginTouch(0, at(0));
  for (auto _ : state) {
    ++frame;
    // Press, drag for a while, release, again.
    if (frame % 20 == 0) {
      Input::EndTouch(0, at(frame));
    } else if (frame % 20 == 1) {
      Input::BeginTouch(0, at(frame));
    } else {
      Input::MoveTouch(0, at(frame));
    }
    rt.StepFrame(1.0 / 60);
  }
  benchmark::DoNotOptimize(EventSystem::current()->IsPointerOverGameObject(0));
  Input::Reset();
}

// The usual case: the finger is over the panel on top.
void BM_UiFrame30Panels(benchmark::State& state) { RunFrames(state, true, OverWidgets); }
// The worst case: no panel takes the touch, so every object is visited each frame.
void BM_UiFrame30PanelsMissEverything(benchmark::State& state) { RunFrames(state, false, OverNothing); }

// The same frame with the event system switched off: the runtime's own loop over the components.
void BM_FrameWithoutEvents30Panels(benchmark::State& state) {
  Input::Reset();
  Runtime rt;
  BuildPanels(true);
  EventSystem::current()->SetEnabled(false);
  for (auto _ : state) rt.StepFrame(1.0 / 60);
}

// The hit test alone for a point over nothing.
void BM_RaycastMiss30Panels(benchmark::State& state) {
  Input::Reset();
  Runtime rt;
  BuildPanels(false);
  rt.StepFrame(1.0 / 60);
  for (auto _ : state) benchmark::DoNotOptimize(RaycastUI({5, 5}).isValid());
}

// The window's list of every drawn graphic.
void BM_UiDrawList30Panels(benchmark::State& state) {
  Input::Reset();
  Runtime rt;
  BuildPanels(true);
  std::vector<UIDrawItem> list;
  for (auto _ : state) {
    ListDrawables(list);
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["graphics"] = static_cast<double>(list.size());
}

}  // namespace

BENCHMARK(BM_UiFrame30Panels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiFrame30PanelsMissEverything)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithoutEvents30Panels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaycastMiss30Panels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiDrawList30Panels)->Unit(benchmark::kMicrosecond);
