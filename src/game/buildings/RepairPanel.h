#pragma once
// The repair panel "RepairPanel": the costs and rewards of a repair point's current event. The
// repair button pays once; the double button pays twice the rewards after a rewarded ad.
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/GameSceneDataRows.h"
#include "game/core/ResData.h"
#include "game/ui/PanelBase.h"

namespace driftholm {

class RestorePoint;

// One reward of the panel: an icon and its amount.
class ResItemUI : public engine::Component {
 public:
  engine::Handle<engine::GameObject> icons;
  engine::Handle<engine::TextGraphic> tipText;
  engine::Handle<engine::GameObject> imageObj;
  ResourcesType shownType = ResourcesType::None;

  void OnCloned(const engine::CloneMap& map) override;
  // `size` zero: the item's own size.
  void ShowResItem(ResourcesType type, const std::string& tipStr, engine::Vec2 size);
};

class RepairPanel : public PanelBase {
 public:
  engine::Handle<engine::GameObject> panelObj, mask;
  engine::Handle<ResItemUI> itemPrefab;
  engine::Handle<engine::GameObject> needItemPrefab;
  engine::Handle<engine::Button> hideBtn, repairBtn, doubleBtn;
  engine::Handle<engine::TextGraphic> tipsLvText;
  std::vector<engine::Handle<ResItemUI>> resItemUIList;
  std::vector<engine::Handle<engine::TextGraphic>> tMP_Texts;
  std::vector<engine::Handle<engine::Image>> tMP_Images;
  engine::Handle<RestorePoint> restorePoint;
  std::vector<ResourcesUsed> repairUsed;
  std::vector<ResourcesReward> repairRewards;
  int repairId = 1;

  void Start() override;
  void OnCloned(const engine::CloneMap& map) override;
  // [the RestorePoint*]
  void ShowPanel(const PanelArgs& paramArray) override;
  void HidePanel() override;
  std::string GetName() override { return "RepairPanel"; }

  void Repair();
  void Double();
  void Reward(int multiple);
  void Close();

 private:
  void Wire();
  // The first cost the wallet cannot pay, or -1.
  int FirstUnpayable() const;
  void Refuse(int costIndex);
  std::vector<engine::Handle<engine::GameObject>> costRows_;
  bool wired_ = false;
};

engine::GameObject* BuildRepairPanel(engine::Transform* parent);

}  // namespace driftholm
