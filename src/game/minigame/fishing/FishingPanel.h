#pragma once
// The screen of the ice-fishing game, "FishingPanel": the start view with the skill bar, the tries
// and the FishingExp balance, the upgrade rows with their costs, ad offers and tips, the start
// button and the two offers (extra tries, bonus experience); the cast view with depth, catch and
// shield depth; the results of a cast with their claim or ad double; and the level-up display
// that fills the skill bar before the start view comes back.
#include <map>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/Currency.h"
#include "game/minigame/fishing/FishingResult.h"
#include "game/minigame/fishing/FishingTypes.h"
#include "game/ui/PanelBase.h"

namespace driftholm::MInigame_Fishing {

class FishingGameManager;

class FishingPanel : public PanelBase {
 public:
  static constexpr const char* kName = "FishingPanel";
  // The ad placements of the panel.
  static constexpr const char* kDoublePlacement = "FishingGame_GameEnd";
  static constexpr const char* kFishCountPlacement = "FishingGame_FishCount";
  static constexpr const char* kExpPlacement = "FishingGame_ExpRewardAd";
  static const char* UpgradePlacement(FishingUpgradeType type);

  // ---- controls
  engine::Handle<engine::Button> startButton, closeButton, handBookButton, addCountButton, expAdPanelButton,
      secondExpAdPanelButton;
  engine::Handle<engine::Button> depthUpgradeButton, fishCountUpgradeButton, protectUpgradeButton, expBonusUpgradeButton,
      upSpeedSlowUpgradeButton, fishRareRatioUpgradeButton;
  engine::Handle<engine::GameObject> expAdPanel;
  engine::Handle<engine::Button> expAdbutton, expNoAdbutton, expNoThanks, expCountBg;
  engine::Handle<engine::GameObject> fishCountAdPanel;
  engine::Handle<engine::Button> fishCountAdButton, fishCountNoButton, fishCountDiamondButton, fishCountNoDiamondButton,
      fishCountBg;
  engine::Handle<engine::GameObject> tipsPanel;
  engine::Handle<engine::Button> tipsCloseButton, tipsBgCloseButton;
  std::string depthTipsSprite, fishCountTipsSprite, protectDepthTipsSprite;
  engine::Handle<engine::Button> claimButton, doubleButton, skillLevel;

  // ---- texts and groups
  engine::Handle<engine::Text> iceFishingCountText, iceFishingExpText, depthText, fishCountText, protectText;
  engine::Handle<engine::GameObject> panel, gameStart, gamingParent, gameEndParent, UpgradeParent, levelParent, fishItem;
  engine::Handle<engine::GameObject> upgradeFxWave, upgradeFxFrame, curUpgradeFxWave, curUpgradeFxFrame;

  // ---- state
  bool show = false;
  bool dailyFistShow = false;
  std::map<FishingUpgradeType, bool> canAdupgrade;
  std::map<FishingUpgradeType, bool> upgradeAd;
  std::map<FishingUpgradeType, engine::RoutineId> UpgradeUI;
  int diamondRewardFishingCount = 0, adRewardFishingCount = 0, adRewardExpCount = 0;
  Currency expReward;
  // The result on show, until it is paid.
  Currency fishCurrency, expCurrency, skillLevelExpCurrency;
  int gearCount = 0;
  bool resultShown = false;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnCloned(const engine::CloneMap& map) override;

  void ShowPanel() override;
  void HidePanel() override;
  std::string GetName() override { return kName; }

  // ---- start view and rows
  void ReloadLanguage();
  void GameStartUI();
  void UpdateRedDot();
  bool CanUpgrade(FishingUpgradeType type) const;
  void UpdataAllUpgradeUI(bool upgrade);
  void UpdataUpgradeUI(FishingUpgradeType type, engine::Button* button, bool upgrade);
  void UpgradeButton(FishingUpgradeType type);
  void SuccessUpgrade(FishingUpgradeType type);
  void UpdataIceFishLevel();
  void UpdateIceFishCount();
  void ShowTip(FishingUpgradeType type);
  void HideTip();
  void StartButtonClick();
  engine::Button* GetUpgradeButton(FishingUpgradeType type) const;
  // Which child of a row's "Cost" shows ("Value", "Ad", "MaxText", "NeedText"), or empty.
  std::string CostShown(FishingUpgradeType type) const;

  // ---- cast texts and results
  void SetDepthText(int value, int max);
  void SetFishCountText(int count, int max);
  void SetProjectDepth(int value);
  // The results of a cast (saved, with the species caught for the first time).
  void GameEnd(const FishingResult& result);
  void SetFishItem(engine::GameObject* cell, int id, int count, bool isNew);
  void Claim();
  void Double();
  void Reward(int multiple);
  void GameEndAddExp();
  // The needs of the levels the bar passes, then of the level reached (as the routine builds it).
  const std::vector<int>& needList() const { return needList_; }

  // ---- offers
  void LoadDailyCounters();
  void ShowFishCountAd();
  void HideFishCountAd();
  void DiamondRewardFishCount();
  void AdRewardFishCount();
  void ShowExpAd();
  void HideExpAd();
  void RewardExp();
  void SecondTime();
  void RefreshExpButtons();

  // Registers the panel's asset builder (once).
  static void RegisterPrefab();

 private:
  FishingGameManager* Manager() const;
  void Wire();
  void FindViews();
  void Flash(engine::Text* text);
  void LayOutGrid(bool top);
  engine::Routine SuccessUpgradeFx(FishingUpgradeType type);
  // The level-up display's bar: the levels passed, filled one after another.
  static engine::Routine LevelUpBar(engine::Handle<FishingPanel> self, int gained);
  bool started_ = false;
  engine::EventToken secondToken_ = 0;
  engine::RoutineId successUpgradeCoroutine_ = 0;
  engine::RoutineId levelRoutine_ = 0;
  std::vector<int> needList_;
};

}  // namespace driftholm::MInigame_Fishing
