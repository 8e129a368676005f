#pragma once
// Stand-ins for the building popups until the upgrade and construction panels land: each opens by
// name through the panel manager and keeps what it was shown with.
#include <string>
#include <vector>

#include "game/ui/UiServices.h"

namespace driftholm {

class BuildPopupStandIn : public PanelBase {
 public:
  void ShowPanel() override { ShowPanel({}); }
  virtual void ShowPanel(const std::vector<int>& paramArray);
  void HidePanel() override;
  bool isShow = false;
  int showCount = 0;
  std::vector<int> shownWith;
};

class UpgradePanel : public BuildPopupStandIn {};
class BuildingMakePanel : public BuildPopupStandIn {
 public:
  // Closes the construction panel when it is open (a finished timer has nothing left to show).
  static void HideIfShown();
};
class BuildingUnlockPanel : public BuildPopupStandIn {};

// Makes the panels known to the panel manager under their names (once).
void RegisterBuildPanels();
// Opens a building popup by name with its parameters, as the panel framework's pop-up call does.
void ShowBuildPopup(const std::string& name, std::vector<int> paramArray);

}  // namespace driftholm
