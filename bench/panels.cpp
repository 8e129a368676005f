// A frame of the interface with 30 panels open through the panel manager (one current panel and
// 29 popups, each made from its asset with 50 widgets): the runtime frame with the hit test of a
// finger that presses, drags and lets go. Target: under 0.2 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/UiServices.h"

using namespace driftholm;
using namespace driftholm::engine;

namespace {

// Registers one panel builder under thirty asset names, opens the first as the current panel and
// the rest as popups, then times either whole frames under a moving finger or the reordering and
// reopening of popups. Input and UIWindown keep static state that outlasts a benchmark, so each
// run resets what it uses before it makes its Runtime and again at the end.
constexpr int kPanels = 30;
// BuildBenchPanel splits these at 20 and 35, so a change here alters only the number of buttons.
constexpr int kWidgets = 50;

// Does nothing when shown, so the timings hold the cost of the interface and not of a panel's own
// logic.
struct BenchPanel : PanelBase {
  void ShowPanel() override {}
};

GameObject* Child(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
  GameObject* o = GameObject::Create(name, true);
  o->transform()->SetParent(parent->transform(), false);
  o->rectTransform()->SetSizeDelta(size);
  o->rectTransform()->SetAnchoredPosition(pos);
  return o;
}

// 20 images, 15 texts and 15 captioned buttons on a grid over a backdrop that takes taps.
GameObject* BuildBenchPanel(Transform* parent) {
  GameObject* root = GameObject::Create("BenchPanel", true);
  root->transform()->SetParent(parent, false);
  root->rectTransform()->SetSizeDelta({700, 1200});
  // Stays inactive while its widgets are added and is returned that way; showing it is left to the
  // opener.
  root->SetActive(false);
  root->AddComponent<Image>();
  root->AddComponent<BenchPanel>();
  for (int w = 0; w < kWidgets; ++w) {
    // Six columns 120 apart: widget 0 sits at (-300, -550) and widget 49, in column 1 of row 8, at
    // (-180, 410).
    Vec2 pos{-300 + 120.0f * static_cast<float>(w % 6), -550 + 120.0f * static_cast<float>(w / 6)};
    std::string name = "W" + std::to_string(w);
    if (w < 20) {
      auto* img = Child(root, name, pos, {80, 80})->AddComponent<Image>();
      img->sprite = "Icons/Wood";
      // Five of the twenty images (0, 4, 8, 12 and 16) take part in the hit test.
      img->raycastTarget = (w % 4) == 0;
    } else if (w < 35) {
      auto* t = Child(root, name, pos, {100, 40})->AddComponent<Text>();
      t->text = "1.25K";
      t->raycastTarget = false;
    } else {
      GameObject* b = Child(root, name, pos, {100, 60});
      b->AddComponent<Image>();
      b->AddComponent<Button>()->onClick.Add([] {});
      auto* t = Child(b, "Label", {0, 0}, {100, 60})->AddComponent<Text>();
      t->text = "OK";
      // Keeps the caption out of the hit test, so a tap lands on the button's own image.
      t->raycastTarget = false;
    }
  }
  return root;
}

std::string PanelName(int i) { return "BenchPanel" + std::to_string(i); }

// The builder and the manifest entries go in before the first ShowUI, which finds a panel by its
// name. The three frames let the opening work finish outside the timed loop.
void OpenPanels(Runtime& rt) {
  Log::SetEchoEnabled(false);
  PrefabRegistry::Register("BenchPanel", [](Transform* parent) { return BuildBenchPanel(parent); });
  for (int i = 0; i < kPanels; ++i) {
    Assets::Current().manifest().Add(
        AssetEntry{UIManager::PanelKey(PanelName(i)), AssetKind::Prefab, Json("BenchPanel"), PanelName(i)});
  }
  UIManager* ui = UIManager::Instance();
  ui->ShowUI(PanelName(0));
  for (int i = 1; i < kPanels; ++i) ui->ShowPopUI(PanelName(i));
  for (int i = 0; i < 3; ++i) rt.StepFrame(1.0 / 60);
  if (UIWindown::PopUpListCount() != kPanels - 1 || !UIWindown::HavePanel()) {
    Log::Error("bench: the panels did not open");
  }
}

// Scatters the finger with x from 60 to 699 and y from 120 to 1219: frame 0 gives (60, 120), frame
// 20 gives (160, 1180).
Vec2 At(int f) { return {60.0f + static_cast<float>((f * 37) % 640), 120.0f + static_cast<float>((f * 53) % 1100)}; }

void BM_PanelsFrame30Open(benchmark::State& state) {
  Input::Reset();
  UIWindown::Init();
  Runtime rt;
  OpenPanels(rt);
  int frame = 0;
  Input::BeginTouch(0, At(0));
  for (auto _ : state) {
    ++frame;
    // The gesture repeats every 20 frames: press on frame 21, drag from 22 to 39, let go on 40.
    if (frame % 20 == 0) {
      Input::EndTouch(0, At(frame));
    } else if (frame % 20 == 1) {
      Input::BeginTouch(0, At(frame));
    } else {
      Input::MoveTouch(0, At(frame));
    }
    rt.StepFrame(1.0 / 60);
  }
  benchmark::DoNotOptimize(EventSystem::current()->IsPointerOverGameObject(0));
  state.counters["popups"] = UIWindown::PopUpListCount();
  Input::Reset();
  UIWindown::Init();
}

// Raising the oldest popup to the top and closing and reopening the newest, over 29 popups.
void BM_PanelsReorderAndReopenPopup(benchmark::State& state) {
  Input::Reset();
  UIWindown::Init();
  Runtime rt;
  OpenPanels(rt);
  UIManager* ui = UIManager::Instance();
  for (auto _ : state) {
    GameObject* oldest = UIWindown::popUpList.front()->object();
    UIWindown::SetPopupToTop(oldest);
    // Copied, because the name is needed again after HideUI has closed the object it came from.
    const std::string name = oldest->name();
    ui->HideUI(name);
    ui->ShowPopUI(name);
  }
  // Each pass closes one popup and opens one, so this should still read 29.
  state.counters["popups"] = UIWindown::PopUpListCount();
  UIWindown::Init();
}

}  // namespace

BENCHMARK(BM_PanelsFrame30Open)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PanelsReorderAndReopenPopup)->Unit(benchmark::kMicrosecond);
