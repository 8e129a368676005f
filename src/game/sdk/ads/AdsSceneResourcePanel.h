#pragma once
// The offer of a floating bag ("AdsSceneResourcePanel"): one watched ad pays a lump sum of wood,
// coins, diamonds or food, fixed when the offer opens. Closing the offer, watched or not, takes
// its bag out of the sea.
#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/Currency.h"
#include "game/core/ResourcesType.h"
#include "game/sdk/ads/AdsData.h"
#include "game/ui/PanelBase.h"

namespace driftholm {

class AdsSceneResourcePanel : public PanelBase {
 public:
  static constexpr const char* kName = "AdsSceneResourcePanel";

  engine::Handle<engine::Button> Btn_StartAds, Btn_close, xBtn;
  engine::Handle<engine::GameObject> Ads_UI, keepoutMask;
  engine::Handle<engine::Text> UI_AdsTitle, UI_AdsExplain, UI_AdsReward;
  std::vector<std::pair<ADSTag, engine::Handle<engine::GameObject>>> adsIcon, rewardIcon;
  engine::Handle<engine::RectTransform> circleImg;
  float rotationSpeed = 50;

  ADSTag Ads_tag = ADSTag::None;
  int DataId = 0;
  int adsIndex = -1;
  Currency AdsMoneyResult, KCoin, KDiamonds, AdsFoodResult;
  // Set while an offer belongs to a bag that floats; an offer without one pays nothing.
  bool hasOffer = false;

  void Init() override;
  void ShowPanel(const PanelArgs& paramArray) override;
  void HidePanel() override;
  std::string GetName() override { return kName; }
  void Update() override;
  void LoadUI(ADSTag aDSTag);
  std::string AdsManageStr(ADSTag aDSTag);
  void AdsUpdate(int dataID);
  void StartAds();
  // What the watched ad pays: the amount shown, on the tag's channel.
  void Pay();

  // The resource of a scene tag (None for any other).
  static ResourcesType ResourceOf(ADSTag tag);
  static void RegisterPrefab();
};

}  // namespace driftholm
