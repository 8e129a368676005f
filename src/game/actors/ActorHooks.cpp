#include "game/actors/ActorHooks.h"

#include "game/actors/ActorServices.h"
#include "game/actors/EffectManager.h"
#include "game/actors/SceneCanvasCharacters.h"
#include "game/buildings/BuildingCharacters.h"
#include "game/buildings/BuildManager.h"
#include "game/core/StartupPhases.h"
#include "game/ui/UIManager.h"

namespace driftholm {

void RegisterActorHooks() {
  // The survivors' bars stand on the world canvas whenever one runs.
  SceneCanvasCharacters::BindToWorldCanvas();
  // A building's level-up bursts are the effect manager's.
  building_characters::Bind().levelUpBurst = [](engine::Vec3 at) { EffectManager::Instance()->GetLevelUpExp(at); };
  Startup::On(StartupPhase::InitSurvivors, "actors", [](GameManager&) {
    SurvivorManager::Instance()->Init();
    UIManager::Instance()->CreatePanel("SurvivorPanel",
                                       CallBack<PanelBase*>([](PanelBase*) { SurvivorGameManager::Instance()->Init(); }));
  });
  Startup::On(StartupPhase::InitDirectorValues, "actors", [](GameManager&) { DirectorManager::Instance()->InitValue(); });
  Startup::On(StartupPhase::HookWorkPosts, "actors", [](GameManager&) {
    BuildManager::Instance()->AddInitCompleted(CallBack<>([] { RaftCharPathManager::Instance()->Init(); }));
  });
  Startup::On(StartupPhase::InitDirectors, "actors", [](GameManager&) { DirectorManager::Instance()->Init(); });
}

}  // namespace driftholm
