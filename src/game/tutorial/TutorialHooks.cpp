#include "game/tutorial/TutorialHooks.h"

#include "game/actors/ActorOutlets.h"
#include "game/buildings/UpgradeOutlets.h"
#include "game/actors/DirectorOutlets.h"
#include "game/core/CoreLinks.h"
#include "game/core/GameOutlets.h"
#include "game/core/StartupPhases.h"
#include "game/shop/ui/ShopPanel.h"
#include "game/panels/ChestPlane.h"
#include "game/progression/rewards/ExploreMgr.h"
#include "game/tutorial/NoviceGuidance.h"

namespace driftholm {

void RegisterTutorialHooks() {
  RegisterTutorialSavedKeys();
  Startup::On(StartupPhase::InitTutorial, "tutorial", [](GameManager&) {
    // The characters read the guide from its start-up step on; before it they count it as done.
    auto& slots = actor_outlets::Bind();
    slots.guideIndex = [] { return NoviceGuidance::Instance()->GuideIndex; };
    slots.isFinishGuide = [] { return NoviceGuidance::Instance()->isFinishGuide; };
    slots.isSurvivorGuide = [] { return NoviceGuidance::Instance()->isSurvivorGuide; };
    ShopGuide::isChestGuide = [] { return NoviceGuidance::Instance()->isChestGuide; };
    director_outlets::Bind().isChestGuide = [] { return NoviceGuidance::Instance()->isChestGuide; };
    // Every showing of the shop window: the chest guide takes over from there at its step.
    ShopGuide::chestGuidanceStart = [] { NoviceGuidance::Instance()->Hook("ChestGuidanceStart"); };
    ExploreMgr::isExploreGuide = [] { return NoviceGuidance::Instance()->isExploreGuide; };
    ExploreMgr::isExploreGuideing = [] { return NoviceGuidance::Instance()->isExploreGuideing; };
    // Every chest reveal's end: the chest guide goes on to the director from there.
    ChestPlane::chestGuideStep2 = [] { NoviceGuidance::Instance()->Hook("ChestGuideStep2"); };
    NoviceGuidance::Instance()->Init();
  });

  auto& out = GameOutlets::Get();
  out.reloading = [] { NoviceGuidance::Instance()->StopLeisureTimeGuidanceOnce(); };
  out.fishingGuideDone = [] { return NoviceGuidance::Instance()->isFishingGuide; };
  out.fishingGuideHook = [](const std::string& hook) { NoviceGuidance::Instance()->Hook(hook); };
  out.guideLetsTapsThrough = [] {
    NoviceGuidance* guide = NoviceGuidance::Instance();
    return guide->isFinishGuide && !guide->isNoviceGuideing;
  };

  upgrade_outlets::Bind().guideIndex = [] { return NoviceGuidance::Instance()->GuideIndex; };

  auto& links = Links();
  links.isGuideFinished = [] { return NoviceGuidance::Instance()->isFinishGuide; };
  links.isGuideStepRunning = [] { return NoviceGuidance::Instance()->isNoviceGuideing; };
  links.isGuideFinishSaved = [] { return NoviceGuidance::FinishGuideCompled(); };
  links.guideStep = [](const std::string& step) { NoviceGuidance::Instance()->Hook(step); };
}

}  // namespace driftholm
