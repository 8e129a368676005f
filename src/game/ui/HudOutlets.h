#pragma once
// What the HUD and the panels around it ask of the subsystems built on top of the interface (star
// levels and tasks, the shop's offers, the ad-boost buttons, the fishing game, the survivors, the
// drops, the directors, the exploration). Each slot is bound by the subsystem that answers it when
// the game is put together; an empty slot answers as the comment says, so the interface also runs
// on its own.
#include <functional>
#include <optional>
#include <string>

#include "engine/Object.h"
#include "game/core/Currency.h"
#include "game/core/ResourcesType.h"

namespace driftholm {

class MainUI;

// The shop offers that have a button on the HUD.
enum class HudOffer { NoviceGift, AdvancedPack, AllinOne, MaterialBundle, WeeklyPackage };

// The star material bundle on offer.
struct HudMaterialBundle {
  double limitedTime = 0;  // Unix seconds: the end of the offer
  int starLevel = 0;
  std::string offLanguageKey;  // the text key of its discount label
  std::string productId;
};

struct HudOutlets {
  // ---- star level and tasks (progression)
  // Unbound: the star level is the wallet's Star amount, the bar reads 0 of 1.
  std::function<int()> starLevel;
  std::function<Currency()> starMaxExp;
  std::function<float()> starProgress;
  // Calls `handler` with the new level each time the star level changes, until `owner` goes.
  std::function<void(std::function<void(int)> handler, const engine::Object* owner)> onStarLevelChanged;
  std::function<bool()> allMissionsFinished;  // unbound: not all finished
  std::function<int()> missionFinishCount;    // unbound: 0
  std::function<bool(int missionId)> isMissionGotRewards;  // unbound: false
  std::function<void(int missionId)> missionTipGuide;

  // ---- features the HUD leads to or unlocks
  std::function<void()> inFishingGame;
  std::function<void(MainUI& hud)> adsCtrlInit;
  std::function<void(int dataId, const std::string& adsTag)> unlockAdsItem;
  std::function<void()> unlockDrops;      // the flotsam drop controller
  std::function<void()> unlockSurvivors;  // the survivor feature
  // Grants `count` cards of a director (the diamond exchange's card needs).
  std::function<void(int directorId, int count, const std::string& channel)> addDirectorCards;
  // Whether a floating ad wood item drifts in the scene; tapping it.
  std::function<bool()> hasSceneAdsWood;
  std::function<void()> tapSceneAdsWood;

  // ---- the shop
  std::function<bool(HudOffer offer)> hasOffer;     // unbound: no offer
  std::function<bool(HudOffer offer)> offerShowUI;  // the product is to be shown
  // Extends the product's update callback; `refresh` runs whenever the product changes.
  std::function<void(HudOffer offer, std::function<void()> refresh)> onOfferUpdate;
  std::function<void(HudOffer offer)> runOfferUpdate;
  std::function<std::string(HudOffer offer)> offerProductId;
  std::function<std::optional<HudMaterialBundle>()> materialBundle;
  // The bundle's remaining-time texts once a second, and its changes.
  std::function<void(std::function<void(const std::string&)> onTime, std::function<void()> onChange,
                     const engine::Object* owner)>
      onMaterialBundle;
  // The time machines' rewards in shop order (the wood offer of the shortage tip).
  std::function<std::vector<Currency>()> timeMachineRewards;
  // Shows a time machine of the shop (by its place in the list) in the wood offer cell.
  std::function<void(int index, engine::Object* cell)> showTimeMachine;
  // The open shop jumps to a product type's tab.
  std::function<void(int productType)> jumpToProductCard;

  // ---- the upgrade panel
  std::function<void()> hideUpgradePanel;  // ToolUpgradePanel.HideUpgradePanel

  // ---- the discovery boat's building (the shortage tip's way to the exploration)
  std::function<void()> goExplore;

  // ---- the game clock's remaining-time text of a distance in seconds
  std::function<std::string(long long seconds)> timeText;


  static HudOutlets& Get();
};

// The world's star level through the slot, else the wallet's Star amount.
int HudStarLevel();

}  // namespace driftholm
