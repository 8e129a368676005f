#pragma once
// The star reward window: after a level-up it lists the rewards of the levels gained and pays
// them once, or twice after a rewarded ad; a level gained while it is open joins its list. A thin
// form of the window: its background stars, its animations and its feature rows come with the
// star-level panel.
#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/ResData.h"
#include "game/ui/PanelBase.h"

namespace driftholm {

class StarRewardPlane : public PanelBase {
 public:
  static constexpr const char* kName = "StarRewardPlane";

  engine::Handle<engine::GameObject> Parent;
  engine::Handle<engine::GameObject> RewardContent;
  engine::Handle<engine::Text> LevelText, RewardsText, UnlockText;
  engine::Handle<engine::Button> RewardBtn, DoubleRewardBtn;
  engine::Handle<engine::GameObject> adReward, freeReward;

  // The rewards shown, and the feature names (none are passed yet).
  std::vector<ResData> resData;
  std::vector<std::string> fData;

  void Init() override;
  void ShowPanel(const PanelArgs& paramArray) override;
  void HidePanel() override;
  std::string GetName() override { return kName; }

  // Pays and records the claim.
  void GetReward(int multiple);
  void ClaimOnce();
  void ClaimDoubled();

  static void RegisterPrefab();

 private:
  void SetTexts();
  void ShowRows();
};

}  // namespace driftholm
