#pragma once
// The login panel: the current week's seven day cells, today's claim plain or doubled (a ticket,
// else a rewarded ad), and the countdown to the next day on the gray button.
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/progression/rewards/DailyLoginManager.h"
#include "game/ui/PanelBase.h"

namespace driftholm {

// One day cell: a copy of its row, with its button and description text.
class DailyLoginItemUI : public DailyRewardState {
 public:
  engine::Handle<engine::Button> receiveButton;
  engine::Handle<engine::Text> goodsDes;
};

class DailyLogin : public PanelBase {
 public:
  static constexpr const char* kName = "DailyLogin";
  static constexpr const char* kChannel = "daily_login";
  static constexpr const char* kPlacement = "Daily_Reward_";
  static constexpr const char* rewardBgClaimed = "login_cell_claimed";
  static constexpr const char* rewardBgCanClaim = "login_cell_claim";
  static constexpr const char* rewardBgCanClaim7 = "login_cell_day7";
  static constexpr const char* rewardBgPlain = "login_cell";

  engine::Handle<engine::GameObject> panel;
  engine::Handle<engine::Button> closeButton, claimButton, doubleButton, grayButton;
  std::vector<DailyLoginItemUI> dailyLoginStatuses;
  bool isShowPanel = true;
  bool isShowing = false;
  bool init = false;
  int cycle = 7;

  static bool ShouldShow() { return DailyLoginManager::TodayShouldShow(); }

  void Awake() override;
  void ShowPanel() override;
  void HidePanel() override;
  std::string GetName() override { return kName; }

  void ReceiveReward(bool doubleReward);
  void ClickDouble();
  void ButtonStatus(bool claim);
  void ReloadLanguage();
  void HidePanelUIAnimation();
  void ResetDailyLoginPanel();
  // What a cell's amount text shows.
  static std::string AmountText(const DailyRewardState& row);

  static void RegisterPrefab();

 private:
  friend engine::Routine CloseSequence(engine::Handle<DailyLogin> self, float delay);
  void InitDaily();
  void InitDailyLogin();
  void RefreshGray();
  void DrawCell(DailyLoginItemUI& cell);
  bool closing_ = false;
  bool wired_ = false;
};

}  // namespace driftholm
