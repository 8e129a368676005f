#pragma once
// The exploration voyage of the discovery boat: a crew sails for a fixed time, an event on the way
// offers an extra reward for an ad, and on return the cargo, the event reward and currency chests
// wait to be claimed; the boat is then repaired before the next voyage. The manager owns the
// voyage's states, timers, rewards and saved keys; the boat stages it and the exploration panel
// shows it.
#include <functional>
#include <string>
#include <vector>

#include "engine/JsonRecord.h"
#include "game/core/Currency.h"
#include "game/core/ResData.h"
#include "game/core/SingleInstance.h"

namespace driftholm {

class Discovery;
class ExplorePanel;

struct ExploreBaseData {
  float WarehouseWoodRatio = 1;
  float WarehouseFishRatio = 1;
  int FishRequirements = 0;
  std::vector<float> EventTimeList;
  float AdSpeedUpTime = 0;
  int AdSpeedUpNumber = 0;
  int DiamondSpeedUpTime = 60;
  float RepairTime = 0;
};

struct ExploreEventRewardData {
  std::string type;
  std::string value;
  int weight = 0;
};

struct ExploreEventData {
  int startlevel = 0;
  std::vector<ExploreEventRewardData> reward;
};

struct ExploreTurnBackRewardData {
  int startlevel = 0;
  int ResourceChestNumber = 0;
  float WarehouseWood = 0;
  float WarehouseFish = 0;
};

struct ExploreData {
  static constexpr const char* kPath = "GameData/Explore_data";
  ExploreBaseData baseData;
  std::vector<ExploreEventData> eventDatas;
  std::vector<ExploreTurnBackRewardData> rewardDatas;
};

DH_JSON_RECORD_DECLARE(ExploreBaseData)
DH_JSON_RECORD_DECLARE(ExploreEventRewardData)
DH_JSON_RECORD_DECLARE(ExploreEventData)
DH_JSON_RECORD_DECLARE(ExploreTurnBackRewardData)
DH_JSON_RECORD_DECLARE(ExploreData)

enum class ExploreStateType { None = 0, WaitExplore = 1, Exploring = 2, WaitGetReward = 3, UnderRepair = 4 };

// The voyage record "Explor_DataSave" read back.
struct ExploreRecord {
  bool eventWon = false;
  float eventTime = 0;
  ResData eventReward;
  Currency wood, food;
  int chests = 0;
  bool doubled = false;
  std::vector<int> crew;
};

class ExploreMgr : public SingleInstance<ExploreMgr> {
 public:
  const std::string Explor_TimeSave = "Explor_TimeSave";
  const std::string Explor_MaxTimeSave = "Explor_MaxTimeSave";
  const std::string Explor_StateSave = "Explor_StateSave";
  const std::string Explor_DataSave = "Explor_DataSave";
  const std::string Explor_AdsSave = "Explor_AdsSave";
  const std::string Explore_RepairTime = "Explore_RepairTime";
  const std::string Explore_TodayCount = "Explore_TodayCount";
  // The voyage's running times reach the save at most this often (and at every change of state,
  // at pause and at quit); time away catches up the rest.
  static constexpr float kTimeSaveEvery = 5;

  ExploreData exploreData;
  ExploreStateType ExploreState = ExploreStateType::None;
  int SurvivorNumber = 0;
  int WarehouseNumber = 0;
  float MaxExplorTime = 0;
  float NowMaxExploreTime = 0;
  float NowExplorTime = 0;
  float EventTime = 0;
  int TodaySpeedUpNumber = 0;
  std::vector<int> NowSelectSurvivorIdList;
  ExploreEventData NowStarLevelEventData;
  ExploreTurnBackRewardData NowStarLevelRewardData;
  bool EventIsGetReward = false;
  Currency BaseWoodCurrency{0}, BaseFishCurrency{0};
  ResData EventReward;
  int ResourceChestNumber = 0;
  float UpdateTime = 0;
  bool PanelActive = false;
  bool EventOpen = false;
  bool IsDouble = false;
  ExplorePanel* explorePanel = nullptr;
  bool IsInit = false;
  float NowRepairTime = 0;
  std::string eventRewardTag = "None";
  // Voyages completed in this run (the headless summary).
  int completedThisRun = 0;

  // What the tutorial tells of its exploration guide; unset: no guide runs and it is finished.
  inline static std::function<bool()> isExploreGuide, isExploreGuideing;

  void Awake() override;
  void Init() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // One second of the voyage or of the repair (the frame update counts them).
  void OneSecond() { StepSecond(); }
  void UnlockMgr();
  // False when nothing started (already at sea, no crew, no boat).
  bool GoToExplore(const std::vector<int>& crew);
  void GetWarehouseSubstance(int crewCount, int woodSpace, int fishSpace, Currency& wood, Currency& food);
  float GetExploreTime(float& fraction) const;
  float GetRepairTime(float& fraction) const;
  float GetTimePecent() const;
  void GetAllRewrdCurrency(std::vector<ResData>& base, ResData* eventReward, int& chests) const;
  bool HasEventReward() const { return EventIsGetReward && EventReward.eType != ResourcesType::None; }
  void GetReward(int multiple);

  void SpeedUpExplore();
  void AdsSpeedUpExplore();
  void FreeSpeedUpExplore();
  void SpeedUpRepair();
  void AdsSpeedUpRepair();
  void AdsExploreEvent();
  void AdsDoubleResourceChest();
  // The diamonds the remaining voyage (or repair) costs now.
  int SpeedUpDiamondPrice() const;
  int RepairDiamondPrice() const;

  void OfflineAddTime(float seconds);
  void DailyUpdateSpeedUpNumber();

  void ChangeSlider();
  void SaveState();
  void SaveData();
  void ClearData();
  void ReloadLanguage();

  bool GuideDone() const { return !isExploreGuide || isExploreGuide(); }
  bool GuideRunning() const { return isExploreGuideing && isExploreGuideing() && !GuideDone(); }

  // The record's text and its reading; false for a damaged record. The crew keeps only ids of
  // `known` when it is set.
  std::string RecordText() const;
  static bool ParseRecord(const std::string& text, ExploreRecord& out);
  // The row of a table whose start level lies strictly below `level`, the last such; row 0 if none.
  template <class Row>
  static const Row* RowForLevel(const std::vector<Row>& rows, int level) {
    if (rows.empty()) return nullptr;
    const Row* chosen = &rows.front();
    for (const Row& r : rows) {
      if (r.startlevel < level) chosen = &r;
    }
    return chosen;
  }
  // The seconds at which the event may open on a voyage of `duration`.
  std::vector<float> EventCandidates(float duration) const;
  // Chooses the event's time and reward for the current voyage.
  void ChooseEvent();

  static void ResetStatics();

 private:
  void StepSecond();
  void JudgeExplore();
  void JudgeRepair();
  void OpenEventIfDue();
  void SaveTimes();
  void RestoreBoat();
  void RefreshBadge();
  void RefreshHud();
  void ChooseRows();
  Discovery* Boat() const;
  int WorldId() const;
  float sinceTimeSave_ = 0;
  int savedVoyage_ = 0, savedRepair_ = 0;
  bool restoring_ = false;
  bool restored_ = false;
};

}  // namespace driftholm
