#pragma once
// The municipal panel: the world's points, the track of municipal missions on the reward bar, the
// reward in reach with its claims, and the mayor speaking random lines with a typewriter.
#include <map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/progression/rewards/MunicipalManager.h"
#include "game/progression/rewards/RewardProgressBar.h"
#include "game/ui/FlyItem.h"
#include "game/ui/PanelBase.h"
#include "game/ui/TrendsText.h"

namespace driftholm {

class MunicipalPanel : public PanelBase {
 public:
  static constexpr const char* kName = "MunicipalPanel";
  static constexpr float kTypingSpeed = 30;

  engine::Handle<nalo::ui::reward_progress::RewardProgressBase> rewardProgress;
  engine::Handle<engine::GameObject> mask, panel;
  engine::Handle<engine::Button> btnClose;
  engine::Handle<TrendsText> tallText;
  engine::Handle<engine::Text> txtTallName, txtValue;
  engine::Handle<engine::GameObject> rewardInfoObj, rewardEndInfoObj;
  engine::Handle<RewardItem> rewardItem;
  // Texts of the panel's own labels.
  engine::Handle<engine::Text> txtTitle, txtPoints, txtGoal, txtEnd;

  // The mission whose reward is shown (its id; 0 for none).
  int curGetReward = 0;
  std::vector<int> lstMissions;
  bool isNextTall = false;
  // The line being typed now (its id), for tests and the next draw.
  int curTallId = 0;

  void Init() override;
  void OnEnable() override;
  void ShowPanel() override;
  void HidePanel() override;
  std::string GetName() override { return kName; }

  void RefreshPanel();
  void UpdateRewardMission();
  bool IsCanGetReward(int id);
  bool IsHasReward(int id);

  // A line of the talk list other than the one with `notId` (any line when it is the only one).
  static const Tall* PickLine(const std::vector<Tall>& talls, int notId);

  static void RegisterPrefab();

 private:
  friend engine::Routine TalkSequence(engine::Handle<MunicipalPanel> self);
  friend engine::Routine RefreshNextFrame(engine::Handle<MunicipalPanel> self);
  void SetTexts();
  void Type(const Tall& line);
  MunicipalMission* Find(int id);
  void StartTalk();
  // The panel is shown before its object turns active; the talk starts then.
  bool talkPending_ = false;
};

}  // namespace driftholm
