#pragma once
// What core asks of the subsystems above it once the world runs: one slot per outside call, bound
// by the subsystem that answers it when the game is put together (src/game/world). Core never
// includes those subsystems; an empty slot does nothing and answers its default, so core also
// runs on its own. The start-up's calls go through StartupPhases.h instead.
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "game/core/CameraPosType.h"
#include "game/core/ConditionType.h"
#include "game/core/Currency.h"
#include "game/core/ResourcesType.h"

namespace driftholm {

class MainUI;
class Warehouse;
namespace engine {
class GameObject;
class Transform;
}  // namespace engine

struct GameOutlets {
  // The HUD shows the wallet's new amount of a resource (ui).
  std::function<void(MainUI& hud, const std::string& resourceName)> showAmount;
  // The back key closes the top popup or the current panel (ui).
  std::function<void()> backKey;
  // A resource's name in the player's language (ui).
  std::function<std::string(ResourcesType type)> resourcesLanguage;

  // The warehouse's stock follows the wallet (buildings).
  std::function<Warehouse*()> findWarehouse;
  std::function<void(ResourcesType type, const Currency& amount, int warehouseIndex)> stockAdded;
  std::function<void(ResourcesType type, const Currency& amount)> stockUsed;
  // The world's game manager is going: what it started per world stops (buildings).
  std::function<void()> worldClosing;

  // The mission progress entry point every feature reports to (progression).
  std::function<void(ConditionType type, const Currency& amount, int targetId)> updateMission;

  // Analytics of every gain and spending (sdk). A report that fails never undoes the change.
  std::function<void(ResourcesType type, float amount, const std::string& channel)> reportGain;
  std::function<void(ResourcesType type, float amount, const std::string& channel)> reportUse;

  // A reload of the world begins (tutorial).
  std::function<void()> reloading;
  // Whether the fishing guide is through, so the weather may turn (tutorial); unbound: it is.
  std::function<bool()> fishingGuideDone;

  // Taps on the world. Whether a tap may reach it: outside the interface's no-tap areas (ui), the
  // guide through and no guide step running (tutorial), not in the debug model mode (debug);
  // unbound, nothing stops it.
  std::function<bool(engine::Vec2 screen)> tapAllowedAt;
  std::function<bool()> guideLetsTapsThrough;
  std::function<bool()> debugModelMode;
  // What the tap hit, by its layer: flotsam (progression), the breeding pool, a building, then by
  // its tag: a repair point (buildings), the boat (ui), a scene item (sdk), a task arrow
  // (progression).
  std::function<void(engine::GameObject& hit)> tapFlotsam;
  std::function<void(engine::GameObject& hit)> tapBreedingPool;
  std::function<void(engine::GameObject& hit)> tapBuilding;
  std::function<void(engine::GameObject& hit)> tapRepairPoint;
  std::function<void(engine::GameObject& hit)> tapBoat;
  std::function<void(engine::GameObject& hit)> tapSceneItem;
  std::function<void(engine::GameObject& hit)> tapUpgradeArrow;

  // ---- the HUD's unlock lists
  std::function<void(const std::string& element)> unlockMainUI;  // ui
  std::function<int()> starLevel;                                 // unbound: the wallet's Star
  std::function<int()> missionFinishCount;                        // progression; unbound: 0
  std::function<bool(int missionId)> isMissionGotRewards;         // progression; unbound: false
  std::function<int()> currentMissionCount;                       // progression; unbound: 0

  // ---- framing a building (buildings, panels)
  // The stored camera point and size of a tag for a purpose; false when the tag is unknown.
  std::function<bool(int tagId, CameraPosType type, engine::Vec3& point, float& size)> frameTag;
  std::function<bool(int tagId)> tagFollows;
  std::function<engine::Transform*(int tagId)> tagFollowTarget;
  // The offset that keeps a framed building above the upgrade panel; unbound: none.
  std::function<engine::Vec3(float cameraSize)> upgradePanelOffset;
  // The upgrade panel opens (false) or closes (true).
  std::function<void(bool isShow)> upgradePanelShowOrHide;

  // ---- the ice-fishing game's neighbours above core. Unbound, a call does nothing.
  // The fishing guide's hooks in the fishing panel, by name: "FishingGameGuideStar",
  // "FishingEndGuide", "FishingGuideRewardClick", "FishingGuideStep1End" (tutorial).
  std::function<void(const std::string& hook)> fishingGuideHook;

  static GameOutlets& Get();

  // Every slot by name with the subsystem that binds it, and whether it is bound now.
  struct Slot {
    const char* name;
    const char* owner;
    bool bound;
  };
  std::vector<Slot> Slots() const;
};

// The mission progress entry point: the missions' answer when they are bound, else nothing.
void ReportMissionProgress(ConditionType type, const Currency& amount, int targetId);

}  // namespace driftholm
