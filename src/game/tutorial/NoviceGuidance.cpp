#include "game/tutorial/NoviceGuidance.h"

#include "game/actors/ActorOutlets.h"
#include "game/actors/ActorServices.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/CurrentWorld.h"

namespace driftholm {

namespace {
engine::Routine StartingSurvivors(engine::Handle<NoviceGuidance> guide) {
  co_await engine::WaitForSeconds{1};
  if (!guide) co_return;
  // A world entered for the first time with the guide counted as done: its starting survivors
  // come at once and go to work.
  if (SurvivorManager::Instance()->GetSurvivors(CurrentWorldId()).empty()) {
    SurvivorGameManager::Instance()->SpawnSurvivors(true);
  }
}
}  // namespace

bool NoviceGuidance::FinishGuideCompled() {
  const std::string world = std::to_string(CurrentWorldId());
  if (!PlayerPrefsDictionary::HasKey("noviceGuidanceIndex_" + world)) return true;
  return PlayerPrefsDictionary::GetInt("noviceGuidance_" + world, 0) == 1;
}

void NoviceGuidance::Awake() {
  const std::string world = std::to_string(CurrentWorldId());
  noSavedGuide = !PlayerPrefsDictionary::HasKey("noviceGuidanceIndex_" + world);
  if (noSavedGuide) {
    GuideIndex = kFinishedIndex;
    isFinishGuide = true;
  } else {
    // Progress we cannot read counts as the guide done: its steps and gifts do not come again.
    GuideIndex = PlayerPrefsDictionary::GetCount("noviceGuidanceIndex_" + world, 1, kFinishedIndex);
    isFinishGuide = PlayerPrefsDictionary::IsMarked("noviceGuidance_" + world);
  }
}

void NoviceGuidance::Init() {
  StandInCall("NoviceGuidance.Init");
  auto& slots = actor_outlets::Bind();
  slots.guideIndex = [] { return NoviceGuidance::Instance()->GuideIndex; };
  slots.isFinishGuide = [] { return NoviceGuidance::Instance()->isFinishGuide; };
  slots.isSurvivorGuide = [] { return NoviceGuidance::Instance()->isSurvivorGuide; };
  if (noSavedGuide) {
    StartCoroutine(StartingSurvivors(engine::Handle<NoviceGuidance>(this)), engine::RoutinePolicy::SurviveDeactivation);
  }
}

}  // namespace driftholm
