#pragma once
// What the headless summary shows of the rewarded ads and the boosts.
#include <nlohmann/json_fwd.hpp>

namespace driftholm {

// {"rewarded", "failed", "closedEarly", "noFill"} of this run's ads.
nlohmann::json AdsSummary();
// {"onDisplay": the boosts' data ids with a button shown, "doubleSeconds": the double income's
// time left, "bags": the bags afloat}.
nlohmann::json BoostsSummary();

}  // namespace driftholm
