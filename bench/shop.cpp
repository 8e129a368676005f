// Frames with discounted offers on screen: their price animators replaying the change of price.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/ui/Text.h"
#include "game/shop/PriceDisplayAnimator.h"

using namespace driftholm;

namespace {

std::vector<PriceDisplayAnimator*> MakeButtons(int count) {
  std::vector<PriceDisplayAnimator*> animators;
  for (int i = 0; i < count; ++i) {
    engine::GameObject* button = engine::GameObject::Create("BuyButton", true);
    auto text = [button](const char* name, float y) {
      engine::GameObject* o = engine::GameObject::Create(name, true);
      o->transform()->SetParent(button->transform(), false);
      o->rectTransform()->SetAnchoredPosition({0, y});
      auto* t = o->AddComponent<engine::Text>();
      t->fontSize = 30;
      return t;
    };
    auto* animator = button->AddComponent<PriceDisplayAnimator>();
    animator->SetText(text("Original", 10), text("Price", -10));
    animator->SetPrices("$9.98", "$4.99", 15);
    animator->SetAutoUpdatePrice("novice_gift");
    animators.push_back(animator);
  }
  return animators;
}

// One frame with `count` animators; every second of frames they start again, so most frames
// have them waiting or moving.
void BM_FrameWithPriceAnimators(benchmark::State& state) {
  engine::Runtime rt;
  const auto animators = MakeButtons(static_cast<int>(state.range(0)));
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % 60 == 0) {
      for (PriceDisplayAnimator* a : animators) a->StartAnimation();
    }
    rt.StepFrame(1.0 / 60);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithPriceAnimators)->Arg(0)->Arg(8);

}  // namespace
