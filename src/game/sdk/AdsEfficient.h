#pragma once
// The panel of the two efficiency boosts ("AdsEfficient"): faster cooking for the boost's effect
// time, or everyone asleep in the bedroom woken at once. A watched ad through the one ad gate
// starts the effect; each watch makes the following cooldowns longer. The effect time counts down
// on the HUD once a second and survives a restart.
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/sdk/ads/AdsData.h"
#include "game/ui/PanelBase.h"

namespace driftholm {

class AdsEfficient : public PanelBase {
 public:
  static constexpr const char* kName = "AdsEfficient";
  static constexpr const char* kCookPlacement = "ADS_CookSpeed";
  static constexpr const char* kSleepPlacement = "ADS_SleepSpeed";

  engine::Handle<engine::Button> Btn_StartAds, Btn_close, XreturnBtn;
  engine::Handle<engine::GameObject> Ads_UI, keepoutMask;
  engine::Handle<engine::Text> UI_AdsTitle, UI_AdsExplain;
  // The icons by tag: a panel shows those of its boost only.
  std::vector<std::pair<ADSTag, engine::Handle<engine::GameObject>>> adsIcon;

  int DataId = 0;
  ADSTag Ads_tag = ADSTag::None;

  void InitStatus(int dataID);
  void AdsUpdate(int dataID);
  void ShowPanel(const PanelArgs& paramArray) override;
  void HidePanel() override;
  std::string GetName() override { return kName; }

  // Starts the boost: refused while nobody sleeps for the sleep boost, else through the ad gate.
  void StartAds(int dataId, ADSTag tag);
  // What the watched ad pays.
  void Reward(int dataId, ADSTag tag);

  // The speed-up in per cent the text shows for a factor on the cooking times (single precision:
  // 0.8 shows 24).
  static int CookPercent(float cookSpeedAdd);
  // The boosts' effects on the kitchen and the bedroom.
  static void ApplyEffect(ADSTag tag);
  static void RemoveEffect(ADSTag tag);
  // Whether a start may go on: the sleep boost needs a sleeper (else the player is told).
  static bool CanStart(ADSTag tag);
  // The bonus name on the cooks' attributes.
  static std::string CookBonusName() { return "Ads_Ads_SpeedCook"; }
  static void RegisterPrefab();

 private:
  void ShowEffectTime(int dataId, float seconds);
};

}  // namespace driftholm
