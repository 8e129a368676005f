#pragma once
// What an upgrade will bring, shown in the world while the upgrade panel is open: markers where a
// unit will stand and models shown in the preview material.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/scene/SceneReaders.h"
#include "game/core/SingleInstance.h"

namespace driftholm {

// A marker of the next upgrade of unit `Id`; several may share an id.
class UpgradeTipItem : public engine::Component {
 public:
  int Id = 0;
  UpgradeTipItem() = default;
  UpgradeTipItem(const UpgradeTipItem&) = default;
};

DH_SCENE_FIELDS(UpgradeTipItem, Id)

class UpgradeTipsMgr : public SingleInstance<UpgradeTipsMgr> {
 public:
  std::vector<engine::Handle<UpgradeTipItem>> upgradeTipItems;
  // Preview objects to their hide callbacks, and the renderers they turned green with their
  // looks before.
  std::vector<std::pair<engine::Handle<engine::GameObject>, std::function<void(engine::GameObject*)>>> dicResetCallback;
  std::vector<std::pair<engine::Handle<engine::GameObject>, std::string>> dicSwitchGreenRecords;
  std::string greenMaterial = "GreenTemplete";

  void Start() override;
  // Collects the markers among the manager's children (inactive ones too).
  void Collect();

  static void ShowNextUpgradeTip(int Id, engine::Vec3 tipPostion, engine::Vec3 rotation);
  static void ShowGreenModel(engine::GameObject* obj, std::function<void(engine::GameObject*)> hideCallback);
  static void HideAll();
  void ResetNormalModel();
  void ShowTipAfterUpgard(int Id);

  // What the previews show now: the ids of the active markers.
  std::vector<int> ShownTips() const;
  bool IsGreen(const engine::GameObject* obj) const;
};

// The debug panel's one-key upgrade switch.
bool& OneKeyUpgradeSwitch();

void RegisterUpgradeTipsSceneReaders();

}  // namespace driftholm
