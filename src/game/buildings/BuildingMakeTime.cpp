/*
 * Counts construction time per target and finishes the work when the time is reached.
 * CreateMakeTimer enters a timer in both a map and a list, and the tick and offline events reach
 * it through OnUpdate. Ticks, ad rewards, diamond payments and free finishes all raise makeNowTime
 * and then call JudgeNowTime, which saves the time, informs listeners and, at the end, runs the
 * completion callback and unregisters the timer. Init has to subscribe to the events before timers
 * advance by themselves; Clear undoes this but leaves the saved values, from which a new timer
 * resumes.
 */
#include "game/buildings/BuildingMakeTime.h"

#include <cmath>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/StaticState.h"
#include "game/core/AdGate.h"
#include "game/core/CoreServices.h"
#include "game/core/CurrentWorld.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/StringUtility.h"
#include "game/core/CurrentWorld.h"
#include "game/core/Ids.h"
#include "game/buildings/UpgradeOutlets.h"
#include "game/core/G.h"
#include "game/ui/LanguageManager.h"
#include "game/ui/Toast.h"

namespace driftholm {
namespace {
std::string UiText(const std::string& key) { return upgrade_outlets::Text(key); }

// A timer's texts follow the language; the action lives as long as the timer is registered.
void WatchLanguage(const std::shared_ptr<BuildingMakeTime>& timer) {
  LanguageManager* language = LanguageManager::Instance();
  if (!language) return;
  // A shared pointer in the action would let the language manager keep the timer alive for as long
  // as the action stays registered.
  std::weak_ptr<BuildingMakeTime> weak = timer;
  timer->languageToken = language->ReloadAction.Add([weak] {
    if (auto t = weak.lock()) t->ReloadLanguage();
  });
}

void StopWatchingLanguage(BuildingMakeTime& timer) {
  // Token 0 means not subscribed, so stopping twice does no harm.
  if (timer.languageToken == 0) return;
  if (!LanguageManager::IsInstanceNull()) LanguageManager::Instance()->ReloadAction.Remove(timer.languageToken);
  timer.languageToken = 0;
}
}  // namespace

// Hours are not wrapped into days: 3725 seconds give 01:02:05 and 90000 give 25:00:00. Negative
// input reads as zero.
std::string MakeTimeText(int seconds) {
  if (seconds < 0) seconds = 0;
  return engine::Format("{0:D2}:{1:D2}:{2:D2}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

// ---------------------------------------------------------------- registry

void BuildingMakeTime::Init() {
  // Dropping the earlier subscriptions first keeps a repeated Init from advancing the timers twice
  // per second.
  GameManager::perSecondUpdataAction.Remove(tickToken_);
  GameTimeManager::OfflineRefreshAction.Remove(offlineToken_);
  tickToken_ = GameManager::perSecondUpdataAction.Add([] { OnUpdate(1); });
  offlineToken_ = GameTimeManager::OfflineRefreshAction.Add([](float seconds) { OnUpdateOffline(seconds); });
}

void BuildingMakeTime::Clear() {
  GameManager::perSecondUpdataAction.Remove(tickToken_);
  GameTimeManager::OfflineRefreshAction.Remove(offlineToken_);
  tickToken_ = offlineToken_ = 0;
  for (auto& t : lstAllMakeTime) StopWatchingLanguage(*t);
  dicAllMakeTime = {};
  lstAllMakeTime = {};
  MakingTimeCallback = {};
}

std::string BuildingMakeTime::SaveTag(int id) {
  // The id comes before the world here, while the two keys below put the world first: id 11 in
  // world 2 gives build_making_save_11_2 but NowBuildingMakeTime_2_11. Changing either order would
  // orphan existing saves.
  return Str::Format("{0}_{1}_{2}", MakingSaveTag, id, CurrentWorldId());
}
std::string BuildingMakeTime::MakeTimeKey(int id) {
  return Str::Format("NowBuildingMakeTime_{0}_{1}", CurrentWorldId(), id);
}
std::string BuildingMakeTime::UseAdsKey(int id) {
  return Str::Format("NowBuildingMakeUseAds_{0}_{1}", CurrentWorldId(), id);
}

bool BuildingMakeTime::IsMaking(int tagId) { return PlayerPrefsDictionary::GetInt(SaveTag(tagId), 0) == 1; }

void BuildingMakeTime::SetMakingStatus(int tagId, bool isMaking) {
  PlayerPrefsDictionary::SetInt(SaveTag(tagId), isMaking ? 1 : 0);
}

std::shared_ptr<BuildingMakeTime> BuildingMakeTime::GetMakeTime(int id) {
  auto it = dicAllMakeTime.find(id);
  return it == dicAllMakeTime.end() ? nullptr : it->second;
}

void BuildingMakeTime::RemoveMakeTimer(int tagId) {
  auto it = dicAllMakeTime.find(tagId);
  if (it == dicAllMakeTime.end()) return;
  SetMakingStatus(tagId, false);
  StopWatchingLanguage(*it->second);
  // The list entry goes before the map entry because the iterator supplies the pointer to search
  // for.
  std::erase(lstAllMakeTime, it->second);
  dicAllMakeTime.erase(it);
}

std::shared_ptr<BuildingMakeTime> BuildingMakeTime::CreateMakeTimer(const BuildingMakeData& makeData,
                                                                    std::function<void()> endAction) {
  // A second request for a running id gets the existing timer, and its own endAction is dropped.
  if (auto running = GetMakeTime(makeData.id)) {
    engine::Log::Error(engine::Format("一个目标id({0})只能制作一个", makeData.id));
    return running;
  }
  auto timer = std::make_shared<BuildingMakeTime>();
  dicAllMakeTime[makeData.id] = timer;
  lstAllMakeTime.push_back(timer);
  SetMakingStatus(makeData.id, true);

  timer->isComplete = false;
  timer->makeData = makeData;
  timer->CompletedAction = std::move(endAction);
  timer->maxTimeDiamond = makeData.maxTimeDiamond;
  timer->adMaxNumber = makeData.maxAdNumber;
  timer->skipTimeForAD = makeData.adSkipTime;
  timer->makeMaxTime = makeData.makeTime;
  timer->makeNowTime = PlayerPrefsDictionary::GetCount(MakeTimeKey(makeData.id), 0);
  // A target without construction time would otherwise divide by zero.
  timer->makeProgress = timer->makeMaxTime > 0 ? static_cast<float>(timer->makeNowTime) / timer->makeMaxTime : 0.0f;
  timer->showTime = MakeTimeText(timer->makeMaxTime - timer->makeNowTime);
  // Ads used that we cannot count read as all used: a speed-up is not given twice.
  timer->nowAdNumber =
      std::max(0, timer->adMaxNumber - PlayerPrefsDictionary::GetCount(UseAdsKey(makeData.id), 0, timer->adMaxNumber));
  // Saved time that already covers makeTime, or a makeTime of 0, completes the timer right here.
  // The callback then runs before the caller has the pointer, and the returned timer is no longer
  // registered, so it must not watch the language.
  timer->JudgeNowTime();
  timer->ReloadLanguage();
  if (!timer->isComplete) WatchLanguage(timer);
  return timer;
}

void BuildingMakeTime::OnUpdate(float time) {
  // Timers made during the pass wait for the next one; those finishing during it still count.
  auto pass = lstAllMakeTime;
  // The copied pointers also keep a timer alive while its own Update removes it from the registry.
  for (auto& t : pass) t->Update(time);
}

void BuildingMakeTime::OnUpdateOffline(float time) { OnUpdate(time); }

// ---------------------------------------------------------------- one timer

void BuildingMakeTime::Update(float delay) {
  if (isComplete) return;
  makeTimer += delay;
  if (makeTimer < 1) return;
  // The fraction is not carried over: 90.4 offline seconds add 90 and the rest is lost with the
  // reset below.
  makeNowTime += static_cast<int>(std::nearbyint(makeTimer));  // halves to the even neighbour
  makeTimer = 0;
  JudgeNowTime();
}

void BuildingMakeTime::JudgeNowTime() {
  if (isComplete) return;
  PlayerPrefsDictionary::SetInt(MakeTimeKey(id()), makeNowTime);
  if (makeNowTime < makeMaxTime) {
    makeProgress = static_cast<float>(makeNowTime) / makeMaxTime;
    showTime = MakeTimeText(makeMaxTime - makeNowTime);
  } else {
    // Set before the callback so that a nested call returns early. The timer is still registered
    // while the callback runs, so creating one for the same id from there would return this
    // finished timer.
    isComplete = true;
    if (CompletedAction) CompletedAction();
    // Zeroing both counters lets the next construction of this id start from nothing.
    PlayerPrefsDictionary::SetInt(MakeTimeKey(id()), 0);
    PlayerPrefsDictionary::SetInt(UseAdsKey(id()), 0);
    upgrade_outlets::HidePopUI("BuildingMakePanel");
  }
  MakingTimeCallback.Invoke(id());
  TimeUpdateAction.Invoke();
  // Removal comes last: listeners can still find the timer by id, and this may release its last
  // registry reference, so no member is touched afterwards.
  if (isComplete) RemoveMakeTimer(id());
}

int BuildingMakeTime::GetDiamondNumber() const {
  // Without seconds per diamond there is no price; the construction panel hides the button.
  if (maxTimeDiamond <= 0) return -1;
  int remaining = std::max(0, makeMaxTime - makeNowTime);
  // Started blocks are charged in full: at 300 seconds per diamond, 601 remaining seconds cost 3
  // and 600 cost 2.
  return static_cast<int>(std::ceil(static_cast<float>(remaining) / static_cast<float>(maxTimeDiamond)));
}

void BuildingMakeTime::FinishBtnClick() {
  if (isComplete) return;
  int price = GetDiamondNumber();
  if (price < 0) {
    engine::Log::Error(engine::Format("construction {0} has no diamond price", id()));
    return;
  }
  // Payment comes first, so a refusal leaves the timer as it was.
  if (!GameManager::Instance()->UseResource(ResourcesType::Diamond, Currency(price),
                                            "FinishMakeBuilding" + std::to_string(id()))) {
    ToastManager::ShowNoEnoughtToast(ResourcesType::Diamond);
    return;
  }
  makeNowTime = makeMaxTime;
  JudgeNowTime();
}

void BuildingMakeTime::FinishFreeBtnOnClick() {
  if (isComplete) return;
  makeNowTime = makeMaxTime;
  JudgeNowTime();
}

void BuildingMakeTime::AdBtnOnClick() {
  if (isComplete) return;
  if (!IsHadAdNumber()) {
    ToastManager::Show(UiText(G::dc().Ltext.ToastData.Toast_NotAdCount), 1);
    return;
  }
  // The ad may outlast the timer; if the timer is gone by then, the reward callback does nothing.
  std::weak_ptr<BuildingMakeTime> self = GetMakeTime(id());
  PlayAd("Make_Building_" + std::to_string(id()), CallBack<>([self] {
           if (auto t = self.lock()) t->OnAdReward();
         }));
}

void BuildingMakeTime::OnAdReward() {
  if (isComplete) return;
  --nowAdNumber;
  // The number used is saved, not the number left: with 3 allowed, the first ad stores 1 and a
  // resumed timer gets 2. It has to be written before JudgeNowTime, whose completion branch resets
  // the key for the next construction.
  PlayerPrefsDictionary::SetInt(UseAdsKey(id()), adMaxNumber - nowAdNumber);
  makeNowTime += skipTimeForAD;
  JudgeNowTime();
  AdsPlayAction.Invoke();
}

std::string BuildingMakeTime::GetAdCountText() const {
  return engine::Format("[{0}/{1}]", nowAdNumber, adMaxNumber);
}

const std::string& BuildingMakeTime::GetSkipAdText() const {
  // The finishing text appears once one more ad covers the rest: with 1800 seconds in total and
  // 600 per ad, from 1200 elapsed on.
  return makeNowTime + skipTimeForAD < makeMaxTime ? skipAdNormalTip : skipAdFinialTip;
}

void BuildingMakeTime::ReloadLanguage() {
  if (isComplete) return;
  std::string skip = UiText(G::dc().Ltext.TextData.BuildUnlock_Skip);
  // The star in the text stands for whole minutes, so 600 seconds show as 10 and 90 as 1.
  if (auto star = skip.find('*'); star != std::string::npos) skip.replace(star, 1, std::to_string(skipTimeForAD / 60));
  skipAdNormalTip = skip;
  skipAdFinialTip = UiText(G::dc().Ltext.ButtonData.Button_Finish);
  titleName = UiText(makeData.nameLanguageId);
  if (makeData.isNameNum) titleName += " " + std::to_string(IdBuildUnit::GetUnitNumber(makeData.id));
}

namespace {
[[maybe_unused]] const bool kBuildingMakeTimeReset = engine::StaticState::Register("BuildingMakeTime", [] {
  BuildingMakeTime::Clear();
});
}  // namespace

}  // namespace driftholm
