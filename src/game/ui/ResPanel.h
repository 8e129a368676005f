#pragma once
// The resource bar "ResPanel": a pop-up strip of resource rows that feature panels open above
// themselves while the HUD's groups are out of sight. Each row shows one amount and may offer a
// jump button to where that resource is got.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/ResourcesType.h"
#include "game/ui/PanelBase.h"

namespace driftholm {

struct ResPanelData {
  ResourcesType type = ResourcesType::None;
  engine::Handle<engine::GameObject> Obj;
  engine::Handle<engine::TextGraphic> text;
  engine::Handle<engine::Button> jumpBtn;
};

class ResPanel : public PanelBase {
 public:
  static inline const std::string UIEffectHead = "ResPanel_";

  engine::Handle<engine::GameObject> Parent;
  std::vector<ResPanelData> Rlist;
  std::map<ResourcesType, ResPanelData> RDic;
  std::optional<std::string> curPanel, lastPanel;

  void Awake() override { Index(); }
  // The rows by type, once: a panel's first showing may come before it is first awake.
  void Index();
  void OnCloned(const engine::CloneMap& map) override;
  void ShowPanel() override { ShowPanel(PanelArgs{}); }
  // [0] the list of resource types to show, [1] the panel the bar serves, [2] the panel whose
  // layout comes back when the bar hides.
  void ShowPanel(const PanelArgs& paramArray) override;
  void HidePanel() override;
  std::string GetName() override { return "ResPanel"; }

  void UpdateUI(ResourcesType type);
  void ShowBtnInfo(const std::string& panelName);
  void RefreshBtnShowStatus(const std::vector<ResourcesType>* types);
  static void ResDrumpToShop(int productType);

  // Rows shown now, in row order (tests).
  std::vector<ResourcesType> ShownRows() const;
  bool JumpShown(ResourcesType type) const;

 private:
  void SetAllJumps(bool shown);
  bool indexed_ = false;
};

// The builder of the asset "ResPanel".
engine::GameObject* BuildResPanel(engine::Transform* parent);

}  // namespace driftholm
