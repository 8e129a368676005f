#pragma once
// A HUD button locked until a level, and the marker of one milestone on the municipal reward
// track: its target count, the reward's icon and value, and its reached and claimed marks.
#include <map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/Currency.h"
#include "game/core/ResourcesType.h"
#include "game/core/UIModelType.h"

namespace driftholm {

class BtnUnlockInfo : public engine::Component {
 public:
  int unlockLevel = 0;
  UIModelType uiModelType = UIModelType::None;
  bool isUnlock = false;
  bool NeedRefreshShow = true;
  inline static std::map<UIModelType, engine::Handle<BtnUnlockInfo>> dicBtnUnlockInfo;

  void Init(int level, UIModelType type);
  void RefreshBtnStatus(int level);
  static bool IsUnlock(UIModelType type);
  static BtnUnlockInfo* GetBtnUnlockInfo(UIModelType type);
};

struct RewardIcon {
  ResourcesType rewardType = ResourcesType::None;
  engine::Handle<engine::GameObject> iconObj;
};

class MunicipalRewardTip : public engine::Component {
 public:
  engine::Handle<engine::TextGraphic> rewardValueText, countText;
  engine::Handle<engine::GameObject> resourceTip, chestTip;
  engine::Handle<engine::Transform> completeStatus;  // child 0 the reached mark, child 1 the claimed one
  std::vector<RewardIcon> iconSprites;
  engine::Handle<engine::GameObject> uiFx;
  engine::Handle<engine::Transform> showIconTrans;
  int missionId = 0;
  int rewardValue = 0;
  Currency rewardValueCurrency;
  ResourcesType rewardType = ResourcesType::None;
  bool isCanGetReward = false;
  bool isHasGotReward = false;
  engine::Handle<engine::GameObject> curIconObj;
  ResourcesType curRewardType = ResourcesType::None;

  void OnCloned(const engine::CloneMap& map) override;
  void InitValue(int id, const Currency& targetCount, ResourcesType type, int value, const Currency& currency);
  void Show();
  void FinishNotGetReward();
  void FinishiGetReward();

 private:
  void Mark(int child, bool on);
  void Effect(bool on);
};

}  // namespace driftholm
