#pragma once
// The world's rewarded-ad boosts: each configured entry with its run-time state (locked, cooling
// down, waiting for a place on the HUD, on display with a draining ring, effective), the saving
// of its timers, and the steps the boost panels share: a second of display, a second of cooldown
// and the close of a panel.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "game/core/GameSceneDataRows.h"
#include "game/core/SingleInstance.h"

namespace driftholm {

class AdsTagbutton;

// The kinds of ad boost; a name is part of saved keys and serves as a resource channel.
enum class ADSTag {
  None = 0,
  Ads_SpeedCook = 1,
  Ads_Double = 2,
  Ads_SpeedSleep = 3,
  Ads_SceneMoney = 4,
  Ads_SceneCoin = 5,
  Ads_SceneDiamond = 6,
  Ads_SceneFood = 7,
};
const char* ToName(ADSTag tag);
std::optional<ADSTag> ParseADSTag(std::string_view name);
bool IsSceneTag(ADSTag tag);

// One boost: its configuration and its state since the world loaded.
struct AdsEntry {
  ADSMessage cfg;
  ADSTag aDSTag = ADSTag::None;
  bool isUnlock = false;
  bool OnUse = false;
  bool onlyClosePanel = false;
  bool isOnShortCd = false;
  bool unlockSwitch = false;  // switched off
  bool IsEnable = true;
  float ads_timer = 0;
  float restime = 0;
  bool isStartProgress = false;
  float progressTimer = 0;
  bool IsBtnShow = false;
  bool IsEffective = false;
  float effecttimer = 0;
  std::string AdsNumberString;
  // The saved keys of the two timers, and what they last held.
  std::string enableKey, recordKey;
  float savedTimer = -1, savedEffect = -1;

  // The watch count under AdsNumberString (0 without a key).
  int WatchCount() const;
};

class AdsData : public SingleInstance<AdsData> {
 public:
  static constexpr const char* RecordData = "recordData";
  static constexpr const char* EnableData = "enableData";

  std::map<int, AdsEntry> adsMessageDic;

  // Takes the world's entries, saves their timers each second, and starts the floating bags.
  void InitData();
  AdsEntry* Entry(int dataId);
  // The key of a boost's saved value: world id + "reward_" + tag name + ending.
  static std::string Key(ADSTag tag, const char* ending);

  void UpdatePlayerPrefs(int DataId);
  void BtnShow(int dataID);
  // One second of a shown button's display; true when the display has just ended.
  bool ProgressFillAmount(int DataId);
  bool ProgressFillAmount_SceneRes(int DataId);
  void ProgressFillAmountAni(int dataId, AdsTagbutton* button, float cur, float target, float duration);

  // One second of cooldown; true when the cooldown has just been reached (the next one is set).
  bool CooldownStep(AdsEntry& entry);
  // A boost panel closed; true when that ended the display.
  bool CloseStep(AdsEntry& entry, bool hideButton);

 private:
  // One second of display shared by both kinds; true when it has just ended.
  bool DisplaySecond(int DataId);
};

}  // namespace driftholm
