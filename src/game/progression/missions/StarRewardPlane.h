#pragma once
// The star reward window: after a level-up it lists the rewards of the levels gained and the
// features they open, and pays them once, or twice after a rewarded ad; a level gained while it is
// open joins its list. Its buttons grow in one after another over a field of scattered stars.
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/ResData.h"
#include "game/ui/Icons.h"
#include "game/ui/PanelBase.h"

namespace driftholm {

// A row of the window for a feature a level opens.
class StarRewardItem : public engine::Component {
 public:
  engine::Handle<Icons> icons, FunctionIcon;
  engine::Handle<engine::Text> Number, Name;

  void OnCloned(const engine::CloneMap& map) override;
  void Init(const std::string& name);
};

class StarRewardPlane : public PanelBase {
 public:
  static constexpr const char* kName = "StarRewardPlane";

  engine::Handle<engine::GameObject> Parent;
  engine::Handle<engine::GameObject> RewardContent;
  engine::Handle<engine::Text> LevelText, RewardsText, UnlockText;
  engine::Handle<engine::Button> RewardBtn, DoubleRewardBtn;
  engine::Handle<engine::GameObject> adReward, freeReward;
  engine::Handle<engine::GameObject> item, Fitem, FItemParent;
  engine::Handle<engine::GameObject> starHollow, starSolid;

  // Items in use and put away, of the reward rows and of the feature rows.
  std::vector<engine::Handle<engine::GameObject>> ItemLivingPool, ItemDeadPool, FItemLivingPool, FItemDeadPool;
  // The background stars scattered once per window.
  int scatteredStars = 0;

  // The rewards shown, and the feature names (none are passed yet).
  std::vector<ResData> resData;
  std::vector<std::string> fData;

  void Init() override;
  void OnEnable() override;
  void ShowPanel(const PanelArgs& paramArray) override;
  void HidePanel() override;
  std::string GetName() override { return kName; }

  // Pays and records the claim.
  void GetReward(int multiple);
  void ClaimOnce();
  void ClaimDoubled();

  static void RegisterPrefab();

 private:
  friend engine::Routine ShowSequence(engine::Handle<StarRewardPlane> self);
  void SetTexts();
  void ShowRows();
  void ScatterStars();
  engine::GameObject* Take(engine::GameObject* templ, std::vector<engine::Handle<engine::GameObject>>& living,
                           std::vector<engine::Handle<engine::GameObject>>& dead);
  static void PutAway(std::vector<engine::Handle<engine::GameObject>>& living, std::vector<engine::Handle<engine::GameObject>>& dead);
  void StartShow();
  bool starsDone_ = false;
  // The window is shown before its object turns active; the sequence starts then.
  bool showPending_ = false;
};

}  // namespace driftholm
