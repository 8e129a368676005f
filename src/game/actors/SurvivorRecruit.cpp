// The recruit offer and its counters: which kinds a rescue brings, what a paid refresh costs, and
// how many free refreshes a round has.
#include <algorithm>
#include <climits>

#include "engine/Log.h"
#include "game/actors/ActorOutlets.h"
#include "game/actors/SurvivorManager.h"
#include "game/buildings/BuildManager.h"
#include "game/core/G.h"
#include "game/core/PlayerPrefsDictionary.h"

namespace driftholm {

// Null for a kind without a counter, which callers have to check. The pointer is invalid once
// curSurvivorValueDic grows or is rebuilt.
SurvivorSaveData::CurSurvivorValue* SurvivorManager::CurValue(int survivorId) {
  for (auto& [id, v] : curSurvivorValueDic) {
    if (id == survivorId) return &v;
  }
  return nullptr;
}

// Keeps the configured order, which the last fallback of CalculateWeightedRandom depends on. The
// pointers lead into curRefreshWeightsDic.
std::vector<const RefreshWeights*> SurvivorManager::ValidCandidates(const std::set<int>& excluded) const {
  std::vector<const RefreshWeights*> out;
  for (const auto& [id, w] : curRefreshWeightsDic) {
    auto owned = survivorObtainCount.find(id);
    if (owned != survivorObtainCount.end() && owned->second >= w.getLimit) continue;
    if (excluded.count(id)) continue;
    // A kind restored without a counter has rested for nothing yet; ResetCurSurvivorValue gives
    // every kind of the world one, so this only guards a record from another world.
    int rested = 0;
    for (const auto& [cid, v] : curSurvivorValueDic) {
      if (cid == id) rested = v.minCount;
    }
    // With minCount 3 a kind just offered, its counter at 0, sits out three refreshes and can
    // return in the fourth.
    if (rested < w.minCount) continue;
    out.push_back(&w);
  }
  return out;
}

// Tries the kinds whose pity is due first, then all candidates, then simply the first one. Since 0
// stands for no pick, no kind may have the id 0.
int SurvivorManager::CalculateWeightedRandom(const std::vector<const RefreshWeights*>& candidates, bool useDiamond) {
  if (candidates.empty()) return 0;
  auto draw = [&](const std::vector<const RefreshWeights*>& pool) -> int {
    std::vector<std::pair<int, int>> taking;  // id, weight
    long long total = 0;
    for (const RefreshWeights* w : pool) {
      long long weight = w->baseWeight;
      if (useDiamond) {
        const auto* v = CurValue(w->id);
        // A paid refresh adds the kind's own extra weight and what it has built up so far: 10 + 5
        // + 15 gives 30 where a free one uses 10.
        weight += w->diaondWeight + (v ? v->weightValue : 0);
      }
      if (weight <= 0) continue;
      weight = std::min<long long>(weight, INT_MAX);
      taking.emplace_back(w->id, static_cast<int>(weight));
      total += weight;
    }
    if (total <= 0) return 0;
    // The sum is kept in 64 bits and cut to int range for the roll, so large weights cannot
    // overflow.
    const int bound = static_cast<int>(std::min<long long>(total, INT_MAX));
    int r = drawRoll ? drawRoll(bound) : recruitRng_.Range(0, bound);
    // A scripted drawRoll may return anything; the clamp makes sure that some entry is always hit.
    r = std::clamp(r, 0, bound - 1);
    long long sum = 0;
    for (auto [id, weight] : taking) {
      sum += weight;
      // With weights 30, 50 and 20, rolls 0 to 29 take the first, 30 to 79 the second and 80 to 99
      // the third.
      if (sum > r) return id;
    }
    return 0;
  };
  std::vector<const RefreshWeights*> pity;
  for (const RefreshWeights* w : candidates) {
    const auto* v = CurValue(w->id);
    // BatchUpdateRefreshState caps guarantee at this same maxCount, so a due kind stays due until
    // it is offered.
    if (v && v->guarantee >= w->maxCount) pity.push_back(w);
  }
  if (!pity.empty()) {
    if (int id = draw(pity)) return id;
  }
  if (int id = draw(candidates)) return id;
  return candidates.front()->id;
}

std::vector<int> SurvivorManager::PerformRefresh(bool useDiamond) {
  if (!actor_outlets::IsSurvivorGuide()) {
    const GameData* gd = G::dc().gd.get();
    if (!gd) return {};
    return useDiamond ? gd->globalBase.GuidanceSurvivorsId2 : gd->globalBase.GuidanceSurvivorsId1;
  }
  std::vector<int> offer;
  std::set<int> excluded;
  // Candidates are gathered again for each pick because every pick can exclude more kinds. The
  // offer is shorter than three when they run out.
  while (offer.size() < 3) {
    const auto candidates = ValidCandidates(excluded);
    if (candidates.empty()) break;
    const int pick = CalculateWeightedRandom(candidates, useDiamond);
    offer.push_back(pick);
    for (const auto& [id, w] : curRefreshWeightsDic) {
      // A picked kind leaves the pool only through the ids in mutexId, its own included if it is
      // listed there.
      if (id == pick) excluded.insert(w.mutexId.begin(), w.mutexId.end());
    }
  }
  // The counters move once per offer, after the last pick, so all picks of one offer see the same
  // pity and rest values.
  BatchUpdateRefreshState(offer, useDiamond);
  return offer;
}

void SurvivorManager::BatchUpdateRefreshState(const std::vector<int>& offer, bool useDiamond) {
  for (auto& [id, v] : curSurvivorValueDic) {
    const bool offered = std::find(offer.begin(), offer.end(), id) != offer.end();
    v.guarantee = offered ? 0 : std::min(v.guarantee + 1, GetGuaranteeLimit(id));
    v.minCount = offered ? 0 : (v.minCount < INT_MAX ? v.minCount + 1 : v.minCount);
    if (useDiamond) {
      // Each paid refresh that passes a kind over adds its diaondWeight: at 5, three misses make
      // 15. Free refreshes neither raise nor clear this value.
      const long long grown = static_cast<long long>(v.weightValue) + GetDamondWeightt(id);
      v.weightValue = offered ? 0 : static_cast<int>(std::min<long long>(grown, INT_MAX));
    }
  }
}

int SurvivorManager::GetGuaranteeLimit(int survivorId) const {
  for (const auto& [id, w] : curRefreshWeightsDic) {
    if (id == survivorId) return w.maxCount;
  }
  return INT_MAX;
}

int SurvivorManager::GetDamondWeightt(int survivorId) const {
  for (const auto& [id, w] : curRefreshWeightsDic) {
    if (id == survivorId) return w.diaondWeight;
  }
  return 0;
}

// Uses the exact tier, or else the nearest one below it, whatever the order of the rows. With
// tiers 1, 3 and 5, n = 4 costs what tier 3 does and n = 9 what tier 5 does; below the first tier
// the result is 0.
int SurvivorManager::GetRefreshDiamondValue(int n) const {
  const RefreshSurvivor* below = nullptr;
  for (const auto& tier : SJD.survivorBaseDatas.refreshSurvivors) {
    if (tier.count == n) return tier.value;
    if (tier.count < n && (!below || tier.count > below->count)) below = &tier;
  }
  return below ? below->value : 0;
}

void SurvivorManager::SaveOfflineGuaranteed(const std::vector<int>& offer) {
  // The live counters must be copied in before SaveToDisk, which refreshes only the roster by
  // itself.
  currentSaveData.curSurvivorValues.clear();
  for (const auto& [id, v] : curSurvivorValueDic) currentSaveData.curSurvivorValues.push_back(v);
  currentSaveData.curSurvivors = offer;
  SaveToDisk();
}

void SurvivorManager::UpdateMaxFreeCount(int max) {
  BuildManager* builds = BuildManager::Instance();
  // A change of allowance moves the remaining count by the difference: going from 2 to 3 with 1
  // left gives 2. Until the buildings are ready only the maximum is noted, since MaxFreeCount
  // starts at 0 and the whole allowance would be added to the saved remainder.
  if (builds && builds->init) {
    NowFreeCount = std::max(0, NowFreeCount + max - MaxFreeCount);
    PlayerPrefsDictionary::SetInt(Free_Count, NowFreeCount);
  }
  MaxFreeCount = max;
}

void SurvivorManager::UpdateNowFreeCount() {
  NowFreeCount = MaxFreeCount;
  PlayerPrefsDictionary::SetInt(Free_Count, NowFreeCount);
}

void SurvivorManager::CutNowFreeCount() {
  NowFreeCount = std::max(0, NowFreeCount - 1);
  PlayerPrefsDictionary::SetInt(Free_Count, NowFreeCount);
  // Goes up even when no free refresh was left to take off.
  ++diamondCount;
  PlayerPrefsDictionary::SetInt(Diamond_Count, diamondCount);
}

}  // namespace driftholm
