#pragma once
// The side tips of the upgrade panel: one row per visible mission an upgrade advances, with its
// icon, text and bar, sliding in when a report touches it and out again shortly after. A finished
// mission's row shows its completion label once.
#include <deque>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/core/ConditionType.h"
#include "game/core/Currency.h"
#include "game/core/ResourcesType.h"
#include "game/progression/missions/Mission.h"
#include "game/ui/PanelBase.h"

namespace driftholm {

class TaskItemBase : public engine::Component {
 public:
  bool IsEnable = false;
  MissionState m_curState = MissionState::NotUnLock;
  int m_iTaskID = 0;
  bool isFirst = true;

  MissionState CurState() const { return m_curState; }
  virtual void Init() {}
  virtual void InitValue(int taskID, const std::string& taskDesc, const std::string& icon, int rewardValue,
                         const std::string& taskCondition, MissionState state, ResourcesType rewardType, const Currency& currency) {
    (void)taskID, (void)taskDesc, (void)icon, (void)rewardValue, (void)taskCondition, (void)state, (void)rewardType, (void)currency;
  }
  virtual void UpdateTask(const std::string& progressStr, float progress, MissionState missionState, bool isTaksGuide) {
    (void)progressStr, (void)progress, (void)isTaksGuide;
    m_curState = missionState;
  }
  virtual void GetRewardOnClick() {}
  virtual engine::Vec3 GetPosition() { return transform()->position(); }
};

class MissonItem : public TaskItemBase {
 public:
  static constexpr float kShownX = 0, kHiddenX = 600;

  engine::Handle<engine::RichText> taskDesc;
  engine::Handle<engine::Text> completeText, progressStr;
  engine::Handle<engine::Image> progress, missionIcon;
  bool m_bHasTaksGuide = false;
  std::string NowDes;
  Mission* curMission = nullptr;
  float timer = 0;
  float timerCd = 1.5f;
  bool isShow = false;

  void OnCloned(const engine::CloneMap& map) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void Init() override;
  void InitValue(int taskID, const std::string& taskDesc, const std::string& icon, int rewardValue, const std::string& taskCondition,
                 MissionState state, ResourcesType rewardType, const Currency& currency) override;
  void UpdateTask(const std::string& progressStr, float progress, MissionState missionState, bool isTaksGuide) override;
  void SetTexts();
  // The description of a mission text: "**" the target, "$$" the last figure of its target id.
  static std::string Describe(const std::string& text, const Mission& mission);
  // The moving part: the row's first child.
  engine::Transform* Mover() const;

 private:
  bool languageHooked_ = false;
};

struct MissionTipsAim {
  int missionid = 0;
  engine::Tween tween;
};

class MissionTipsPanel : public PanelBase {
 public:
  static constexpr const char* kName = "MissionTipsPanel";
  static constexpr int kRows = 3;

  engine::Handle<MissonItem> missonItem;
  std::vector<engine::Handle<MissonItem>> missionTipsList;
  std::vector<int> curListMisionId;
  bool init = false;
  engine::Handle<engine::GameObject> tipsGroup;
  bool isShow = false;
  float downTimer = 0, downCd = 1.5f;
  std::vector<MissionTipsAim> tipAim;
  std::deque<std::vector<int>> missionQueue;
  std::vector<int> currentMissionList;
  bool isUp = false;

  void Init() override;
  void ShowPanel() override;
  void HidePanel() override {}
  std::string GetName() override { return kName; }
  void Update() override;

  void UpdateMissionTips(const std::vector<int>& ids);
  void MonveHideBg(const std::vector<int>& ids);
  void RemoveGetRewardMission(int missionId);
  // The row showing `id`, in row order.
  std::vector<MissonItem*> RowsOf(int id) const;

  static void RegisterPrefab();
  // Makes the panel on the top layer and hands it the mission manager's reports.
  static void Attach();

 private:
  friend engine::Routine HideSequence(engine::Handle<MissionTipsPanel> self, std::vector<int> ids);
  void MonveBg(const std::vector<int>& ids);
  engine::Tween Slide(MissonItem* row, float x, float duration);
  bool AnyFinished(const std::vector<int>& ids) const;
};

}  // namespace driftholm
