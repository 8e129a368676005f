#pragma once
// The double-income boost's panel ("AdsDouble"): each watched ad adds effect time up to the
// limit, and while it runs the game's income multiplier doubles. Every watched ad lights a pip;
// a full row offers a diamond bonus, after which a wait runs before the row counts again.
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/sdk/ads/AdsData.h"
#include "game/ui/PanelBase.h"

namespace driftholm {

class AdsDouble : public PanelBase {
 public:
  static constexpr const char* kName = "AdsDouble";
  static constexpr const char* kPlacement = "Ads_Double";
  static constexpr const char* kGuideKey = "StartDoubleRewardGuide ";

  engine::Handle<engine::Button> Btn_StartAds, Btn_close, UI_GetDiamnodsBtn;
  engine::Handle<engine::GameObject> Ads_UI, keepoutMask, DiamonsParent, UI_DiamnodsAdsNumberObj, UI_DiamnodsUnlockTimeObj;
  engine::Handle<engine::Text> MaxTime, Diamons, UI_Time, UI_UnlockTime;
  engine::Handle<engine::Image> UI_TimeProgress;

  int DataId = 0;
  ADSTag Ads_tag = ADSTag::None;
  engine::Handle<engine::GameObject> adsButtonObj, adsUsingStatus, adsNotUsingStatus;
  std::vector<engine::Handle<engine::Image>> UnitAdsNumber;
  int Cumulative = -1;
  float DoubleDUnlockTime = 0;
  int DiamnodsNumber = 0;
  float GetDiamonsUnlockTime = 0;
  float unlocktimer = 0;
  bool hasGetDiamond = false;
  bool isEnableOnClick = true;
  bool FirstFree = false;
  bool IsShowBtn = false;
  bool rememberedLook = false;
  std::string adTimerSaveTag;

  void InitStatus(int dataID);
  void Init() override;
  void ShowPanel(const PanelArgs& paramArray) override;
  void HidePanel() override;
  std::string GetName() override { return kName; }
  void ShowBtn(int dataId);
  void AdsUpdate(int dataID);
  void GetDiamnodsBtnClick();
  void StartAds();
  void Play();

  // The saved keys, world id first.
  static std::string CountKey();
  static std::string GetDiamonsKey();
  static std::string UnlockTimeKey();
  static std::string UnlockKey();
  static void RegisterPrefab();

 private:
  void HudDisplay(float t, float fill);
  void LightPips(int upTo);
  void ReadinessCheck();
  void RefreshIncome();
  AdsEntry* Entry();
};

}  // namespace driftholm
