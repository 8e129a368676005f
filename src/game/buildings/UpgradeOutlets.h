#pragma once
// Everything the building framework asks of its neighbours (building registry, panels, missions,
// star level, directors, characters, effects, the tutorial, repair points, analytics, sound) goes
// through these few functions, so each neighbour is bound in one place. The subsystems above the
// buildings (characters and directors, the tutorial) answer through slots they bind when the game
// is put together; unbound, a call does nothing and answers its default.
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "game/core/Currency.h"
#include "game/core/ResourcesType.h"
#include "game/core/ConditionType.h"

namespace driftholm {
class GameManager;
namespace engine {
class GameObject;
}
class Character;
}

namespace driftholm::upgrade_outlets {

// The scene's game manager when there is one; never creates one (a teardown has none).
GameManager* ExistingGameManager();

// What the subsystems above answer.
struct Slots {
  // Directors (characters).
  std::function<int(int directorId)> directorLevel;
  std::function<std::string(int directorId)> directorName;
  std::function<std::vector<std::string>(int directorId)> directorEffects;
  std::function<void()> directorUpdateAll;
  std::function<void(engine::GameObject* directorPos)> resetDirectorPos;
  // Characters in buildings.
  std::function<void(Character* character, int buildingId)> characterEntered;
  std::function<void(Character* character)> characterDirectWork;
  // Effects (characters).
  std::function<void(engine::Vec3 position, engine::Vec3 scale)> smoke;
  std::function<void(engine::Vec3 position)> levelUpBurst;
  // The novice guide's current step (tutorial).
  std::function<int()> guideIndex;
  // The star level (progression).
  std::function<int()> starLevel;
  // A survivor finished a meal in the kitchen: the municipal track's points (progression).
  std::function<void(int points)> municipalAddValue;
};
Slots& Bind();

// Mission conditions the upgrade flows report.
namespace mission {
inline constexpr ConditionType UpgradeUnit = static_cast<ConditionType>(2);
inline constexpr ConditionType UpgradeBuilding = static_cast<ConditionType>(3);
inline constexpr ConditionType UnlockUnit = static_cast<ConditionType>(4);
inline constexpr ConditionType AnyUpgradeUnit = static_cast<ConditionType>(13);
inline constexpr ConditionType BuildingAnyUnit = static_cast<ConditionType>(14);
}  // namespace mission
void UpdateMission(ConditionType type, int value, int targetId);

// The star level (unbound: the saved one).
int GetStarLevel();

// Directors.
int GetDiretorLevel(int directorId);
std::string GetDirectorName(int directorId);
std::vector<std::string> GetDiretorEffects(int directorId);
void DirectorUpdateAll();
// The director path points under a level model's "DirectorPos" child.
void ResetDirectorPos(engine::GameObject* directorPos);

// Characters entering and working in a building.
void CharacterEntered(Character* character, int buildingId);
void CharacterDirectWork(Character* character);
// The novice guide's current step.
int GuideIndex();

// Effects.
void GetSmoke(engine::Vec3 position, engine::Vec3 scale);
void GetLevelUpExp(engine::Vec3 position);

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
// The upgrade panel's hide animation: it moves the camera to the target and runs `step` there.
// The panel installs it while it lives; without it `step` runs at once.
using HideAnimation = std::function<void(int targetId, std::function<void()> step)>;
void SetHideUpgradeUIAnimation(HideAnimation animation);
void HideUpgradeUIAnimation(int targetId, std::function<void()> step);
void ShowPopUI(const std::string& name, const std::vector<int>& params);
void HidePopUI(const std::string& name);
void PreLoadSpriteAtlas(const std::string& name);
void UpdateRedDot(int tag);
void ShowNoEnoughtToast(ResourcesType type);
void ShowToast(const std::string& text, float seconds);
void PlayUnlockSound();
// A text of the current language.
std::string Text(const std::string& key);

// Other features.
void CheckSingleConditionStatus(const std::string& condition);
void UpdateRepairState();
// The food income per minute of the world (the repair points' UpgradeValue condition).
float GetFoodIncome();
// The novice guide is finished (unbound tutorial: it is).
bool GuideFinished();
// The pointing hand of the tutorial, when it has one.
engine::GameObject* SceneHandTemplate();
// The green upgrade effect manager of the upgrade panel: shows a unit's markers, and re-registers
// the unit effect tags under a new model. Bound by the panels.
struct GreenFxSlots {
  std::function<void(int unitId)> showFx;
  std::function<void(engine::GameObject* target)> resetCollider;
};
GreenFxSlots& GreenFx();
void ShowGreenFx(int unitId);
void ResetGreenFxTags(engine::GameObject* target);
void UnitLevelEvent(int unitId, int level);
void BuildLevelEvent(int buildingId, int level);

}  // namespace driftholm::upgrade_outlets
