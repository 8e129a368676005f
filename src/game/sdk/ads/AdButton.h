#pragma once
// A button that leads to a rewarded ad shows beforehand how the ad gate will pay: free with the
// no-ads product, a ticket while the wallet holds one, else a video. Exactly one of its three
// looks shows; it refreshes itself every half second until told to stay free.
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "game/core/CallBack.h"

namespace driftholm {

class AdButton : public engine::Component {
 public:
  engine::Handle<engine::GameObject> adStatus, ticketStatus, freeStatus;
  CallBack<> onClick;
  engine::Handle<engine::Button> m_cBtn;
  bool needToUpdate = true;
  float updatetime = 0;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnCloned(const engine::CloneMap& map) override;

  void UpdateBtnStatus();
  void SetAllStatusTips(const std::string& tips);
  void ShowBtnFreeStatus();
  void SetBtnUpdateStatus(bool value) { needToUpdate = value; }

 private:
  void BtnOnClick();
};

}  // namespace driftholm
