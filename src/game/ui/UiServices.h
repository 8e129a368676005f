#pragma once
// The panel framework (PanelBase, UIManager, UIWindown) and the thin panels the world start-up
// needs before their own subsystems land: the HUD and the resource tips.
#include <map>
#include <string>

#include "game/core/CallBack.h"
#include "game/core/StandIn.h"
#include "game/ui/PanelBase.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIWindown.h"

namespace driftholm {

class TasksPanel : public engine::Component {
 public:
  void InitTaskPanel() { StandInCall("TasksPanel.InitTaskPanel"); }
};

// The HUD: keeps the last text it was told to show per resource.
class MainUI : public PanelBase {
 public:
  void Init() override;
  void UpdateUI(const std::string& resourceName);
  // The HUD's groups around other panels.
  void AllPanelHide(const std::string& name) { StandInCall("MainUI.AllPanelHide " + name); }
  void ShowPanelAndUpdateUI(const std::string& name) { StandInCall("MainUI.ShowPanelAndUpdateUI " + name); }
  void AllPanelShow(bool show) { StandInCall(show ? "MainUI.AllPanelShow true" : "MainUI.AllPanelShow false"); }

  TasksPanel* tasksPanel = nullptr;
  std::map<std::string, std::string> texts;
  int refreshes = 0;
};

class ResourcesTips : public PanelBase {
 public:
  using PanelBase::ShowPanel;
  void Init() override { StandInCall("ResourcesTips.Init"); }
};

// Builders of the assets "MainPanel" and "ResourcesTips" (a builder already registered under one
// of these names is kept).
void RegisterUiPanelPrefabs();

}  // namespace driftholm
