/*
 * Ties the characters to the rest of the game by leaving callbacks with the start-up phases, the
 * HUD outlets and the buildings' slots. The saved keys and the canvas binding are handled at once,
 * while the lambdas do their work when a phase or a caller runs them. They capture nothing and
 * look their manager up through Instance() on each call, so no manager pointer is held between
 * calls.
 */
#include "game/actors/ActorHooks.h"

#include "game/actors/ActorSavedKeys.h"

#include "game/actors/ActorServices.h"
#include "game/actors/Character.h"
#include "game/actors/RaftCharPathManager.h"
#include "game/actors/EffectManager.h"
#include "game/actors/SceneCanvasCharacters.h"
#include "game/buildings/BuildManager.h"
#include "game/buildings/UpgradeOutlets.h"
#include "game/core/StartupPhases.h"
#include "game/ui/HudOutlets.h"
#include "game/ui/UIManager.h"

namespace driftholm {

void RegisterActorHooks() {
  RegisterActorSavedKeys();
  // The survivors' bars stand on the world canvas whenever one runs.
  SceneCanvasCharacters::BindToWorldCanvas();
  Startup::On(StartupPhase::InitSurvivors, "actors", [](GameManager&) {
    SurvivorManager::Instance()->Init();
    // The panel is requested after the survivor manager's Init, and the game manager's Init waits
    // for the panel's callback.
    UIManager::Instance()->CreatePanel("SurvivorPanel",
                                       CallBack<PanelBase*>([](PanelBase*) { SurvivorGameManager::Instance()->Init(); }));
  });
  Startup::On(StartupPhase::InitDirectorValues, "actors", [](GameManager&) { DirectorManager::Instance()->InitValue(); });
  Startup::On(StartupPhase::HookWorkPosts, "actors", [](GameManager&) {
    // This phase only hands the router's Init to the build manager's completion callbacks.
    BuildManager::Instance()->AddInitCompleted(CallBack<>([] { RaftCharPathManager::Instance()->Init(); }));
  });
  Startup::On(StartupPhase::InitDirectors, "actors", [](GameManager&) { DirectorManager::Instance()->Init(); });

  auto& hud = HudOutlets::Get();
  hud.unlockSurvivors = [] { SurvivorGameManager::Instance()->IsUnlock = true; };
  // What the buildings ask of the directors, the characters and the effects.
  auto& slots = upgrade_outlets::Bind();
  slots.directorLevel = [](int id) { return DirectorManager::Instance()->GetDiretorLevel(id); };
  slots.directorName = [](int id) { return DirectorManager::Instance()->GetDirectorName(id); };
  slots.directorEffects = [](int id) { return DirectorManager::Instance()->GetDiretorEffects(id); };
  slots.directorUpdateAll = [] { DirectorManager::Instance()->UpdateAll(); };
  slots.resetDirectorPos = [](engine::GameObject* directorPos) {
    // An object without a DirectorPointParent is passed over and no director is moved.
    if (auto* points = directorPos->GetComponent<DirectorPointParent>()) DirectorManager::Instance()->ResetDirectorPos(points);
  };
  slots.characterEntered = [](Character* character, int buildingId) {
    // The building id is stored before the refresh runs, so its listeners already see the new
    // building.
    character->buildId = buildingId;
    if (!RaftCharPathManager::StatusRefreshAction.empty()) RaftCharPathManager::StatusRefreshAction.Invoke(character);
  };
  slots.characterDirectWork = [](Character* character) { character->DirectWork(); };
  slots.smoke = [](engine::Vec3 position, engine::Vec3 scale) { EffectManager::Instance()->GetSmoke(position, scale); };
  slots.levelUpBurst = [](engine::Vec3 position) { EffectManager::Instance()->GetLevelUpExp(position); };
}

}  // namespace driftholm
