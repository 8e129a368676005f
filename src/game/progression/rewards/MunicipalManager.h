#pragma once
// The municipal track: the world's municipal points (a meal finished in the kitchen, the meals
// eaten while away) against a list of cumulative targets, each claimable once, plainly or doubled
// after a rewarded ad. The world's mayor and the lines the municipal panel plays come with it.
#include <string>
#include <vector>

#include "engine/JsonRecord.h"
#include "game/core/CallBack.h"
#include "game/core/ResData.h"
#include "game/core/SingleInstance.h"

namespace driftholm {

struct Tall {
  int id = 0;
  std::string desc;
  std::string value;  // the language key of the line
  bool isAutoStip = false;
  float duration = 0;
};
DH_JSON_RECORD_DECLARE(Tall)

struct MayorData {
  int id = 0;
  std::string nameid;
  std::vector<Tall> talls;
  void Init() {}
};
DH_JSON_RECORD_DECLARE(MayorData)

struct MunicipalMission {
  int id = 0;
  int conditionValue = 0;
  ResData rewards;
  bool isCanGetReward = false;
  bool isFinish = false;
};
DH_JSON_RECORD_DECLARE(MunicipalMission)

struct MunicipalConfig {
  MayorData mayors;
  std::vector<MunicipalMission> municipalMissions;
  void Init() {}
};
DH_JSON_RECORD_DECLARE(MunicipalConfig)

class MunicipalManager : public SingleInstance<MunicipalManager> {
 public:
  static inline const std::string municipalNumSave = "municipal_num_save";
  static inline const std::string municipalGetReward = "municipal_reward";
  static constexpr const char* kChannel = "MunicipalRewards";
  static constexpr const char* kDoublePlacement = "Municipal_Ads_Double";
  static constexpr const char* kConfigPath = "GameData/SceneData/municipal_data_";

  CallBack<> UpdateMunicipalStatus;
  MunicipalConfig config;
  int totalNum = 0;
  bool dataInit = false;
  int curSaveRewardIndex = 0;

  void Init() override;
  void AddValue(int value);
  void UpdateRewardStatus();
  bool IsHasGotReward(int id) const;
  // The first claimable, unclaimed mission; null when none.
  MunicipalMission* GetRewardsMission();
  // The mission the panel shows; null when every mission is claimed.
  MunicipalMission* GetShowMission();
  void GetReward(MunicipalMission& mission, int mut);
  void GetRewardOnce();
  void GetDoubleReward();

  std::vector<MunicipalMission>& GetMissions() { return config.municipalMissions; }
  int GetCurTotalNum() const { return totalNum; }
  bool IsFirstMission(int id) const;
  const MayorData& GetMayorData() const { return config.mayors; }
  // The missions claimed so far (the headless summary).
  int ClaimedCount() const;

  void ShowAddEffect(int value);

  static std::string NumKey(int world);
  static std::string RewardKey(int id, int world);

 private:
  int world_ = 1;
};

}  // namespace driftholm
