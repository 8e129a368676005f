/*
 * Registers the guide's saved values, each with its type, its permitted range and a mark that it
 * is uploaded.
 */
#include "game/core/SavedKeys.h"
#include "game/tutorial/NoviceGuidance.h"
#include "game/tutorial/TutorialHooks.h"

namespace driftholm {

void RegisterTutorialSavedKeys() {
  using engine::PrefType;
  // The upper bound is the guide's own finished index, so the two change together.
  SavedKeys::Register({"guide progress", {"noviceGuidanceIndex_{n}"}, PrefType::Int, KeyTravel::Uploaded,
                       SavedKeys::IntRange(0, NoviceGuidance::kFinishedIndex)});
  SavedKeys::Register({"guide finished", {"noviceGuidance_{n}"}, PrefType::Int, KeyTravel::Uploaded,
                       SavedKeys::IntRange(0, 1)});
  // One entry covers all five flags, which share the range 0 to 1.
  SavedKeys::Register({"feature guides finished",
                       {"FinishCollectGuidance", "FinishFishingGuidance", "FinishSurvivorGuidance", "FinishChestGuidance",
                        "FinishExploreGuidance"},
                       PrefType::Int, KeyTravel::Uploaded, SavedKeys::IntRange(0, 1)});
}

}  // namespace driftholm
