#pragma once
// Stand-ins for the panel framework and the HUD until the UI framework lands: panels are made by
// name a frame after they are asked for, as an asset load would.
#include <functional>
#include <map>
#include <string>

#include "game/core/CallBack.h"
#include "game/core/SingleInstance.h"
#include "game/core/StandIn.h"

namespace driftholm {

class PanelBase : public engine::Component {
 public:
  virtual void Init() {}
  virtual void ShowPanel() {}
  virtual void HidePanel() {}
  virtual std::string GetName() { return gameObject()->name(); }
};

class TasksPanel : public engine::Component {
 public:
  void InitTaskPanel() { StandInCall("TasksPanel.InitTaskPanel"); }
};

// The HUD: keeps the last text it was told to show per resource.
class MainUI : public PanelBase {
 public:
  void Init() override;
  void UpdateUI(const std::string& resourceName);
  TasksPanel* tasksPanel = nullptr;
  std::map<std::string, std::string> texts;
  int refreshes = 0;
};

class UIManager : public SingleInstance<UIManager> {
 public:
  using Factory = std::function<PanelBase*(engine::GameObject*)>;
  static void RegisterPanel(const std::string& name, Factory factory);
  void CreatePanel(const std::string& name, CallBack<PanelBase*> callback);
  void ShowButtomUI(PanelBase* panel, CallBack<> show, CallBack<> hide);
  PanelBase* GetPanel(const std::string& name);

 private:
  std::map<std::string, engine::Handle<PanelBase>> panels_;
};

class UIWindown {
 public:
  static void HideCurUI() { StandInCall("UIWindown.HideCurUI"); }
};

}  // namespace driftholm
