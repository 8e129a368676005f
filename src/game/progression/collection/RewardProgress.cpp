/*
 * Drives a claimable milestone bar from a list of conditions that it points to but does not own.
 * InitValue lays out the markers and hooks the buttons, and UpdateProgress then reads the
 * conditions' states to set markers, fill, buttons and red dots. Both claim paths pay through
 * CustomConditionManager first and then meet in Claimed, which logs, redraws and scrolls on. The
 * two lists, rewardTipList and cuAchieveMssion, run in parallel: index i in one belongs to index i
 * in the other, so loops over both stop at the shorter.
 */
#include "game/progression/collection/RewardProgress.h"

#include <algorithm>

#include "engine/Log.h"
#include "game/buildings/UpgradeOutlets.h"
#include "game/core/CoreLinks.h"
#include "game/core/GameManager.h"
#include "game/progression/ProgressionGuide.h"
#include "game/progression/collection/CustomConditionManager.h"
#include "game/sdk/analytics/SDKLog.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/NaloButton.h"
#include "game/ui/RedDot.h"
#include "game/ui/Toast.h"

namespace driftholm {

namespace {
using S = MissionState;
// Bar width given to one milestone: four milestones make the bar 4 * 126 = 504 wide.
constexpr float kMarkerStep = 126;

// The link may be unset, which counts as ads being on.
bool NoAds() { return Links().isNoAds && Links().isNoAds(); }

void Show(engine::GameObject* o, bool on) {
  if (o) o->SetActive(on);
}
void Show(engine::Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}

void SetWidth(engine::Image* image, float width) {
  if (!image) return;
  engine::RectTransform* r = image->rectTransform();
  r->SetSizeDelta({width, r->sizeDelta().y});
}
}  // namespace

// Turns the handles copied from the source object into handles to the clone's own parts. A new
// handle field needs a line here too, or the clone would go on driving the source's widgets.
void RewardProgress::OnCloned(const engine::CloneMap& map) {
  tipText = map.Remap(tipText);
  icon = map.Remap(icon);
  rewardTip = map.Remap(rewardTip);
  scrollRect = map.Remap(scrollRect);
  progressBg = map.Remap(progressBg);
  progress = map.Remap(progress);
  start = map.Remap(start);
  end = map.Remap(end);
  rewardObj = map.Remap(rewardObj);
  getRewardBtn = map.Remap(getRewardBtn);
  getRewardBtnTip = map.Remap(getRewardBtnTip);
  nextRewardBtnTip = map.Remap(nextRewardBtnTip);
  doubleRewardBtn = map.Remap(doubleRewardBtn);
  DoubleTips = map.Remap(DoubleTips);
  for (auto& h : rewardTipList) h = map.Remap(h);
}

// May be called again with another list: markers are reused or added and the counts start over,
// while the listeners stay as first hooked. It does not set the fill or the buttons;
// UpdateProgress does that.
void RewardProgress::InitValue(const std::vector<Condition*>& missionList, AchievelMissionType kind) {
  cuAchieveMssion = missionList;
  logStr = kind;
  ReloadLanguage();
  // Hooked once per bar. Adding the listeners on each set-up would make one click run the claim
  // several times.
  if (!inited_) {
    inited_ = true;
    if (auto* language = LanguageManager::Instance()) language->ReloadAction.Add([this] { ReloadLanguage(); }, this);
    if (auto* b = getRewardBtn.get()) b->onClick.Add([this] { GetRewardBtnOnClick(); }, this);
    if (auto* b = doubleRewardBtn.get()) b->onClick.Add([this] { DoubleRewardBtnOnClick(); }, this);
  }
  const std::size_t n = cuAchieveMssion.size();
  // The list is rebuilt with the template in front, so the template itself serves as the marker of
  // the first milestone. Siblings come next, and copies are made just for what is still lacking:
  // with 5 milestones and 3 markers already there, 2 are instantiated.
  rewardTipList.clear();
  if (MunicipalRewardTip* templ = rewardTip.get()) {
    rewardTipList.emplace_back(templ);
    engine::Transform* parent = templ->transform()->parent();
    // Markers of an earlier set-up beyond the template are reused.
    for (engine::Transform* child : parent->children()) {
      if (rewardTipList.size() >= n) break;
      auto* tip = child->gameObject()->GetComponent<MunicipalRewardTip>();
      if (tip && tip != templ) rewardTipList.emplace_back(tip);
    }
    while (rewardTipList.size() < n) {
      engine::GameObject* copy = engine::Instantiate(templ->gameObject(), parent);
      rewardTipList.emplace_back(copy->GetComponent<MunicipalRewardTip>());
    }
  }
  SetWidth(progressBg.get(), static_cast<float>(n) * kMarkerStep);
  SetWidth(progress.get(), static_cast<float>(n) * kMarkerStep);
  maxRewardCount = static_cast<int>(n);
  getRewardCount = 0;
  // World positions of the bar's two ends; a missing end counts as the origin.
  const engine::Vec3 a = start ? start->position() : engine::Vec3{};
  const engine::Vec3 b = end ? end->position() : engine::Vec3{};
  for (std::size_t i = 0; i < n && i < rewardTipList.size(); ++i) {
    Condition* c = cuAchieveMssion[i];
    MunicipalRewardTip* tip = rewardTipList[i].get();
    if (!tip || !c) continue;
    tip->gameObject()->SetActive(true);
    tip->InitValue(c->ConditionId, c->conditionValue1, c->resourcesData.eType, c->resourcesData.value, c->resourcesData.GetCurrency());
    tip->Show();
    // The share is (i + 1) / n, so with n = 4 the markers stand at 0.25, 0.5, 0.75 and 1: the last
    // is on the end point and none is on the start.
    const float t = std::clamp(static_cast<float>(i + 1) / static_cast<float>(n), 0.0f, 1.0f);
    tip->transform()->SetPosition(a + (b - a) * t);
    // Milestones taken before this set-up. Claimed raises the count further, and
    // GetScrollRectXValue derives the scroll target from it.
    if (c->missionState == S::HasGotRewards) ++getRewardCount;
  }
  if (auto* t = tipText.get()) t->text = std::to_string(GetCurHasGotRewardCount()) + "/" + std::to_string(n);
  if (kind == AchievelMissionType::Collection_Fish) {
    // The callback holds a handle rather than this, so once the bar is destroyed it answers false
    // instead of reading a dead object.
    engine::Handle<RewardProgress> self(this);
    for (RedDotTag tag : {RedDotTag::CollectionFish, RedDotTag::FishingGame_FishCollection}) {
      RedDotMgr::Instance()->AddRedDotCallBack(tag, [self] { return self && self->isCanGetReward; });
    }
  }
}

// Swaps in a new list and relabels the existing markers. It creates no markers and leaves the
// width, the counts and the fill alone, so it suits a list of the same length as the one given to
// InitValue.
void RewardProgress::RefreshValue(const std::vector<Condition*>& missionList) {
  cuAchieveMssion = missionList;
  for (std::size_t i = 0; i < missionList.size() && i < rewardTipList.size(); ++i) {
    Condition* c = missionList[i];
    if (MunicipalRewardTip* tip = rewardTipList[i].get(); tip && c) {
      tip->InitValue(c->ConditionId, c->conditionValue1, c->resourcesData.eType, c->resourcesData.value, c->resourcesData.GetCurrency());
    }
  }
}

float RewardProgress::fillAmount() const {
  const engine::Image* fill = progress.get();
  return fill ? fill->fillAmount() : 0.0f;
}

void RewardProgress::UpdateProgress() {
  const int n = static_cast<int>(cuAchieveMssion.size());
  // The current count is read from the last condition and stands for the whole bar; an empty list
  // gives 0.
  const int c = n > 0 && cuAchieveMssion.back() ? cuAchieveMssion.back()->CurrentValue : 0;
  // Starts from "nothing to claim"; the loop below switches the buttons on again when it meets a
  // finished milestone whose reward is still waiting.
  UpdateBtnStatus(false);
  // Counts the milestones reached, whether or not their reward was taken. With states taken,
  // finished, unfinished it ends at 2.
  int k = 0;
  std::vector<int> targets;
  targets.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const Condition* m = cuAchieveMssion[static_cast<std::size_t>(i)];
    // A null condition still adds a 0, which keeps the targets aligned with the milestone indices.
    targets.push_back(m ? m->conditionValue1.GetValueInt() : 0);
    MunicipalRewardTip* tip = i < static_cast<int>(rewardTipList.size()) ? rewardTipList[static_cast<std::size_t>(i)].get() : nullptr;
    if (!m) continue;
    if (m->missionState == S::HasGotRewards) {
      if (tip) tip->FinishiGetReward();
      ++k;
    } else if (m->missionState == S::HasFinishedButNoGetRewards) {
      if (tip) tip->FinishNotGetReward();
      UpdateBtnStatus(true);
      ++k;
    }
  }
  if (engine::Image* fill = progress.get()) fill->SetFillAmount(milestone_bars::Fill(targets, k, c));
  // Has to follow the loop, because the count comes from the markers' isHasGotReward and not from
  // the conditions.
  if (auto* t = tipText.get()) t->text = std::to_string(GetCurHasGotRewardCount()) + "/" + std::to_string(n);
  UpdateGetReward();
  StatusChange.Invoke();
}

// Sets isCanGetReward, which both click handlers test and the fish red dots report, so it must be
// stored before the red dots are refreshed below.
void RewardProgress::UpdateBtnStatus(bool enable) {
  isCanGetReward = enable;
  const bool allTaken = HasGotAllReward();
  if (engine::Button* b = getRewardBtn.get()) {
    if (NaloButton* nalo = NaloButton::T(b)) nalo->UpdateDifferentColor(enable ? ButtonColorType::Yellow : ButtonColorType::Gray);
    b->SetEnabled(enable);
    b->SetInteractable(enable);
    if (auto* image = b->gameObject()->GetComponent<engine::Image>()) image->material = enable ? LightMaterial : std::string();
    // While a reward waits and ads are off, the plain button is hidden and the doubled claim is
    // the one left. With nothing to claim, the gray button stays until the last reward is taken.
    Show(b, enable ? (!allTaken && !NoAds()) : !allTaken);
  }
  Show(getRewardBtnTip.get(), enable);
  Show(nextRewardBtnTip.get(), !enable);
  Show(doubleRewardBtn.get(), enable);
  if (logStr == AchievelMissionType::Collection_Fish) {
    RedDotMgr::Instance()->UpdateRedDot(RedDotTag::CollectionFish);
    RedDotMgr::Instance()->UpdateRedDot(RedDotTag::FishingGame_FishCollection);
  }
  RedDotMgr::Instance()->UpdateRedDot(RedDotTag::CoachExpReward2);
}

// The first marker not yet taken decides alone: rewardObj shows if that marker carries a reward
// type, and hides if it has none or if all are taken.
void RewardProgress::UpdateGetReward() {
  bool show = false;
  for (std::size_t i = 0; i < rewardTipList.size() && i < cuAchieveMssion.size(); ++i) {
    const MunicipalRewardTip* tip = rewardTipList[i].get();
    if (!tip || tip->isHasGotReward) continue;
    show = tip->rewardType != ResourcesType::None;
    break;
  }
  Show(rewardObj.get(), show);
}

// Looks at the last milestone alone, relying on claims going through the list from the front. An
// empty list is not "all taken".
bool RewardProgress::HasGotAllReward() const {
  return !cuAchieveMssion.empty() && cuAchieveMssion.back() && cuAchieveMssion.back()->missionState == S::HasGotRewards;
}

int RewardProgress::GetCurHasGotRewardCount() const {
  int n = 0;
  for (std::size_t i = 0; i < rewardTipList.size() && i < cuAchieveMssion.size(); ++i) {
    if (const MunicipalRewardTip* tip = rewardTipList[i].get(); tip && tip->isHasGotReward) ++n;
  }
  return n;
}

// Prefers a marker ready to claim, then the first one not yet taken; null once all are taken.
MunicipalRewardTip* RewardProgress::GetRecentReward() const {
  for (const auto& h : rewardTipList) {
    if (MunicipalRewardTip* t = h.get(); t && t->isCanGetReward) return t;
  }
  for (const auto& h : rewardTipList) {
    if (MunicipalRewardTip* t = h.get(); t && !t->isHasGotReward) return t;
  }
  return nullptr;
}

int RewardProgress::FirstClaimable() const {
  for (std::size_t i = 0; i < rewardTipList.size() && i < cuAchieveMssion.size(); ++i) {
    if (const MunicipalRewardTip* t = rewardTipList[i].get(); t && t->isCanGetReward) return static_cast<int>(i);
  }
  return -1;
}

float RewardProgress::GetScrollRectXValue() const { return milestone_bars::HandbookScrollX(maxRewardCount, getRewardCount); }

// Call it after the reward was paid, since UpdateProgress redraws from the conditions' states. The
// count goes up before StartScroll because the scroll target depends on it.
void RewardProgress::Claimed(int id, int mul) {
  LogRewards(id, mul);
  ++getRewardCount;
  UpdateProgress();
  if (gameObject()->activeInHierarchy()) StartScroll(0);
  OnClickBtn.Invoke();
  NoviceGuidanceCallback();
}

void RewardProgress::GetRewardBtnOnClick() {
  if (!isCanGetReward) return;
  const int i = FirstClaimable();
  if (i < 0) return;
  const int id = rewardTipList[static_cast<std::size_t>(i)]->missionId;
  CustomConditionManager::Instance()->GetReward(id, 1);
  Claimed(id, 1);
}

void RewardProgress::DoubleRewardBtnOnClick() {
  if (!isCanGetReward) return;
  const int i = FirstClaimable();
  if (i < 0) return;
  const int id = rewardTipList[static_cast<std::size_t>(i)]->missionId;
  // The ad ends later, so the callback keeps a handle and the mission id. An index could point to
  // another milestone by then, and the bar may have been destroyed.
  engine::Handle<RewardProgress> self(this);
  GameManager::Instance()->PlayAd(GetAdLogStr(logStr), [self, id] {
    RewardProgress* bar = self.get();
    if (!bar) return;
    // Claimed meanwhile (the plain button, another ad): nothing more to pay.
    const Condition* c = CustomConditionManager::Instance()->GetCondtion(id);
    if (!c || c->missionState != S::HasFinishedButNoGetRewards) return;
    if (NoAds()) ToastManager::Show(LinkText("Toast_NoAdsReward"), 1);
    CustomConditionManager::Instance()->GetReward(id, 2);
    bar->Claimed(id, 2);
  });
}

void RewardProgress::LogRewards(int id, int mul) {
  if (logStr == AchievelMissionType::Collection_Fish) {
    SDKLog::FishCollectionMissionEvent(id, mul);
  } else if (logStr == AchievelMissionType::Collection_Item) {
    SDKLog::CollectionMissionEvent(id, mul);
  }
}

// A kind without a placement is logged as an error and yields an empty string.
std::string RewardProgress::GetAdLogStr(AchievelMissionType type) {
  switch (type) {
    case AchievelMissionType::Collection_Item: return "Item_Collection_Ads_Double";
    case AchievelMissionType::Task: return "Mission_Ads_Double";
    case AchievelMissionType::Collection_Fish: return "Fish_Collection_Ads_Double";
    default: break;
  }
  engine::Log::Error("没有设置 AdPlacement 请检查！！" + std::to_string(static_cast<int>(type)));
  return "";
}

void RewardProgress::NoviceGuidanceCallback() {
  if (upgrade_outlets::GuideIndex() == 20) GuideStep("CollectionGuideEnd");
}

void RewardProgress::ReloadLanguage() {
  if (auto* t = DoubleTips.get()) t->text = LinkText("MunicipalDoubleTipsText");
}

// Jumps at once to the place that ScrollRectAniamtion glides to, keeping the vertical scroll
// position.
void RewardProgress::LookAtNextItem() {
  engine::ScrollRect* view = scrollRect.get();
  if (!view) return;
  view->SetNormalizedPosition({GetScrollRectXValue(), view->normalizedPosition().y});
  if (auto* content = view->content.get()) content->SetAnchoredPosition({content->anchoredPosition().x, 0});
}

// Glides linearly to the target in 0.3 seconds: going from x 0.2 to 0.8, the view is at 0.5 after
// 0.15 seconds. Start and target are fixed once the delay is over.
engine::Routine ScrollRectAniamtion(engine::Handle<RewardProgress> self, float delay) {
  if (delay > 0) co_await engine::WaitForSeconds{delay};
  RewardProgress* bar = self.get();
  engine::ScrollRect* view = bar ? bar->scrollRect.get() : nullptr;
  if (!view) co_return;
  const engine::Vec2 from = view->normalizedPosition();
  const engine::Vec2 to{bar->GetScrollRectXValue(), from.y};
  for (float timer = 0;;) {
    co_await engine::NextFrame{};
    // Looked up afresh after each wait, since the bar or its scroll view can be destroyed between
    // frames.
    bar = self.get();
    view = bar ? bar->scrollRect.get() : nullptr;
    if (!view) co_return;
    if (timer >= 0.3f) break;
    timer += static_cast<float>(engine::Runtime::Current().deltaTime());
    const float t = std::clamp(timer / 0.3f, 0.0f, 1.0f);
    view->SetNormalizedPosition(from + (to - from) * t);
  }
  view->SetNormalizedPosition(to);
  if (auto* content = view->content.get()) content->SetAnchoredPosition({content->anchoredPosition().x, 0});
}

void RewardProgress::StartScroll(float delay) {
  // Ends a scroll still running, so that two do not pull the view in different directions. It
  // stops all coroutines of this component, including ones added later for other purposes.
  StopAllCoroutines();
  StartCoroutine(ScrollRectAniamtion(engine::Handle<RewardProgress>(this), delay));
}

void RewardProgress::UpdateShow() {
  UpdateProgress();
  if (gameObject()->activeInHierarchy()) StartScroll(0.2f);
}

}  // namespace driftholm
