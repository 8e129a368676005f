/*
 * Plugs the progression features into the rest of the game through callbacks. One call files their
 * initialisation under start-up phases, fills the function slots other systems call through, and
 * registers the panels' prefabs at once. The phase and slot callbacks capture nothing and look
 * their manager up when they run, so registration itself creates no mission, chest or collection
 * state. Several slots first test for a manager, a scene or a running engine, and drop the call or
 * answer zero or false when it is absent.
 */
#include "game/progression/ProgressionHooks.h"

#include "game/buildings/UpgradeOutlets.h"
#include "game/core/CoreLinks.h"
#include "game/buildings/BuildUnit.h"
#include "game/core/GameManager.h"
#include "game/core/GameOutlets.h"
#include "game/core/GameSceneManager.h"
#include "engine/Log.h"
#include "game/core/StartupPhases.h"
#include "game/buildings/discovery/Discovery.h"
#include "game/ui/HudOutlets.h"
#include "game/progression/OfflinePanel.h"
#include "game/progression/collection/CollectionManager.h"
#include "game/progression/collection/CollectionPanel.h"
#include "game/progression/collection/CustomConditionManager.h"
#include "game/progression/collection/DropCtrl.h"
#include "game/progression/collection/FlotsamPanel.h"
#include "game/progression/rewards/ChestManager.h"
#include "game/progression/rewards/ChestOpenWindow.h"
#include "game/progression/rewards/ExploreMgr.h"
#include "game/progression/rewards/DailyLogin.h"
#include "game/progression/rewards/MunicipalManager.h"
#include "game/progression/rewards/MunicipalPanel.h"
#include "game/progression/missions/MissionManager.h"
#include "game/progression/missions/StarLevelManager.h"
#include "game/progression/missions/MissionTipsPanel.h"
#include "game/progression/missions/StarLevelPanel.h"
#include "game/progression/missions/StarRewardPlane.h"
#include "game/progression/missions/TaskList.h"
#include "game/progression/missions/TaskPopups.h"

namespace driftholm {


void RegisterProgressionHooks() {
  const char* owner = "progression";
  RegisterProgressionSavedKeys();
  // The world id is read when the phase runs, not at registration, so the missions loaded are
  // those of the world the game manager holds at that moment.
  Startup::On(StartupPhase::LoadMissions, owner, [](GameManager& gm) { MissionManager::Instance()->InitMissions(gm.WorldId); });
  Startup::On(StartupPhase::LoadMunicipal, owner, [](GameManager&) { MunicipalManager::Instance()->Init(); });
  Startup::On(StartupPhase::InitStarLevel, owner, [](GameManager&) { StarLevelManager::Instance()->Init(); });
  Startup::On(StartupPhase::InitConditions, owner, [](GameManager&) { CustomConditionManager::Instance()->Init(); });
  Startup::On(StartupPhase::InitCollection, owner, [](GameManager&) { CollectionManager::Instance()->Init(); });
  Startup::On(StartupPhase::InitExploration, owner, [](GameManager&) { ExploreMgr::Instance()->Init(); });
  Startup::On(StartupPhase::PlaceDrops, owner, [](GameManager&) {
    // Both the scene manager and its drop controller may be absent; the phase then places nothing
    // instead of failing.
    if (auto* scene = GameSceneManager::Instance(); scene && scene->dropCtrl) scene->dropCtrl->InitItemDrop();
  });
  Startup::On(StartupPhase::InitChests, owner, [](GameManager&) { ChestManager::Instance()->Init(); });
  Startup::On(StartupPhase::InitDailyLogin, owner, [](GameManager&) { DailyLoginManager::Init(); });
  // The HUD's task list shows the missions once both are there.
  Startup::On(StartupPhase::InitComplete, owner, [](GameManager& gm) {
    // Only the task list depends on the main UI. The side tips below attach whether or not it
    // exists.
    if (gm.mainUI) TaskListPanel::Attach(*gm.mainUI);
    // The upgrade panel's side tips live on the top layer for the whole scene.
    MissionTipsPanel::Attach();
  });

  // Progress reported while no MissionManager exists is dropped, so gameplay code can report
  // without checking first.
  GameOutlets::Get().updateMission = [](ConditionType type, const Currency& amount, int targetId) {
    if (!MissionManager::IsNull()) MissionManager::Instance()->UpdateMission(type, amount, targetId);
  };
  auto& out = GameOutlets::Get();
  out.missionFinishCount = [] { return MissionManager::Instance()->GetMissionFinishCount(); };
  out.isMissionGotRewards = [](int id) { return MissionManager::Instance()->IsMissionGotRewards(id); };
  // The list's size is unsigned, while the slot hands out an int.
  out.currentMissionCount = [] { return static_cast<int>(MissionManager::Instance()->curMissionList.size()); };
  out.starLevel = [] { return StarLevelManager::CurrentStarLevel(); };
  // The component is looked for on the hit object itself, so a tap on anything without a
  // CollectionObject passes without effect.
  out.tapFlotsam = [](engine::GameObject& hit) {
    if (auto* drop = hit.GetComponent<CollectionObject>()) drop->TriggerEffect();
  };
  // The task arrow leads to its mission.
  out.tapUpgradeArrow = [](engine::GameObject& hit) {
    // The search climbs to the parents because the tap may land on a child of the arrow. The
    // mission is read from the sign at tap time, so a sign that has moved on to another mission
    // leads to the current one.
    if (auto* sign = hit.GetComponentInParent<UpgradeArrowSign>()) MissionManager::Instance()->MissionTipGuide(sign->targetMission);
  };

  auto& hud = HudOutlets::Get();
  // Four slots hand out the star level: this one and those in the game outlets, the upgrade
  // outlets and the links. All go through CurrentStarLevel, so a change to how the level is found
  // belongs there and not in a single slot.
  hud.starLevel = [] { return StarLevelManager::CurrentStarLevel(); };
  hud.starMaxExp = [] { return StarLevelManager::Instance()->GetCurMaxExp(); };
  hud.starProgress = [] { return StarLevelManager::Instance()->GetSceneProgress(); };
  // The parameter hides the outer owner string; here it is the object that goes with the handler
  // into starAct. The handler receives the new level, and only when the level really changes.
  hud.onStarLevelChanged = [](std::function<void(int)> handler, const engine::Object* owner) {
    StarLevelManager::Instance()->starAct.Add(std::move(handler), owner);
  };
  hud.missionFinishCount = [] { return MissionManager::Instance()->GetMissionFinishCount(); };
  hud.isMissionGotRewards = [](int id) { return MissionManager::Instance()->IsMissionGotRewards(id); };
  hud.missionTipGuide = [](int id) { MissionManager::Instance()->MissionTipGuide(id); };
  hud.unlockDrops = [] {
    if (auto* scene = GameSceneManager::Instance(); scene && scene->dropCtrl) scene->dropCtrl->Unlock();
  };

  // Registration of the prefabs happens right here rather than in a start-up phase, so the panels
  // are known before any phase callback runs.
  OfflinePanel::RegisterPrefab();
  StarRewardPlane::RegisterPrefab();
  RegisterTaskPopups();
  MunicipalPanel::RegisterPrefab();
  DailyLogin::RegisterPrefab();
  StarLevelPanel::RegisterPrefab();
  FlotsamPanel::RegisterPrefab();
  MissionTipsPanel::RegisterPrefab();
  upgrade_outlets::Bind().starLevel = [] { return StarLevelManager::CurrentStarLevel(); };
  upgrade_outlets::Bind().municipalAddValue = [](int points) {
    // Points arriving while no engine runtime is current are discarded before the manager is
    // touched.
    if (engine::Runtime::TryCurrent()) MunicipalManager::Instance()->AddValue(points);
  };

  auto& explore = ExploreLink::Get();
  explore.UnlockMgr = [] { ExploreMgr::Instance()->UnlockMgr(); };
  // The setters overwrite the stored number and do not add to it, so a caller passes the full
  // total each time.
  explore.SetSurvivorNumber = [](int n) { ExploreMgr::Instance()->SurvivorNumber = n; };
  explore.SetMaxExplorTime = [](float t) { ExploreMgr::Instance()->MaxExplorTime = t; };
  explore.SetWarehouseNumber = [](int n) { ExploreMgr::Instance()->WarehouseNumber = n; };
  // These three getters answer zero while there is no exploration manager, so a display can ask
  // early. The currencies are returned by value: changing the result does not change the manager's
  // base amounts.
  explore.GetTimePecent = [] { return ExploreMgr::IsNull() ? 0.0f : ExploreMgr::Instance()->GetTimePecent(); };
  explore.BaseWoodCurrency = [] { return ExploreMgr::IsNull() ? Currency(0) : ExploreMgr::Instance()->BaseWoodCurrency; };
  explore.BaseFishCurrency = [] { return ExploreMgr::IsNull() ? Currency(0) : ExploreMgr::Instance()->BaseFishCurrency; };
  ChestOpenWindow::RegisterPrefab();
  ChestManager::RegisterReveal();
  auto& links = Links();
  links.openChest = [](ResourcesType type, int number, const std::string& channel) {
    if (engine::Runtime::TryCurrent()) ChestManager::Instance()->OpenChest(type, number, channel);
  };
  links.starLevel = [] { return StarLevelManager::CurrentStarLevel(); };
  links.checkCollectionCondition = [](const std::string& condition) {
    if (engine::Runtime::TryCurrent()) CollectionManager::Instance()->CheckSingleConditionStatus(condition);
  };
  links.collectionNewUnlock = [](const std::string& book, int id) {
    // The test short-circuits: without a runtime the answer is false and the collection manager is
    // never reached.
    return engine::Runtime::TryCurrent() && CollectionManager::Instance()->NewUnlock(book, id);
  };
  CollectionPanel::RegisterPrefab();
  RegisterCollectionSceneReaders();
}

}  // namespace driftholm
