#pragma once
// Construction timers: unlocking a building, upgrading it and unlocking a unit take time. One
// timer per target id (building or unit id) runs at a time in the current world; the timers
// advance on the one-second tick and by the offline seconds, and their elapsed time, ads used and
// making flag are saved per world and id so they resume after a restart.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "game/core/CallBack.h"
#include "game/ui/MakeTimer.h"

namespace driftholm {

// What a timer is built from (filled by the building and unit models).
struct BuildingMakeData {
  int id = 0;
  std::string nameLanguageId;
  bool isNameNum = false;
  int makeTime = 0;
  int adSkipTime = 0;
  int maxAdNumber = 0;
  int maxTimeDiamond = 0;
};

class BuildingMakeTime : public MakeTimer {
 public:
  static inline const std::string MakingSaveTag = "build_making_save";

  // The running timers of the world, by target id and in creation order.
  static inline std::map<int, std::shared_ptr<BuildingMakeTime>> dicAllMakeTime;
  static inline std::vector<std::shared_ptr<BuildingMakeTime>> lstAllMakeTime;
  // Raised with the target id after every update of any timer.
  static inline CallBack<int> MakingTimeCallback;

  static void Init();
  static void Clear();
  static std::shared_ptr<BuildingMakeTime> CreateMakeTimer(const BuildingMakeData& makeData,
                                                           std::function<void()> endAction);
  static void RemoveMakeTimer(int tagId);
  static std::shared_ptr<BuildingMakeTime> GetMakeTime(int id);
  static bool IsMaking(int tagId);
  static void SetMakingStatus(int tagId, bool isMaking);
  static std::string SaveTag(int id);
  static void OnUpdate(float time);
  static void OnUpdateOffline(float time);

  // Saved keys of one target in the current world.
  static std::string MakeTimeKey(int id);
  static std::string UseAdsKey(int id);

  float makeProgress = 0;
  std::string showTime;
  int maxTimeDiamond = 0;
  int skipTimeForAD = 0;
  int makeMaxTime = 0;
  int makeNowTime = 0;
  std::function<void()> CompletedAction;
  bool isComplete = false;
  std::string skipAdNormalTip;
  std::string skipAdFinialTip;
  std::string titleName;
  int adMaxNumber = 0;
  int nowAdNumber = 0;
  float makeTimer = 0;
  BuildingMakeData makeData;
  // The language manager's reload action of this timer, while it is registered.
  engine::EventToken languageToken = 0;

  int id() const { return makeData.id; }

  void Update(float delay);
  void FinishBtnClick() override;
  // The diamond price of finishing now; -1 when no price is configured (the button is hidden).
  int GetDiamondNumber() const override;
  bool CanFinishWithDiamonds() const { return maxTimeDiamond > 0; }
  void FinishFreeBtnOnClick() override;
  void AdBtnOnClick() override;
  std::string GetAdCountText() const override;
  bool IsHadAdNumber() const override { return nowAdNumber > 0; }
  const std::string& GetTitleText() const override { return titleName; }
  const std::string& GetSkipAdText() const override;
  const std::string& ShowTimeText() const override { return showTime; }
  float Progress() const override { return makeProgress; }
  bool IsComplete() const override { return isComplete; }
  void ReloadLanguage();

 private:
  void JudgeNowTime();
  void OnAdReward();

  inline static engine::EventToken tickToken_ = 0;
  inline static engine::EventToken offlineToken_ = 0;
};

// Remaining seconds as "HH:MM:SS".
std::string MakeTimeText(int seconds);

}  // namespace driftholm
