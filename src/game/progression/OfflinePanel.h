#pragma once
// The welcome-back popup: the time away, counted up to the offline cap, turned into wood, food and
// meals within the star level's maxima. The player collects once (twice with the no-ads product),
// twice after an ad or three times for diamonds; closing it in any way collects once. It also
// offers the shop's income manager while the player has none.
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/Currency.h"
#include "game/ui/PanelBase.h"

namespace driftholm {

class UIAnimation;

class OfflinePanel : public PanelBase {
 public:
  static constexpr const char* kName = "OfflinePanel";
  static constexpr const char* kAdPlacement = "Offline_Double";
  // The shop's page of special managers, opened by the hire button.
  static constexpr int kSpecialManagerType = 9;

  engine::Handle<engine::GameObject> panel, mask, bottom, offlineDirectorArea;
  engine::Handle<engine::Text> txtWelcome, txtTimeTips, txtLimitedTo, txtAwayTips, txtDes, txtLimitTime, txtNowTime,
      txtAddWood, txtAddFood, txtAddEat, txtTripleCost, txtIncomeTip, txtOfflineManagerTitle, txtOfflineManagerDes;
  engine::Handle<engine::Button> btnDouble, btnTriple, btnClose, btnHire;
  std::vector<engine::Handle<UIAnimation>> uIAnimation;

  Currency woodReward{0};
  Currency foodReward{0};
  int eatCount = 0;
  int offlineSeconds = 0;
  // The seconds counted: the time away held to the cap.
  int countedSeconds = 0;
  int capSeconds = 0;
  float basePanelSize = 0, baseBottomSize = 0, directorAreaSize = 0;

  void Init() override;
  void ShowPanel(const PanelArgs& paramArray) override;
  void HidePanel() override;

  void GetOneReward();
  void GetRewardDouble();
  void GetRewardTribe();
  void GetReward(int multiple);
  void ControlAnimation(bool enable);
  void ReloadLanguage();
  // The offline cap in whole seconds: the base cap, the weekly package's hours and the wallet's
  // OfflineTime seconds.
  static int OfflineCap();

  void OnCloned(const engine::CloneMap& map) override;

  // Registers the panel's asset builder (once).
  static void RegisterPrefab();

 private:
  void ShowDirectorArea(bool show);
};

}  // namespace driftholm
