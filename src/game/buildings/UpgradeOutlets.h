#pragma once
// Everything the upgrade model asks of its neighbours (building registry, panels, missions, star
// level, directors, repair points, analytics, sound) goes through these few functions, so each
// neighbour is bound in one place. Missions hear through core's progress entry point. Those whose own subsystem has not landed answer as stand-ins
// ("stand-in: <Type>.<Operation>" at debug level).
#include <functional>
#include <string>

#include "game/core/Currency.h"
#include "game/core/ResourcesType.h"
#include "game/core/ConditionType.h"

namespace driftholm {
class GameManager;
}

namespace driftholm::upgrade_outlets {

// The scene's game manager when there is one; never creates one (a teardown has none).
GameManager* ExistingGameManager();

// Mission conditions the upgrade flows report.
namespace mission {
inline constexpr ConditionType UpgradeUnit = static_cast<ConditionType>(2);
inline constexpr ConditionType UpgradeBuilding = static_cast<ConditionType>(3);
inline constexpr ConditionType UnlockUnit = static_cast<ConditionType>(4);
inline constexpr ConditionType AnyUpgradeUnit = static_cast<ConditionType>(13);
inline constexpr ConditionType BuildingAnyUnit = static_cast<ConditionType>(14);
}  // namespace mission
void UpdateMission(ConditionType type, int value, int targetId);

// The world's star level (the saved Star amount until the star levels land).
int GetStarLevel();
int GetDiretorLevel(int directorId);
void DirectorUpdateAll();

// Building registry.
void BeginLoading();  // closes the registry's barrier for the start-up loader
void LoadingBuildingPrefabs(int buildingId, std::function<void()> done);
bool IsLoadBuildingPrefab(int buildingId);
void BuildUpGrade(int buildingId, int level);
void UnitUpGrade(int unitId, int level);
void InitBuildingMake(int buildingId);
void InitCompleted();
void UnitMakeUnlock(int unitId);
void UnlockUnit(int unitId);
void BuildMake(int buildingId);
void BuildMakeUnlock(int buildingId);

// Panels and feedback.
bool IsUpgradePanelShowing();
void HideUpgradeUIAnimation(int targetId, std::function<void()> step);
void ShowPopUI(const std::string& name, int id);
void PreLoadSpriteAtlas(const std::string& name);
void UpdateRedDot(int tag);
void ShowNoEnoughtToast(ResourcesType type);
void PlayUnlockSound();

// Other features.
void CheckSingleConditionStatus(const std::string& condition);
void UpdateRepairState();
void UnitLevelEvent(int unitId, int level);
void BuildLevelEvent(int buildingId, int level);

}  // namespace driftholm::upgrade_outlets
