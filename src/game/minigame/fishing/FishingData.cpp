/*
 * Turns the fishing tables read from JSON into what the game looks up, and makes its random draws.
 * Init fills in the currency amounts, parses species and weight in the depth rows, and ends with
 * UpdateWeight, which adds the weights up into running sums. UpdateWeight can be called again with
 * another ratio, since it starts from the parsed weights and not from its last sums. The drop
 * lookup takes its rolls from outside, and its shorter form supplies the shared stream.
 */
#include "game/minigame/fishing/FishingData.h"

#include <algorithm>
#include <charconv>

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace driftholm::MInigame_Fishing {

DH_JSON_RECORD_DEFINE(FishingBase, depthLenght, diamondRewardFishingCount, dailyFishingCount, dailyAdFishingCount,
                      oneAdRewardFishingCount, oneAdRewardExpCount, fishingCountCDTime, gameUpSpeed, gameDownSpeed)
DH_JSON_RECORD_DEFINE(FishData, id, icon, name, isFish, starLevel, isRare, expValue, skillValue, dropValue, food,
                      bookIndex)
DH_JSON_RECORD_DEFINE(FishingDepthData, id, depthMin, depthMax, fishId)
DH_JSON_RECORD_DEFINE(FishingUpgradeData, level, value, cost, costUnit, limitSkillLevel, limitType, limitLevel)
DH_JSON_RECORD_DEFINE(skillLevelData, level, needSkillExp, needSkillExpUnit, adExp, adExpUnit)
DH_JSON_RECORD_DEFINE(ValueDrop, id, value, ratio, minValue, maxValue)
DH_JSON_RECORD_DEFINE(FishingData, fishingBase, fishDatas, fishingDepthData, depthUpgradeData, fishCountUpgradeData,
                      protectDepthUpgradeData, expBonusUpgradeData, upSpeedSlowUpgradeData, fishRareRatioUpgradeData,
                      skillLevelDatas, valueDrops)

bool ParseFishEntry(std::string_view entry, int& species, int& weight) {
  const auto comma = entry.find(',');
  if (comma == std::string_view::npos || entry.find(',', comma + 1) != std::string_view::npos) return false;
  auto whole = [](std::string_view text, int& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The number must fill its whole part and fit an int: "12,300" gives 12 and 300, while "12,
    // 300" fails on the space and "12x,300" on the letter.
    return ec == std::errc{} && end == text.data() + text.size();
  };
  return whole(entry.substr(0, comma), species) && whole(entry.substr(comma + 1), weight);
}

void FishingData::Init() {
  for (skillLevelData& s : skillLevelDatas) {
    s.needSkillExpCur = Currency(s.needSkillExp, s.needSkillExpUnit);
    s.adExpCur = Currency(s.adExp, s.adExpUnit);
  }
  for (auto* table : {&depthUpgradeData, &fishCountUpgradeData, &protectDepthUpgradeData, &expBonusUpgradeData,
                      &upSpeedSlowUpgradeData, &fishRareRatioUpgradeData}) {
    for (FishingUpgradeData& row : *table) row.costCur = Currency(row.cost, row.costUnit);
  }
  for (FishingDepthData& row : fishingDepthData) {
    row.speciesIds.assign(row.fishId.size(), 0);
    row.weights.assign(row.fishId.size(), 0);
    for (std::size_t j = 0; j < row.fishId.size(); ++j) {
      int species = 0, weight = 0;
      if (!ParseFishEntry(row.fishId[j], species, weight) || weight < 0) {
        engine::Log::Error("Fishing_data: depth row " + std::to_string(row.id) + " has the entry '" + row.fishId[j] +
                           "', not \"species,weight\"; it is never drawn");
        // The species may have been parsed before the weight failed, so both are cleared. The
        // entry keeps its place with weight 0, which leaves the arrays in step with fishId.
        species = 0;
        weight = 0;
      }
      row.speciesIds[j] = species;
      row.weights[j] = weight;
    }
  }
  UpdateWeight(0);
}

void FishingData::UpdateWeight(float rareRatio) {
  for (FishingDepthData& row : fishingDepthData) {
    row.fishWeight.assign(row.weights.size(), 0);
    int sum = 0;
    for (std::size_t j = 0; j < row.weights.size(); ++j) {
      int w = row.weights[j];
      const int species = row.speciesIds[j];
      // GetFishData clamps its id, so without the range test species 0 would be judged by the
      // first species' rarity.
      if (species >= 1 && species <= static_cast<int>(fishDatas.size()) && GetFishData(species).isRare == 1) {
        // A rare weight of 30 at a ratio of 2500 gains 7.5, cut to 7, and becomes 37; after a
        // common weight of 70 the sums are 70 and 107.
        w += static_cast<int>(rareRatio * static_cast<float>(w) * 0.0001f);
      }
      sum += w;
      row.fishWeight[j] = sum;
    }
  }
}

const std::vector<FishingUpgradeData>& FishingData::Table(FishingUpgradeType type) const {
  switch (type) {
    case FishingUpgradeType::depth: return depthUpgradeData;
    case FishingUpgradeType::fishCount: return fishCountUpgradeData;
    case FishingUpgradeType::protectDepth: return protectDepthUpgradeData;
    case FishingUpgradeType::expBonus: return expBonusUpgradeData;
    case FishingUpgradeType::upSpeedSlow: return upSpeedSlowUpgradeData;
    case FishingUpgradeType::fishRareRatio: return fishRareRatioUpgradeData;
  }
  static const std::vector<FishingUpgradeData> none;
  return none;
}

int FishingData::GetDiamondRewardFishingValue(int index) const {
  const auto& prices = fishingBase.diamondRewardFishingCount;
  if (prices.empty()) return 0;
  return prices[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(prices.size()) - 1))];
}

int FishingData::GetDropValueValue(int value, const RollInt& roll) const {
  if (valueDrops.empty()) return 0;
  const ValueDrop* chance = &valueDrops.back();
  const ValueDrop* amount = &valueDrops.back();
  if (value < valueDrops.front().value) {
    chance = amount = &valueDrops.front();
  } else {
    for (std::size_t i = 1; i < valueDrops.size(); ++i) {
      // With rows at 0, 10 and 20 a sum of 12 stops at the row of 20: the chance comes from row
      // 10, the amount from row 20. From 20 on no row is higher, and the last one serves for both.
      if (valueDrops[i].value > value) {
        chance = &valueDrops[i - 1];
        amount = &valueDrops[i];
        break;
      }
    }
  }
  // Both rolls are made even when nothing drops, so a scripted source has to supply two values.
  const int r = roll(0, 9999);
  const int gear = roll(std::min(amount->minValue, amount->maxValue), std::max(amount->minValue, amount->maxValue));
  // A chance of n in 10000 is n of the 10000 rolls: 0 never drops, 10000 always does.
  return r < chance->ratio ? gear : 0;
}

int FishingData::GetDropValueValue(int value) const { return GetDropValueValue(value, FishingRoll); }

int FishingRoll(int min, int max) {
  static engine::RandomStream stream("fishing");
  // A range of one value is answered without touching the stream; max + 1 is there because the top
  // of Range is left out.
  if (max <= min) return min;
  return stream.Range(min, max + 1);
}

}  // namespace driftholm::MInigame_Fishing
