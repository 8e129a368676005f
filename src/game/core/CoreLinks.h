#pragma once
// What the game core's services (the clock, the app manager, the loading screens, rewards and the
// ad gate) ask of the features built on top of them. The core includes none of those features:
// each feature, or the world's assembly for one not built yet, fills its entries here when the
// game is put together. An empty entry answers as if the feature were not there.
#include <any>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "game/core/Currency.h"
#include "game/core/ResourcesType.h"

namespace driftholm {

// The analytics reports of the ad gate and the app manager.
enum class CoreReport {
  AdsPlacementEvent,        // the placement of an ad about to be shown
  GALogRewardAdShow,        // the ad is shown
  GALogRewardAd,            // its reward was received
  AdsRewardPlacementEvent,  // the reward of the placement
  SDKLogGetRewardAdCount,   // the count of rewarded ads
  SDKLogFirstAdLog,         // the first ad of the installation
  FirstLogin,               // the first start of the game
};

struct CoreLinks {
  // Tutorial.
  std::function<bool()> isGuideFinished;     // the novice guide is finished (absent: finished)
  std::function<bool()> isGuideStepRunning;  // a guide step runs now
  std::function<bool()> isGuideFinishSaved;  // the world's saved guide flag is set (absent: set)
  std::function<bool()> isCollectionGuideFinished;  // the handbook's guide is through (absent: through)
  // A step of the guides that a feature hands on by name: "CollectionGuideEnd", "Step1_16_1",
  // "StopLeisureTimeGuidanceOnce".
  std::function<void(const std::string& step)> guideStep;

  // Interface.
  std::function<bool()> isAnyPanelShown;  // a panel or popup is on screen
  std::function<bool(const std::string&)> isPanelShown;
  std::function<void(const std::string&, const std::vector<std::any>&)> showPopUI;
  std::function<void(const std::string& text, float seconds)> showToast;
  // The text of a language key in the current language (absent: the key itself).
  std::function<std::string(const std::string&)> text;
  std::function<void(int tag)> updateRedDot;
  // Reward pictures: icons flying to the HUD, the HUD burst, a rising amount in the world.
  std::function<void(ResourcesType, int icons)> flyResCenter;
  std::function<void(ResourcesType)> showResBurst;
  std::function<void(engine::Vec3, const std::string&)> showMoneyText;

  // Features that rewards and incomes read.
  std::function<void(ResourcesType, int number, const std::string& channel)> openChest;
  // The reward of one time or food machine; nullopt when the shop has no such product.
  std::function<std::optional<Currency>(ResourcesType)> machineReward;
  std::function<int()> starLevel;
  std::function<bool()> isAdsDouble;
  std::function<bool()> isIncomeManager;
  // The shop may offer the income manager (shown and not yet owned is the caller's question).
  std::function<bool()> isIncomeManagerShowable;
  // Hours the active weekly package adds to the offline cap; unbound or inactive: 0.
  std::function<float()> weeklyOfflineHours;
  std::function<bool()> isNoAds;
  std::function<bool()> isNoviceGiftShowable;
  std::function<void(const std::string& condition)> checkCollectionCondition;
  // The handbook: an entry of book "Item" or "Fish" collected; false when it had been already.
  std::function<bool(const std::string& book, int id)> collectionNewUnlock;
  // What the handbook shows of a fish: its stars, rarity and picture; nullopt for an unknown fish.
  struct FishEntryInfo {
    int starLevel = 0;
    bool isRare = false;
    std::string sprite;
    std::string starSprite;
  };
  std::function<std::optional<FishEntryInfo>(int fishId)> fishInfo;
  // The current units of a building in list order, with whether each is unlocked, and a unit's
  // current value.
  std::function<std::vector<std::pair<int, bool>>(int buildingId)> currentUnits;
  std::function<float(int unitId)> unitValue;

  // The SDK layer.
  std::function<bool()> haveRewardAd;
  // An ad's reward is on its way: shown and not yet paid, or paid and not yet run.
  std::function<bool()> isAdPending;
  // Makes `reward` the one pending reward and shows an ad for the placement.
  std::function<void(const std::string& placement, std::function<void()> reward)> showRewardedVideo;
  std::function<void()> requestRewardAd;
  std::function<bool()> abTestReady;  // the A/B groups are known (absent: known)
  std::function<int()> appVersionCode;
  std::function<void(CoreReport, const std::string& placement)> report;
  std::function<void(const std::string& id)> designEvent;
  std::function<void(int day)> loginReport;

  // Debug switches.
  std::function<int()> gmDay;
  std::function<bool()> isShowIncome;

  // Repair points: the repair hint after time away.
  std::function<void()> checkRepairButtonTip;
};

// The links in force. Main thread only.
CoreLinks& Links();
// Empties every entry (tests, and before the game is put together again).
void ResetLinks();

// The language text of a key through the links.
std::string LinkText(const std::string& key);

}  // namespace driftholm
