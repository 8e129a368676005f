#include <climits>

#include "game/core/G.h"
#include "game/core/SavedKeys.h"
#include "game/sdk/SdkHooks.h"
#include "game/sdk/analytics/AbTest.h"
#include "game/sdk/analytics/SDKFirebase.h"

namespace driftholm {

void RegisterSdkSavedKeys() {
  SavedKeys::Register({"ad tallies", {G::REWARDAD, "RewardAdAdImpression"}, engine::PrefType::Int,
                       KeyTravel::Uploaded, SavedKeys::IntRange(0, INT_MAX)});
  // The groups are fixed on this device's first run; another device's never replace them.
  SavedKeys::Protect("A/B groups", {AbTest::ABTEST_DATA, std::string(AbTest::ABTEST) + "{s}", "setAbFinish",
                                    "ab_upgrade", "ab_skip_guidance", "ab_weekly_sub"});
  // What this device has reported of its ad revenue.
  SavedKeys::Protect("reported revenue", {SDKFirebase::kRevenueKey});
  // The first ad is reported once.
  SavedKeys::Protect("first ad", {G::FIRSTAD});
}

}  // namespace driftholm
