/*
 * Animates a pair of price texts and replays the animation when a registered product's price
 * changes. StartAnimation puts both texts back to their starting look and adds a run; Update
 * advances the runs, each of which waits, strikes the original price and then moves and fades both
 * texts. UpdateShowPrice walks a static registry of handles and lets each live animator compare
 * its price with the shop's. SetText has to come first, since without both texts no run starts.
 */
#include "game/shop/PriceDisplayAnimator.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "engine/StaticState.h"
#include "game/core/Utility.h"
#include "game/shop/ShopManager.h"
#include "game/ui/AutoText.h"

namespace driftholm {

namespace {
// A function-local static is built on first use, so the registry is ready however early it is
// asked for. It holds handles and does not own the animators.
std::vector<engine::Handle<PriceDisplayAnimator>>& Registry() {
  static std::vector<engine::Handle<PriceDisplayAnimator>> animators;
  return animators;
}
[[maybe_unused]] const bool kPriceAnimatorReset = engine::StaticState::Register("PriceDisplayAnimator", [] { Registry().clear(); });
}  // namespace

// The present positions become the start of each run, so call this while the texts are at rest;
// after a move the shifted places would be taken as the start.
void PriceDisplayAnimator::SetText(engine::Text* originText, engine::Text* discountText) {
  if (!originText || !discountText) return;
  originalPriceText = engine::Handle<engine::Text>(originText);
  discountedPriceText = engine::Handle<engine::Text>(discountText);
  auto* fitter = originText->gameObject()->GetOrAddComponent<ContentSizeFitter>();
  fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  if (engine::GameObject* line = Utility::AddStrikethrough(originText, originText->color, 3, kStrikeOverflow)) {
    originalLineObj = engine::Handle<engine::GameObject>(line);
    line->SetActive(false);
  }
  originalRT = engine::Handle<engine::RectTransform>(originText->gameObject()->rectTransform());
  discountRT = engine::Handle<engine::RectTransform>(discountText->gameObject()->rectTransform());
  if (originalRT) originalStartPos = originalRT->anchoredPosition();
  if (discountRT) discountStartPos = discountRT->anchoredPosition();
  originGroup = engine::Handle<engine::CanvasGroup>(originText->gameObject()->GetOrAddComponent<engine::CanvasGroup>());
  discountGroup = engine::Handle<engine::CanvasGroup>(discountText->gameObject()->GetOrAddComponent<engine::CanvasGroup>());
  // Neither text should catch the clicks meant for the button they lie on.
  originGroup->blocksRaycasts = false;
  discountGroup->blocksRaycasts = false;
}

// Only stores the values. The texts take them at the next StartAnimation, though a run still
// waiting picks up the new original price when it strikes.
void PriceDisplayAnimator::SetPrices(const std::string& originalPriceStr, const std::string& discountedPriceStr, float offset) {
  originPrice = originalPriceStr;
  discountedPrice = discountedPriceStr;
  moveOffset = offset;
}

// Registers once, however often it is called; a later call just changes the product followed.
void PriceDisplayAnimator::SetAutoUpdatePrice(const std::string& id) {
  productId = id;
  isAutoUpdatePrice = true;
  if (!IsRegistered(this)) Registry().emplace_back(this);
}

// Handles whose animator is gone stay in the list until some OnDestroy sweeps them, so only live
// ones are counted.
std::size_t PriceDisplayAnimator::RegisteredCount() {
  auto& r = Registry();
  return static_cast<std::size_t>(std::count_if(r.begin(), r.end(), [](const auto& h) { return static_cast<bool>(h); }));
}

bool PriceDisplayAnimator::IsRegistered(const PriceDisplayAnimator* animator) {
  auto& r = Registry();
  return std::any_of(r.begin(), r.end(), [&](const auto& h) { return h.get() == animator; });
}

void PriceDisplayAnimator::UpdateShowPrice() {
  // A copy: a replay may add or drop registrations.
  const auto animators = Registry();
  for (const auto& h : animators) {
    if (PriceDisplayAnimator* a = h.get()) a->AutoUpdatePrice();
  }
}

void PriceDisplayAnimator::AutoUpdatePrice() {
  if (!isAutoUpdatePrice) return;
  const auto& products = ShopManager::GetShopData().products;
  auto it = products.find(productId);
  if (it == products.end() || !it->second) return;
  // Compared before the assignments below overwrite the old price. Only the price to pay triggers
  // a replay: if the original cost alone changes, it is stored and shown with the next run.
  const bool changed = it->second->price != discountedPrice;
  originPrice = it->second->GetOriginalCost();
  discountedPrice = it->second->price;
  if (changed) StartAnimation();
}

void PriceDisplayAnimator::OnEnable() { StartAnimation(); }

// Removes this animator and, in the same pass, handles that no longer point to anything.
void PriceDisplayAnimator::OnDestroy() {
  auto& r = Registry();
  std::erase_if(r, [&](const auto& h) { return !h || h.get() == this; });
}

void PriceDisplayAnimator::StartAnimation() {
  if (!originalPriceText || !discountedPriceText) return;
  ShowOriginalAlone();
  runs_.push_back({});
}

// Undoes what an earlier run left behind: faded groups, the smaller font, the visible line and the
// moved positions. The caller must have checked both texts, which are used here without a test.
void PriceDisplayAnimator::ShowOriginalAlone() {
  if (originGroup) originGroup->alpha = 1;
  if (discountGroup) discountGroup->alpha = 0;
  originalPriceText->text = originPrice;
  discountedPriceText->text = discountedPrice;
  originalPriceText->fontSize = discountedPriceText->fontSize;
  if (originalLineObj) originalLineObj->SetActive(false);
  if (originalRT) originalRT->SetAnchoredPosition(originalStartPos);
  if (discountRT) discountRT->SetAnchoredPosition(discountStartPos);
}

void PriceDisplayAnimator::StrikeOriginal() {
  originalPriceText->text = originPrice;
  // Taken from the discounted text's size, not from its own, so repeated runs do not shrink it
  // further. The cast drops the fraction: 28 gives 22.4 and so 22.
  originalPriceText->fontSize = static_cast<int>(static_cast<float>(discountedPriceText->fontSize) * 0.8f);
  if (engine::GameObject* line = originalLineObj.get()) {
    // The line spans the price it strikes, not the text's box: a wide button would get a line
    // from edge to edge.
    engine::RectTransform* r = line->rectTransform();
    // Measured after the font was shrunk, so the line fits the smaller text: a price 80 wide gets
    // a line of 90.
    const float width = ContentSizeFitter::PreferredSize(*originalPriceText, 100000).x;
    r->SetSizeDelta({width + kStrikeOverflow, r->sizeDelta().y});
    line->SetActive(true);
  }
}

bool PriceDisplayAnimator::Step(Run& run, float dt) {
  // A text may be destroyed in the middle of a run; the run then ends before anything below uses
  // it.
  if (!originalPriceText || !discountedPriceText) return false;
  if (!run.moving) {
    run.waited += dt;
    // The frame that reaches 0.6 seconds strikes the price and goes straight on to the first step
    // of the move, with its full dt.
    if (run.waited < kShowOriginalSeconds) return true;
    StrikeOriginal();
    run.moving = true;
  }
  if (run.timer >= kMoveSeconds) return false;
  run.timer += dt;
  const float t = run.timer / kMoveSeconds;
  // The last frame usually overshoots, and the clamp makes the texts stop exactly at their end
  // positions. Halfway, at 0.25 seconds with an offset of 15, each text has moved 7.5, the
  // discounted price has alpha 0.5 and the original 0.8; the original ends at 0.6.
  const float p = std::clamp(t, 0.f, 1.f);
  const engine::Vec2 originEnd{originalStartPos.x, originalStartPos.y + moveOffset};
  const engine::Vec2 discountEnd{discountStartPos.x, discountStartPos.y - moveOffset};
  if (originalRT) {
    originalRT->SetAnchoredPosition({originalStartPos.x + (originEnd.x - originalStartPos.x) * p,
                                     originalStartPos.y + (originEnd.y - originalStartPos.y) * p});
  }
  if (discountRT) {
    discountRT->SetAnchoredPosition({discountStartPos.x + (discountEnd.x - discountStartPos.x) * p,
                                     discountStartPos.y + (discountEnd.y - discountStartPos.y) * p});
  }
  if (discountGroup) discountGroup->alpha = std::min(t, 1.f);
  if (originGroup) originGroup->alpha = 1 - 0.4f * p;
  // Judged after the pose was applied, so the final position and alphas are set before the run is
  // dropped.
  return run.timer < kMoveSeconds;
}

// Step both advances a run and tells whether it goes on, so finished runs leave the list in the
// same pass. Runs in progress share the two texts; when several are moving, the last one written
// in the frame is what shows.
void PriceDisplayAnimator::Update() {
  if (runs_.empty()) return;
  const float dt = static_cast<float>(engine::Time::deltaTime());
  std::erase_if(runs_, [&](Run& run) { return !Step(run, dt); });
}

}  // namespace driftholm
