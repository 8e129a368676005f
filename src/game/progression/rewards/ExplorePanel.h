#pragma once
// The exploration panel "ExplorePanel": one page per voyage state. Waiting: pick the crew (the
// food they need is checked, not taken), then split the cargo space between wood and fish and
// sail. Exploring: the time left with the wave and the ship, diamond, ad and free speed-ups, and
// the event's ad offer. Ended: the cargo, the event reward and the chests, doubled once by an ad.
// Repair: the time left with its speed-ups.
#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/Currency.h"
#include "game/core/ResourcesType.h"
#include "game/ui/Icons.h"
#include "game/ui/PanelBase.h"

namespace driftholm {

class ExplorePanel;
class Character;

// One survivor card of the crew list.
class ExploreSruvivorItem : public engine::Component {
 public:
  int SId = 0;
  bool IsSelect = false;
  bool IsSleep = false;
  bool IsCooking = false;
  int Order = 0;
  ExplorePanel* explorePanel = nullptr;
  engine::Handle<engine::Text> TestText, NameText;
  engine::Handle<engine::GameObject> RestBg, Tick;
  engine::Handle<engine::Button> button;

  void OnCloned(const engine::CloneMap& map) override {
    TestText = map.Remap(TestText);
    NameText = map.Remap(NameText);
    RestBg = map.Remap(RestBg);
    Tick = map.Remap(Tick);
    button = map.Remap(button);
  }
  void Init(int sid);
  void UpdateSurvivorState();
  void ResetState();
  void OnClick();
};

// One reward line of the end page.
class ExploreRewardItem : public engine::Component {
 public:
  engine::Handle<Icons> icons;
  engine::Handle<engine::GameObject> EventTips;
  engine::Handle<engine::Text> NumberText;
  void OnCloned(const engine::CloneMap& map) override {
    icons = map.Remap(icons);
    EventTips = map.Remap(EventTips);
    NumberText = map.Remap(NumberText);
  }
  void Init(ResourcesType type, const Currency& amount, bool isEvent);
};

class ExplorePanel : public PanelBase {
 public:
  static constexpr const char* kName = "ExplorePanel";

  engine::Handle<engine::GameObject> Parent, WaitExplorePanel, ExploreSelectSurvivor, ExploreSelectWarehouse, ExploringPanel,
      EndPanel, MaintenancePanel, EventAdsPanel, EventGetPanel, Wave, Ship, SruvivorItemPref, RewardItem;
  engine::Handle<engine::Button> Bg, NextBtn, SpeedUpDiamondBtn, SpeedUpAdsBtn, FreeSpeedUpAdsBtn, EventClaimBtn, ClaimBtn,
      DoubleBtn, EventRewardBtn, EventGetCloseBtn, EventGetOKBtn, MaintenanceSpeedUpAdsBtn, MaintenanceSpeedUpDiamondBtn,
      ExtraItem;
  engine::Handle<engine::Text> SelectText, NeedFinshText, NeedFinshNumberText, SelectWarehouseText, WoodText, FishText,
      ExpectedText, WoodNameText, FishNameText, NextBtnText, ExploringTitleText, TimeText, SpeedUpDiamondText,
      SpeedUpDiamondDesText, SpeedUpAdsTimeText, SpeedUpAdsCountText, SpeedUpAdsNextUpdateText, FreeSpeedUpAdsCountText,
      EventDesText, EventRewardText, EventGetTitle, EventGetDes, EventGetReward, WaitGetRewardTitleText, BaseRewardTitleText,
      AdditionalRewardTitleText, ExtraText, MaintenanceTitle, MaintenanceTimeText, MaintenanceDiamondText;
  std::vector<engine::Handle<engine::Text>> TitleText;
  engine::Handle<engine::Slider> WarehouseSlider, ExplorTimeSlider, MaintenanceTimeSlider;
  engine::Handle<Icons> EventRewardIcons, EventGetIcons;
  engine::Handle<ExploreRewardItem> ExReward;

  bool IsUpdateAdCountTime = false;
  bool IsExploreingPanel = false;
  int SelectSruvivorNumber = 0;
  int SruviorNeedFish = 0;
  std::vector<int> SelectSruvivorList;
  std::vector<engine::Handle<ExploreSruvivorItem>> SurvivorItemList;
  std::vector<engine::Handle<ExploreRewardItem>> rewardItems;
  bool IsSelectSruvivorFinsh = false;
  float updatetime = 0;
  // The food the chosen crew needs: checked at the first press, spent only when the boat sails.
  Currency NeedFish{0};

  void Init() override;
  void ShowPanel() override;
  void HidePanel() override;
  std::string GetName() override { return kName; }
  void Update() override;

  void ChangeStateUpdatePanel();
  void ShowCounterPanel(int state);
  void UpdateWaitExplorePanel();
  void UpdateExploringPanel();
  void UpdateEndPanel();
  void UpdateAllSurvivorState();
  void UpdateExplorTime();
  void UpdateRepairTime();
  void UpdateAdsSpeedCount();
  void JudgeOpenEvent();
  bool SelectSruvivor(int sid);
  void RemoveSelect(int sid);
  void ChangeNextButton();
  void UpdateSelectText();
  void NextSelectWarehouse();
  void UpdateWoodAndFish();
  void InitCreateSruvivorItem();
  void SortSurvivorItemList();
  void ShowEventRewardPanel();
  void HideEventRewardPanel();
  void GuidanceChooseFrist();
  void NextClick();
  void DiamondSpeedUp();
  void DiamondRepair();
  void ReloadLanguage();

  // The wave's x for a voyage fraction, and whether the ship faces home.
  static float WaveX(float fraction);
  static bool ShipHome(float fraction) { return fraction > 0.5f; }

  static void RegisterPrefab();

 private:
  static void GuideStepIfBound(const std::string& step);
  bool open_ = false;
};

}  // namespace driftholm
