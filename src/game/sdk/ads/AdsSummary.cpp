/*
 * Gathers ad counters, displayed boosts and floating bags into two JSON objects; an absent AdsCtrl
 * or bag manager gives an empty list or a zero instead of an error.
 */
#include "game/sdk/ads/AdsSummary.h"

#include <nlohmann/json.hpp>

#include "engine/PrefStore.h"
#include "game/core/CurrentWorld.h"
#include "game/sdk/SDKAppLovinMax.h"
#include "game/sdk/ads/AdsCtrl.h"
#include "game/sdk/ads/SceneItemRandomManager.h"

namespace driftholm {

nlohmann::json AdsSummary() {
  const auto& t = SDKAppLovinMax::tally;
  return {{"rewarded", t.rewarded}, {"failed", t.failed}, {"closedEarly", t.closedEarly}, {"noFill", t.noFill}};
}

nlohmann::json BoostsSummary() {
  nlohmann::json shown = nlohmann::json::array();
  if (AdsCtrl* ctrl = AdsCtrl::Instance) {
    // The two lists are joined as they are, so an id listed twice appears twice.
    for (int id : ctrl->ShowItemList) shown.push_back(id);
    for (int id : ctrl->ShowItemList_SceneRes) shown.push_back(id);
  }
  // The key begins with the world id, so each world has its own time: world 2 reads
  // "2reward_adDoublerecordData".
  const float left = engine::PlayerPrefs::HasKey(std::to_string(CurrentWorldId()) + "reward_adDoublerecordData")
                         ? engine::PlayerPrefs::GetFloat(std::to_string(CurrentWorldId()) + "reward_adDoublerecordData", 0)
                         : 0;
  const int bags = SceneItemRandomManager::IsNull() ? 0 : static_cast<int>(SceneItemRandomManager::Instance()->itemsBases.size());
  return {{"onDisplay", shown}, {"doubleSeconds", left}, {"bags", bags}};
}

}  // namespace driftholm
