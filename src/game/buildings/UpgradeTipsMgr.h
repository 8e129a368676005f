#pragma once
// What an upgrade will bring and what it just did, shown in the world while the upgrade panel is
// open: markers where a unit will stand and models shown in the preview material (the tips), and
// a short burst at a unit after each upgrade (the green effects), throttled while the upgrade
// button is held.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/scene/SceneReaders.h"
#include "game/core/CallBack.h"
#include "game/core/SingleInstance.h"
#include "game/buildings/UnitFxTag.h"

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

class UpgradeGreenFxMgr : public SingleInstance<UpgradeGreenFxMgr> {
 public:
  // The effect anchors of the units, by unit id (the tags' `UnitId`).
  std::map<int, engine::Handle<UnitFxTag>> FxTagDic;
  // The burst the pool "UpgradeGreenFx" hands out; one of its own when the scene sets none.
  engine::Handle<engine::GameObject> UpgradeFxObj;
  float timeCD = 0.1f;
  float curTime = 0.1f;
  // The bursts placed, by unit id, in order (what the world shows and tests read).
  std::vector<int> bursts;
  // Every request, placed or throttled.
  int requests = 0;
  // Raised with the unit id on every request, before the throttle.
  inline static CallBack<int> fxRequested;

  void Start() override;
  void Update() override;
  static void ShowFx(int unitid);
  void SetFxCreateTransform(int unitid, engine::Transform* t);
  // A building model was replaced: the tags under `root` take over from the old ones.
  void ResetCollider(engine::Transform* root);

 private:
  // The pool and the tags made before the registry opened; once, before the first burst.
  void MakePool();
  bool poolMade_ = false;
};

// The debug panel's one-key upgrade switch.
bool& OneKeyUpgradeSwitch();

void RegisterUpgradeTipsSceneReaders();

}  // namespace driftholm
