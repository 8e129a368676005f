#include <climits>

#include "game/core/G.h"
#include "game/core/SavedKeys.h"
#include "game/sdk/SdkHooks.h"

namespace driftholm {

void RegisterSdkSavedKeys() {
  SavedKeys::Register({"ad tallies", {G::REWARDAD}, engine::PrefType::Int, KeyTravel::Uploaded,
                       SavedKeys::IntRange(0, INT_MAX)});
  // The first ad is reported once.
  SavedKeys::Protect("first ad", {G::FIRSTAD});
}

}  // namespace driftholm
