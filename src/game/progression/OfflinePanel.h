#pragma once
// The welcome-back popup: the time away, counted up to the offline cap, turned into wood and food
// and collected once (twice with the no-ads product). Closing it in any way collects once. A thin
// form of the offline income panel: its ad and diamond collections and the income-manager offer
// come with the rest of its feature.
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/Currency.h"
#include "game/ui/PanelBase.h"

namespace driftholm {

class OfflinePanel : public PanelBase {
 public:
  static constexpr const char* kName = "OfflinePanel";

  engine::Handle<engine::Text> txtWelcome, txtTimeTips, txtLimitTime, txtNowTime, txtAddWood, txtAddFood, txtClaim;
  engine::Handle<engine::Button> btnClose;

  Currency woodReward{0};
  Currency foodReward{0};
  int eatCount = 0;
  int offlineSeconds = 0;
  // The seconds counted: the time away held to the cap.
  int countedSeconds = 0;
  int capSeconds = 0;

  void Init() override;
  void ShowPanel(const PanelArgs& paramArray) override;
  void HidePanel() override;

  void GetOneReward();
  void GetReward(int multiple);
  // The offline cap in whole seconds: the base cap plus the wallet's OfflineTime seconds.
  static int OfflineCap();

  // Registers the panel's asset builder (once).
  static void RegisterPrefab();
};

}  // namespace driftholm
