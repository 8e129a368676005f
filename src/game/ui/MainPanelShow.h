#pragma once
// Which HUD slide groups stay in while a given panel is open: one row per panel name, each a list
// of group names with in (true) or out (false). A group the row does not name keeps its state.
#include <map>
#include <string>
#include <vector>

#include "engine/GameObject.h"

namespace driftholm {

struct MainPanelShowBoolData {
  std::string PanelName;  // a slide group
  bool IsShow = false;
};

struct MainPanelShowData {
  std::string PanelName;  // a panel, as the panel manager names it
  std::vector<MainPanelShowBoolData> BoolDatas;
  std::map<std::string, bool> BoolDic;

  void Index() {
    BoolDic.clear();
    for (const auto& pair : BoolDatas) BoolDic[pair.PanelName] = pair.IsShow;
  }
};

class MainPanelShow : public engine::Component {
 public:
  std::vector<MainPanelShowData> mainPanelShowDatas;
  std::map<std::string, MainPanelShowData*> mainPanelShowDataDic;

  // A later row or pair of the same name replaces an earlier one.
  void Index() {
    mainPanelShowDataDic.clear();
    for (auto& row : mainPanelShowDatas) {
      row.Index();
      mainPanelShowDataDic[row.PanelName] = &row;
    }
  }
  const MainPanelShowData* Row(const std::string& panelName) const {
    auto it = mainPanelShowDataDic.find(panelName);
    return it == mainPanelShowDataDic.end() ? nullptr : it->second;
  }
  void OnCloned(const engine::CloneMap&) override { mainPanelShowDataDic.clear(); }
};

}  // namespace driftholm
