#pragma once
// The small pop-up shown while the next survivor is still on the way: how long the countdown
// runs, the diamonds that finish it now, and the rewarded ads that cut it, a few times a day.
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/actors/SurvivorGameManager.h"
#include "game/ui/PanelBase.h"

namespace driftholm {

class SurvivorTips : public PanelBase, public ArrivalTips {
 public:
  engine::Handle<engine::TextGraphic> cutTimeDes, countTxt, countResTxt, cutTimeCount, cutTimeCount1;
  engine::Handle<engine::Button> adsBtn, resBtn, offBtn;

  void Awake() override;
  void Init() override;
  void ShowPanel() override;
  void ShowPanel(const PanelArgs& /*paramArray*/) override { ShowPanel(); }
  void HidePanel() override;
  std::string GetName() override { return "SurvivorTips"; }
  void ReloadLanguage();
  void UpdateSurvivorTime() override;
  void UpdateAdsSpeedCount() override;
  // The diamonds that finish a countdown with `left` seconds to go.
  static int DiamondPrice(float left, int secondsPerDiamond);
  void PayToFinish();

 private:
  void Build();
  bool built_ = false;
};

}  // namespace driftholm
