/*
 * Grants a reward for a placement by one of three routes, tried in order: ads switched off, one
 * ticket spent, or a rewarded video. The free function finds the scene's GameManager and passes
 * the callback on; the member collects the reward and its bookkeeping as a list of steps. The
 * first two routes run that list at once, while the video route adds more steps and hands the
 * runner to the ad link.
 */
#include "game/core/AdGate.h"

#include <memory>
#include <vector>

#include "engine/Log.h"
#include "engine/StaticState.h"
#include "game/core/AudioManager.h"
#include "game/core/CoreLinks.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"

namespace driftholm {

namespace {
// Only the initialiser matters here: it registers the reset that puts the ad count back to 0.
[[maybe_unused]] const bool kAdGateReset = engine::StaticState::Register("AdGate", [] { GameManager::curPlayAdCount = 0; });
}  // namespace

namespace {
constexpr int kAllinOneRedDot = 18;

void Toast(const char* key) {
  if (Links().showToast) Links().showToast(LinkText(key), 1);
}
void Report(CoreReport what, const std::string& placement) {
  if (Links().report) Links().report(what, placement);
}
void AddOne(const std::string& key) { PlayerPrefsDictionary::SetInt(key, PlayerPrefsDictionary::GetCount(key, 0) + 1); }
}  // namespace

// Counts are kept apart per world: placement "Shop" in world 2 gives "Shop_Number_2".
std::string PlacementCountKey(const std::string& placement, int worldId) {
  return placement + "_Number_" + std::to_string(worldId);
}

void PlayAd(const std::string& placement, CallBack<> onReward) {
  // std::function needs a copyable target, so the callback is held by a shared pointer and every
  // copy invokes the same one.
  auto reward = std::make_shared<CallBack<>>(std::move(onReward));
  auto* rt = engine::Runtime::TryCurrent();
  GameManager* gm = rt ? rt->FindObjectOfType<GameManager>() : nullptr;
  if (!gm) {
    engine::Log::Error("NALO::没有游戏管理器，广告 " + placement + " 不能播放");
    return;
  }
  gm->PlayAd(placement, [reward] { reward->Invoke(); });
}

void GameManager::PlayAd(const std::string& placement, std::function<void()> action) {
  if (placement.empty()) engine::Log::Error("广告 placement 不能为空，请检查");
  auto& l = Links();
  // One ad at a time: a second request would throw away the reward of the ad being watched.
  if (l.isAdPending && l.isAdPending()) {
    engine::Log::Warning("NALO::上一个广告的奖励还没有发放，请稍后再试 " + placement);
    Toast("Toast_NoAdsYet");
    return;
  }
  // Taken now, so the count goes to the world of the request even if WorldId changes before the
  // steps run.
  const int world = WorldId;
  auto chain = std::make_shared<std::vector<std::function<void()>>>();
  if (action) chain->push_back(std::move(action));
  chain->push_back([placement, world] {
    AddOne(PlacementCountKey(placement, world));
    AddOne("RewardAdCount");
    if (Links().checkCollectionCondition) Links().checkCollectionCondition("RewardAdCount");
  });
  // Shares the list rather than copying it, so steps pushed after this point still run, in push
  // order with the caller's action first.
  auto run = [chain] {
    for (auto& step : *chain) step();
  };

  if (l.isNoAds && l.isNoAds()) {
    playAdMode = "Noads";
    run();
    return;
  }
  // Comes after the ads-off check, so no ticket is spent when ads are off.
  if (UseResource(ResourcesType::Ticket, Currency(1), placement)) {
    playAdMode = "UseTicket";
    run();
    return;
  }
  if (l.haveRewardAd && l.haveRewardAd() && l.showRewardedVideo) {
    Report(CoreReport::AdsPlacementEvent, placement);
    Report(CoreReport::GALogRewardAdShow, placement);
    chain->push_back([placement] {
      Report(CoreReport::GALogRewardAd, placement);
      Report(CoreReport::AdsRewardPlacementEvent, placement);
      Report(CoreReport::SDKLogGetRewardAdCount, placement);
    });
    Report(CoreReport::SDKLogFirstAdLog, placement);
    if (AudioManager::instance) AudioManager::instance->CloseAudio();
    chain->push_back([] {
      AddOne("Ads_look_get_reward");
      if (!PlayerPrefsDictionary::IsMarked("Ads_first_allinone")) {
        PlayerPrefsDictionary::SetInt("Ads_first_allinone", 1);
        if (Links().updateRedDot) Links().updateRedDot(kAllinOneRedDot);
      }
      // The old value is tested: the first ad sees 0 and may open the gift panel, the second sees
      // 1 and does not.
      const int before = GameManager::curPlayAdCount++;
      if (before == 0 && Links().isNoviceGiftShowable && Links().isNoviceGiftShowable() && Links().showPopUI) {
        Links().showPopUI("NoviceGiftPanel", {});
      }
    });
    chain->push_back([] { Toast("Toast_ADS_REWARD_SUCCESSCE"); });
    playAdMode = "ShowAds";
    l.showRewardedVideo(placement, run);
    return;
  }
  // No route was open: the steps are dropped unrun, so nothing is granted or counted.
  engine::Log::Info("NALO::播放失败，广告还没加载好!");
  Toast("Toast_NoAdsYet");
  if (l.requestRewardAd) l.requestRewardAd();
}

}  // namespace driftholm
