/*
 * Draws a row of milestone markers over a filling track and passes button presses on to an owner.
 * Build makes the objects in code, InitValue then takes the milestones and lays out one marker for
 * each, and UpdateShow is called with the running total whenever it or a claim changes. Whether a
 * milestone is claimed or claimable is not stored with it: UpdateProgress asks the item's
 * callbacks on each pass and sets markers, buttons, fill and counter from the answers. The claimed
 * count it leaves in getRewardCount then decides whether and how far ScrollSequence moves the
 * view.
 */
#include "game/progression/rewards/RewardProgressBar.h"

#include <algorithm>

#include "engine/Runtime.h"
#include "game/core/CoreLinks.h"
#include "game/core/GameManager.h"
#include "game/panels/PanelWidgets.h"
#include "game/ui/UiBuild.h"

namespace driftholm::nalo::ui::reward_progress {

namespace {
using engine::GameObject;
using engine::Vec2;

void SetWidth(engine::Image* image, float width) {
  if (!image) return;
  auto* r = image->rectTransform();
  r->SetSizeDelta({width, r->sizeDelta().y});
}

void Show(engine::Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}

// An unset link counts as ads being on, so the plain claim button stays available.
bool NoAds() { return Links().isNoAds && Links().isNoAds(); }
}  // namespace

// ---------------------------------------------------------------- marker

void RewardTipBase::OnCloned(const engine::CloneMap& map) {
  // InitValue clones the template marker and then writes through these handles, so a copy has to
  // point at its own children. A handle field added to the marker needs a line here too.
  txtRewardValue = map.Remap(txtRewardValue);
  txtTargetCount = map.Remap(txtTargetCount);
  resourceTip = map.Remap(resourceTip);
  completeStatus = map.Remap(completeStatus);
  rewardIcons = map.Remap(rewardIcons);
  uiFx = map.Remap(uiFx);
  rectTransform = map.Remap(rectTransform);
}

void RewardTipBase::InitValue(int targetCount, const ResData& resData, int id) {
  (void)id;
  // The reward is kept because UpdateStatus needs its type and value later to work out the text
  // again.
  showReward = resData;
  if (auto* t = txtTargetCount.get()) t->text = std::to_string(targetCount);
  if (auto* icons = rewardIcons.get()) icons->ShowIcon(showReward.eType);
  if (auto* t = txtRewardValue.get()) t->text = "+" + showReward.GetCurrency().GetValueText("");
  rectTransform = engine::Handle<engine::RectTransform>(gameObject()->rectTransform());
}

void RewardTipBase::Mark(int child, bool on) {
  // The index is a contract with Marker, which creates the claimable mark first and the claimed
  // mark second. A status object with too few children is left alone.
  engine::Transform* status = completeStatus.get();
  if (status && status->childCount() > child) status->GetChild(child)->gameObject()->SetActive(on);
}

void RewardTipBase::Show() {
  // Puts the marker in the neutral state, neither claimable nor claimed. InitValue calls it after
  // filling in the values, and UpdateProgress then raises the marks that apply.
  Mark(0, false);
  Mark(1, false);
  if (auto* fx = uiFx.get()) fx->SetActive(false);
  isCanGetReward = false;
  isHasGotReward = false;
}

void RewardTipBase::FinishNotGetReward() {
  Mark(0, true);
  if (auto* fx = uiFx.get()) fx->SetActive(true);
  isCanGetReward = true;
}

void RewardTipBase::FinishiGetReward() {
  Mark(1, true);
  if (auto* fx = uiFx.get()) fx->SetActive(false);
  isCanGetReward = false;
  isHasGotReward = true;
}

void RewardTipBase::UpdateStatus() {
  auto* t = txtRewardValue.get();
  // The runtime is checked before the manager is asked for, so with no runtime the text from
  // InitValue simply stays.
  GameManager* gm = engine::Runtime::TryCurrent() ? GameManager::Instance() : nullptr;
  if (!t || !gm) return;
  // For income rewards the value is a multiplier, not an amount: a value of 3 at a food income of
  // 200 shows 600. Other reward types keep the text InitValue gave them.
  if (showReward.eType == ResourcesType::FoodIncome) t->text = "+" + (gm->GetFoodIncome() * showReward.value).GetValueOmit();
  if (showReward.eType == ResourcesType::Income) t->text = "+" + (gm->GetWoodIncome() * showReward.value).GetValueOmit();
}

// ---------------------------------------------------------------- bar

void RewardProgressBase::OnCloned(const engine::CloneMap& map) {
  txtStageValue = map.Remap(txtStageValue);
  scrollRect = map.Remap(scrollRect);
  imgProgressBg = map.Remap(imgProgressBg);
  imgProgress = map.Remap(imgProgress);
  start = map.Remap(start);
  end = map.Remap(end);
  rewardBtns = map.Remap(rewardBtns);
  btnGetReward = map.Remap(btnGetReward);
  btnDoubleReward = map.Remap(btnDoubleReward);
  btnLater = map.Remap(btnLater);
  rewardTipPrefab = map.Remap(rewardTipPrefab);
}

void RewardProgressBase::InitValue(std::vector<ProgressRewardItem> progressRewards) {
  lstProgressItems = std::move(progressRewards);
  // InitValue may run again with new milestones, but the listeners must be added once only, or one
  // tap would invoke the owner's action several times.
  if (!wired_) {
    wired_ = true;
    if (auto* b = btnGetReward.get()) b->onClick.Add([this] { GetRewardBtnOnClick(); }, this);
    if (auto* b = btnDoubleReward.get()) b->onClick.Add([this] { DoubleRewardBtnOnClick(); }, this);
    if (auto* b = btnLater.get()) b->onClick.Add([this] { ClickLaterButton.Invoke(); }, this);
  }
  const std::size_t n = lstProgressItems.size();
  // The widths are set before start and end are read further down: end is anchored to the track's
  // right edge, so its position is right only once the track has its final length.
  SetWidth(imgProgressBg.get(), static_cast<float>(n) * kMarkerStep);
  SetWidth(imgProgress.get(), static_cast<float>(n) * kMarkerStep);
  // The content holds the whole bar, so the view scrolls over it.
  if (engine::ScrollRect* view = scrollRect.get(); view && view->content) {
    auto* content = view->content.get();
    // The extra 80 leaves room around the track, which Build places 20 from the left. Five
    // milestones give a track of 630 and a content of 710, so 60 remain on the right for the last
    // marker's overhang.
    content->SetSizeDelta({static_cast<float>(n) * kMarkerStep + 80, content->sizeDelta().y});
  }
  maxRewardCount = static_cast<int>(n);
  getRewardCount = 0;
  lstRewardTip.clear();
  if (RewardTipBase* templ = rewardTipPrefab.get()) {
    // The template itself serves as the first marker, so only n - 1 copies are made. With no
    // milestones it stays in the list but is hidden, and the loops over milestones never reach it.
    lstRewardTip.emplace_back(templ);
    engine::Transform* parent = templ->transform()->parent();
    while (lstRewardTip.size() < n) {
      GameObject* copy = engine::Instantiate(templ->gameObject(), parent);
      lstRewardTip.emplace_back(copy->GetComponent<RewardTipBase>());
    }
    // With no milestones the template has nothing to show.
    templ->gameObject()->SetActive(n > 0);
  }
  const engine::Vec3 a = start ? start->position() : engine::Vec3{};
  const engine::Vec3 b = end ? end->position() : engine::Vec3{};
  for (std::size_t i = 0; i < n && i < lstRewardTip.size(); ++i) {
    RewardTipBase* tip = lstRewardTip[i].get();
    if (!tip) continue;
    const ProgressRewardItem& item = lstProgressItems[i];
    tip->InitValue(item.target, item.reward, item.id);
    tip->Show();
    // Marker i sits at (i + 1) / n of the track, the same point Fill gives once i + 1 milestones
    // are reached. With four milestones they stand at 0.25, 0.5, 0.75 and 1, and none stands at
    // the start.
    engine::Vec3 at = a + (b - a) * (static_cast<float>(i + 1) / static_cast<float>(n));
    at.z = 0;
    tip->transform()->SetPosition(at);
  }
}

// Every milestone gets an equal share of the bar however far apart the targets are, and the total
// moves the fill only within the share of the next one. For targets 10, 20, 40 with one reached
// and a total of 15, the share is 1/3 and half of the second is covered, so the fill is 1/3 + 1/6
// = 0.5.
float RewardProgressBase::Fill(const std::vector<int>& targets, int done, int curValue) {
  const int n = static_cast<int>(targets.size());
  // This also catches an empty list, which counts as full, before the division by n below.
  if (done >= n) return 1;
  const float step = 1.0f / static_cast<float>(n);
  const int prev = done > 0 ? targets[static_cast<std::size_t>(done - 1)] : 0;
  const int span = targets[static_cast<std::size_t>(done)] - prev;
  // Targets that do not rise leave the segment empty rather than dividing by nothing.
  const float part = span > 0 ? static_cast<float>(curValue - prev) / static_cast<float>(span) : 0.0f;
  return std::clamp(step * static_cast<float>(done) + step * std::clamp(part, 0.0f, 1.0f), 0.0f, 1.0f);
}

void RewardProgressBase::UpdateProgress(int curValue) {
  curTotalValue = curValue;
  getRewardCount = 0;
  // The buttons start as if nothing were claimable, and the loop switches them over when it meets
  // a claimable milestone. Without this reset a claim made earlier would leave them on.
  UpdateBtnStatus(false);
  int done = 0;
  std::vector<int> targets;
  for (std::size_t i = 0; i < lstProgressItems.size(); ++i) {
    const ProgressRewardItem& item = lstProgressItems[i];
    targets.push_back(item.target);
    RewardTipBase* tip = i < lstRewardTip.size() ? lstRewardTip[i].get() : nullptr;
    // Claimed is tested first, so a milestone that is no longer unclaimed is never offered again,
    // whatever its other callback says. An item without a HasReward callback also lands here and
    // counts as claimed.
    if (!item.isHasReward()) {
      ++getRewardCount;
      if (tip) tip->FinishiGetReward();
      // Claimed and claimable milestones both count as reached for the fill, while getRewardCount
      // takes the claimed ones alone. Fill reads done as a run from the first target, so
      // milestones are expected in rising order and reached in that order.
      ++done;
    } else if (item.isCanGetReward()) {
      if (tip) tip->FinishNotGetReward();
      UpdateBtnStatus(true);
      ++done;
    }
  }
  if (auto* fill = imgProgress.get()) fill->SetFillAmount(Fill(targets, done, curValue));
  if (auto* t = txtStageValue.get()) t->text = std::to_string(getRewardCount) + "/" + std::to_string(lstProgressItems.size());
  UpdateGetReward();
}

void RewardProgressBase::UpdateBtnStatus(bool _enable) {
  isCanGetReward = _enable;
  // The two claim buttons and the later button exclude each other. Where ads are off, the plain
  // claim is hidden too and the doubled one is the single way to claim.
  Show(btnGetReward.get(), _enable && !NoAds());
  Show(btnDoubleReward.get(), _enable);
  Show(btnLater.get(), !_enable);
}

void RewardProgressBase::UpdateGetReward() {
  GameObject* block = rewardBtns.get();
  if (!block) return;
  // The first unclaimed milestone decides for the whole block: its buttons show unless its reward
  // type is None. Once everything is claimed the block goes away.
  for (const ProgressRewardItem& item : lstProgressItems) {
    if (item.isHasReward()) {
      block->SetActive(item.reward.eType != ResourcesType::None);
      return;
    }
  }
  block->SetActive(false);
}

float RewardProgressBase::fillAmount() const {
  const engine::Image* fill = imgProgress.get();
  return fill ? fill->fillAmount() : 0;
}

// Counts from the markers' own flags, so a milestone without a marker is left out here although
// getRewardCount includes it.
int RewardProgressBase::GetCurHasGotRewardCount() const {
  int n = 0;
  for (const auto& h : lstRewardTip) {
    if (const RewardTipBase* t = h.get(); t && t->isHasGotReward) ++n;
  }
  return n;
}

float RewardProgressBase::GetScrollRectXValue() const {
  // The view stays at the left end until three rewards are claimed. After that it stops one
  // milestone short of the claimed count, keeping the last claimed marker in sight: 4 of 10
  // claimed gives 0.3.
  if (getRewardCount < 3 || maxRewardCount <= 0) return 0;
  return std::min(static_cast<float>(getRewardCount - 1) / static_cast<float>(maxRewardCount), 1.0f);
}

// Takes a handle rather than a pointer because the bar can be destroyed while the routine waits.
// For the same reason everything is looked up again after each wait.
engine::Routine ScrollSequence(engine::Handle<RewardProgressBase> self, float delay) {
  co_await engine::WaitForSeconds{delay};
  RewardProgressBase* bar = self.get();
  engine::ScrollRect* view = bar ? bar->scrollRect.get() : nullptr;
  engine::RectTransform* content = view ? view->content.get() : nullptr;
  if (!content) co_return;
  const Vec2 from = content->anchoredPosition();
  const float wc = content->rect().width;
  const float wv = view->gameObject()->rectTransform()->rect().width;
  const float f = bar->GetScrollRectXValue();
  // Scrolling right means a negative x, limited to the part of the content that overhangs the
  // view. With a content of 1340 and a view of 600, a fraction of 0.3 gives -402, while 0.8 would
  // give -1072 and is held at -740. Content narrower than the view stays at 0.
  const Vec2 to{-std::max(0.0f, std::min(wc - wv, wc * f)), from.y};
  for (float timer = 0; timer < 0.3f;) {
    co_await engine::NextFrame{};
    bar = self.get();
    view = bar ? bar->scrollRect.get() : nullptr;
    content = view ? view->content.get() : nullptr;
    if (!content) co_return;
    timer += static_cast<float>(engine::Runtime::Current().deltaTime());
    const float t = std::clamp(timer / 0.3f, 0.0f, 1.0f);
    // The position is worked out from the fixed start point and not from the last frame, so uneven
    // frame times do not change the path.
    content->SetAnchoredPosition(from + (to - from) * t);
  }
  content->SetAnchoredPosition(to);
}

void RewardProgressBase::UpdateShow(int curValue) {
  UpdateProgress(curValue);
  // Scrolls only when the claimed count has changed, so a mere rise of the total does not pull the
  // view away from where the player dragged it. OnDisable sets lastCount back to 0, which makes a
  // reopened bar scroll again if anything is claimed.
  if (getRewardCount != lastCount && gameObject()->activeInHierarchy()) {
    // A scroll still under way is dropped first, or two routines would set the content's position
    // against each other.
    StopAllCoroutines();
    StartCoroutine(ScrollSequence(engine::Handle<RewardProgressBase>(this), 0.2f));
  }
  lastCount = getRewardCount;
}

// ---------------------------------------------------------------- built in code

namespace {
// The bar stands on the panels' light paper.
const engine::Color kBarInk = widgets::Hex("#2B3A4A");

GameObject* Box(engine::Transform* parent, const char* name, Vec2 pos, Vec2 size, const std::string& sprite = "",
                engine::Color color = engine::Color::white()) {
  GameObject* go = widgets::Rect(parent, name, pos, size);
  // Without a sprite, an opaque colour adds no image at all, so such a box is a bare layout node.
  // A translucent colour does get one, which is how the claimed shade is drawn.
  if (!sprite.empty() || color.a < 1) {
    engine::Image* image = widgets::AddImage(go, color, sprite);
    image->raycastTarget = false;
  }
  return go;
}

// With the pivot on the left edge, a later SetWidth stretches the object to the right and leaves
// its start in place.
void LeftAnchored(GameObject* go, Vec2 pos) {
  auto* r = go->rectTransform();
  r->SetAnchorMin({0, 0.5f});
  r->SetAnchorMax({0, 0.5f});
  r->SetPivot({0, 0.5f});
  r->SetAnchoredPosition(pos);
}

RewardTipBase* Marker(engine::Transform* parent) {
  GameObject* root = Box(parent, "RewardTip", {0, 0}, {110, 170});
  auto* tip = root->AddComponent<RewardTipBase>();
  GameObject* fx = Box(root->transform(), "uiFx", {0, 50}, {112, 96}, "municipal_glow");
  tip->uiFx = engine::Handle<GameObject>(fx);
  GameObject* reward = Box(root->transform(), "ResourceTip", {0, 50}, {96, 84}, "municipal_cell");
  tip->resourceTip = engine::Handle<GameObject>(reward);
  GameObject* iconBox = Box(reward->transform(), "Icons", {0, 10}, {46, 46});
  Icons* icons = uibuild::AddResourceIcons(iconBox);
  tip->rewardIcons = engine::Handle<Icons>(icons);
  tip->txtRewardValue = widgets::AddText(reward->transform(), "txtRewardValue", {0, -26}, {96, 28}, 20);
  tip->txtRewardValue->color = kBarInk;
  // The status comes after the reward cell so that its marks are drawn over it. Its two children
  // must keep this order, because Mark finds them by index.
  GameObject* status = Box(root->transform(), "completeStatus", {0, 50}, {96, 84});
  Box(status->transform(), "CanGet", {36, 34}, {26, 26}, "red_dot")->SetActive(false);
  GameObject* claimed = Box(status->transform(), "Claimed", {0, 0}, {96, 84}, "", {0, 0, 0, 0.45f});
  Box(claimed->transform(), "Tick", {0, 6}, {48, 48}, "municipal_tick");
  claimed->SetActive(false);
  tip->completeStatus = engine::Handle<engine::Transform>(status->transform());
  Box(root->transform(), "Node", {0, -22}, {30, 30}, "municipal_node");
  tip->txtTargetCount = widgets::AddText(root->transform(), "txtTargetCount", {0, -58}, {110, 30}, 22);
  tip->txtTargetCount->color = kBarInk;
  tip->rectTransform = engine::Handle<engine::RectTransform>(root->rectTransform());
  return tip;
}
}  // namespace

// The result has no milestones yet; InitValue has to follow before any update means something.
RewardProgressBase* RewardProgressBase::Build(engine::Transform* parent, Vec2 pos, float width) {
  GameObject* root = Box(parent, "rewardProgress", pos, {width, 380});
  auto* bar = root->AddComponent<RewardProgressBase>();
  bar->txtStageValue = widgets::AddText(root->transform(), "txtStageValue", {width / 2 - 60, 165}, {110, 36}, 24);
  bar->txtStageValue->color = kBarInk;
  GameObject* view = Box(root->transform(), "scrollRect", {0, 60}, {width, 200});
  view->AddComponent<engine::RectMask2D>();
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->vertical = false;
  GameObject* content = Box(view->transform(), "Content", {0, 0}, {width, 200});
  LeftAnchored(content, {0, 0});
  scroll->content = engine::Handle<engine::RectTransform>(content->rectTransform());
  bar->scrollRect = engine::Handle<engine::ScrollRect>(scroll);
  // The track's round ends keep their shape however long it grows.
  GameObject* track = Box(content->transform(), "imgProgressBg", {0, -22}, {kMarkerStep, 24}, "bar_bg");
  track->GetComponent<engine::Image>()->type = engine::Image::Type::Sliced;
  LeftAnchored(track, {20, -22});
  GameObject* fillObj = Box(track->transform(), "imgProgress", {0, 0}, {kMarkerStep, 24}, "municipal_progress");
  LeftAnchored(fillObj, {0, 0});
  engine::Image* fill = fillObj->GetComponent<engine::Image>();
  // The fill image is as wide as the track, and the fill amount decides how much of it is seen.
  // Its width therefore changes only in InitValue, never with progress.
  fill->type = engine::Image::Type::Filled;
  fill->fillMethod = engine::Image::FillMethod::Horizontal;
  fill->fillOrigin = 0;
  fill->SetFillAmount(0);
  bar->imgProgressBg = engine::Handle<engine::Image>(track->GetComponent<engine::Image>());
  bar->imgProgress = engine::Handle<engine::Image>(fill);
  // Both ends are children of the track and anchored to its edges, so they follow when InitValue
  // widens it.
  GameObject* startAt = Box(track->transform(), "start", {0, 0}, {1, 1});
  startAt->rectTransform()->SetAnchorMin({0, 0.5f});
  startAt->rectTransform()->SetAnchorMax({0, 0.5f});
  GameObject* endAt = Box(track->transform(), "end", {0, 0}, {1, 1});
  endAt->rectTransform()->SetAnchorMin({1, 0.5f});
  endAt->rectTransform()->SetAnchorMax({1, 0.5f});
  bar->start = engine::Handle<engine::Transform>(startAt->transform());
  bar->end = engine::Handle<engine::Transform>(endAt->transform());
  bar->rewardTipPrefab = engine::Handle<RewardTipBase>(Marker(content->transform()));
  GameObject* buttons = Box(root->transform(), "rewardBtns", {0, -130}, {width, 100});
  bar->rewardBtns = engine::Handle<GameObject>(buttons);
  bar->btnGetReward = widgets::AddButton(buttons->transform(), "btnGetReward", {-130, 0}, {230, 86}, engine::Color::white(), 30);
  widgets::Style(bar->btnGetReward.get(), widgets::ButtonStyle::BlueShiny);
  bar->btnDoubleReward = widgets::AddButton(buttons->transform(), "btnDoubleReward", {130, 0}, {230, 86}, engine::Color::white(), 30);
  widgets::Style(bar->btnDoubleReward.get(), widgets::ButtonStyle::GreenShiny);
  Box(bar->btnDoubleReward->transform(), "Ad", {-92, 26}, {36, 36}, "ad_video");
  bar->btnLater = widgets::AddButton(buttons->transform(), "btnLater", {0, 0}, {230, 86}, engine::Color::white(), 30);
  widgets::Style(bar->btnLater.get(), widgets::ButtonStyle::Gray);
  return bar;
}

}  // namespace driftholm::nalo::ui::reward_progress
