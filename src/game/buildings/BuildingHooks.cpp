/*
 * Connects the building framework to start-up, to the saved-key checks and to the outlets other
 * subsystems call. Start-up runs the steps by phase, and the clock phase depends on the init flag
 * of BuildManager. The outlets are lambdas that look up their manager when called, so they hold
 * nothing from a world that has ended. Those that only ask for upgrade data go through Upgrades
 * and answer with an empty or zero value when it finds no model.
 */
#include "game/buildings/BuildingHooks.h"

#include <any>

#include "engine/AssetsPrefabs.h"
#include "game/buildings/BuildUnit.h"
#include "game/buildings/BuildingSavedKeys.h"
#include "game/buildings/BuildingServices.h"
#include "game/buildings/RepairPanel.h"
#include "engine/Runtime.h"
#include "game/buildings/BuildingServices.h"
#include "game/core/CoreLinks.h"
#include "game/core/GameOutlets.h"
#include "engine/Log.h"
#include "game/core/StartupPhases.h"
#include "game/ui/UIManager.h"

namespace driftholm {
namespace {

// The world's upgrade model when a world runs; never made just to be asked.
UpgradeManager* Upgrades() {
  // Without a runtime there is no world to search, so this test comes first; callers must handle
  // null.
  auto* rt = engine::Runtime::TryCurrent();
  if (!rt) return nullptr;
  if (!UpgradeManager::IsNull()) return UpgradeManager::Instance();
  return rt->FindObjectOfType<UpgradeManager>();
}

}  // namespace

void RegisterBuildingHooks() {
  Startup::On(StartupPhase::LoadUpgradeData, "buildings", [](GameManager&) { UpgradeManager::Instance()->LoadData(); });
  Startup::On(StartupPhase::InitConstructionTimers, "buildings", [](GameManager&) { BuildingMakeTime::Init(); });
  Startup::On(StartupPhase::InitBuildings, "buildings", [](GameManager&) { BuildManager::Instance()->Init(); });
  Startup::On(StartupPhase::InitUpgrades, "buildings", [](GameManager&) { UpgradeManager::Instance()->Init(); });
  Startup::On(StartupPhase::InitComplete, "buildings", [](GameManager&) { RepairCtrl::Instance()->IninValue(); });
  Startup::WaitFor(StartupPhase::StartClock, "buildings", [](GameManager&) { return BuildManager::Instance()->init; });

  // The test keeps a second registration from replacing or doubling the prefab.
  if (!engine::PrefabRegistry::Exists("RepairPanel")) engine::PrefabRegistry::Register("RepairPanel", BuildRepairPanel);

  RegisterBuildingSavedKeys();
  // A downloaded level may not pass the top level of the loaded upgrade data.
  SetSavedLevelBounds([](int id) {
    // Zero means that no bound is known, and the level check then applies just its general cap.
    // Units are looked up before buildings.
    UpgradeManager* upgrades = Upgrades();
    if (!upgrades) return 0;
    if (const UnitModel* u = upgrades->FindUnitData(id)) return u->maxLevel;
    if (const BuildingModel* b = upgrades->FindBuildingData(id)) return b->maxLevel;
    return 0;
  });

  auto& out = GameOutlets::Get();
  // The timers sit in static containers that outlive a world, so they have to be dropped when it
  // closes.
  out.worldClosing = [] { BuildingMakeTime::Clear(); };
  // A tap on a building reaches the registry through the tag on the object hit or above it; a tap
  // on a repair point's marker opens its repair panel.
  out.tapBuilding = [](engine::GameObject& hit) {
    if (auto* tag = hit.GetComponentInParent<BuildingTag>()) BuildManager::Instance()->SceneClickBuilding(*tag);
  };
  out.tapRepairPoint = [](engine::GameObject& hit) {
    if (auto* point = hit.GetComponentInParent<RestorePoint>()) {
      // The panel must take the argument out as the same pointer type, since std::any does not
      // convert to a base or related type.
      UIManager::Instance()->ShowUI("RepairPanel", PanelArgs{std::any(point)});
    }
  };

  // Framing buildings for the camera.
  out.frameTag = [](int tagId, CameraPosType type, engine::Vec3& point, float& size) {
    return ShotManager::Instance()->GetNowLevelPos(tagId, type, point, size);
  };
  out.tagFollows = [](int tagId) { return ShotManager::Instance()->IsFollow(tagId); };
  out.tagFollowTarget = [](int tagId) -> engine::Transform* {
    engine::GameObject* follow = ShotManager::Instance()->GetCameraFollow(tagId);
    return follow ? follow->transform() : nullptr;
  };
  out.upgradePanelShowOrHide = [](bool isShow) { BuildManager::Instance()->UpradePanelShowOrHide(isShow); };
  auto& links = Links();
  links.currentUnits = [](int buildingId) {
    std::vector<std::pair<int, bool>> units;
    UpgradeManager* um = Upgrades();
    BuildingModel* b = um ? um->GetBuildingData(buildingId) : nullptr;
    if (!b) return units;
    for (int id : b->lstCurrentUnits) {
      auto it = b->dicUnits.find(id);
      // A listed id without a unit model is still reported, as locked, so the result keeps the
      // length and order of the building's list.
      units.emplace_back(id, it != b->dicUnits.end() && it->second && it->second->isUnlock());
    }
    return units;
  };
  links.unitValue = [](int unitId) {
    UpgradeManager* um = Upgrades();
    return um ? um->GetUnitValue(unitId) : 0.0f;
  };
  links.checkRepairButtonTip = [] {
    // A tip refresh alone is no reason to create the repair controller.
    if (!RepairCtrl::IsNull()) RepairCtrl::Instance()->CheckRepairButtonTip();
  };
}

}  // namespace driftholm
