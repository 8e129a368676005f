#pragma once
// The panel framework (PanelBase, UIManager, UIWindown), the HUD and the interface's own panels,
// and the thin panels the world start-up needs before their own subsystems land.
#include <string>

#include "game/core/CallBack.h"
#include "game/core/StandIn.h"
#include "game/ui/MainUI.h"
#include "game/ui/PanelBase.h"
#include "game/ui/ResPanel.h"
#include "game/ui/ResourcesTips.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIWindown.h"

namespace driftholm {

class SurvivorPanel : public PanelBase {
 public:
  using PanelBase::ShowPanel;
  void Init() override { StandInCall("SurvivorPanel.Init"); }
};

// Builders of the interface's assets: "MainPanel", "ResPanel", "ResourcesTips", "ResTips",
// "QuitPanel", "SettingsUI" and "SurvivorPanel" (a builder already registered under one of these
// names is kept).
void RegisterUiPanelPrefabs();

}  // namespace driftholm
