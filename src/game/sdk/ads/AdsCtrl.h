#pragma once
// The HUD's boost controller: it creates the three boost panels, wires the boost buttons, and once
// a second (after the novice guide) runs the boosts' steps and decides which buttons are on
// display: two places for the cooking and sleeping boosts, one for the scene boosts, no boost
// beside one it collides with, and the hint on the double boost's button.
#include <map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/buildings/kitchen/KitchenWorkSeat.h"
#include "game/sdk/ads/AdsData.h"

namespace driftholm {

class AdsEffectTime;
class AdsTagbutton;
class BedroomSeam;
class BuildSceneBase;
class MainUI;

class AdsCtrl : public engine::Component {
 public:
  inline static AdsCtrl* Instance = nullptr;
  // The double boost runs (the game core's income multiplier) and the cook boost runs (the stoves).
  inline static bool IsADSDouble = false;
  inline static bool& IsADSSpeedCook = CookSpeedAd::IsADSSpeedCook;

  std::vector<engine::Handle<AdsTagbutton>> adsEfficients;
  std::vector<engine::Handle<AdsTagbutton>> adsSceneInteractions;
  engine::Handle<AdsTagbutton> adsDoubleIncome;
  engine::Handle<engine::Button> MoneyAdsButton, DiamondAdsButton, CoinAdsButton, FoodAdsButton, DoubleAdsBtn,
      CookSpeedAdsBtn, SleepSpeedAdsBtn;
  std::vector<engine::Handle<AdsTagbutton>> adsTagbuttons;
  std::map<int, engine::Handle<AdsTagbutton>> adsTagbuttonsDic;
  std::vector<engine::Handle<AdsEffectTime>> adsEffectsTime;
  std::map<int, engine::Handle<AdsEffectTime>> adsEffectsTimeDic;
  int MaxShowAdNumber = 2;
  int MaxShowAdNumber_SceneRes = 1;
  std::vector<int> ShowItemList, WaitShowItemList;
  std::vector<int> ShowItemList_SceneRes, WaitShowItemList_SceneRes;
  bool X2BtnProgressComplete = true;
  bool initPanelSuccess_AdsSceneResourcePanel = false;
  bool initPanelSuccess_AdsDouble = false;
  bool initPanelSuccess_AdsEfficient = false;
  engine::Handle<engine::Image> ads_double_fillmount;
  engine::Handle<engine::Text> ads_double_time;
  engine::Handle<engine::GameObject> adsParent;
  engine::Vec3 startAdsPosition{};
  engine::Handle<engine::Transform> doubleAdsTips;
  float doubleAdsTipsTimer = 0;
  float doubleAdsTipsDelay = 20;
  float doubleAdsTipsDuration = 10;

  void Awake() override;
  void OnDestroy() override;

  // Finds the boost buttons on the HUD and starts the controller.
  void InIt(MainUI& hud);
  void Time();
  bool JudgeIsCollision(int dataId);
  void UnlockAdsItemByAdsTag(int tag, ADSTag aDSTag);
  void X2ButtonShow();
  // The bedroom, as the sleep boost asks of it; null while the world has none.
  BedroomSeam* GetBedroom();
  AdsTagbutton* Button(int dataId) const;
  AdsEffectTime* EffectTime(int dataId) const;

  static void BTNPerform(engine::Transform* btn, float scale);
  static void ADSUIaniTrue(engine::Transform* panel, engine::Button* adGainBtn, engine::Button* noGainBtn);
  static void ADSUIaniFalse(engine::Transform* panel);
  void WipeUp();
  void SlideDown();
  void ResetAdsNumber();
  static void ResetStatics();

 private:
  engine::Handle<BuildSceneBase> bedroom_;
  BedroomSeam* bedroomSeam_ = nullptr;  // the same building, good while the handle holds
};

}  // namespace driftholm
