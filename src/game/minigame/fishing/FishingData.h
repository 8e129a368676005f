#pragma once
// The configuration of the ice-fishing game, "GameData/Fishing_data": species, the depth rows
// that say which species live where and how often, the six upgrade tables, the skill levels, the
// gear drop table and the daily numbers. Read once per world start, then read-only, apart from
// the cumulative weights that the rare-ratio upgrade rebuilds.
#include <functional>
#include <string>
#include <vector>

#include "engine/JsonRecord.h"
#include "game/core/Currency.h"
#include "game/minigame/fishing/FishingTypes.h"

namespace driftholm::MInigame_Fishing {

// A source of uniform whole numbers from `min` to `max`, both included: the game's shared rolls,
// or a scripted one in tests.
using RollInt = std::function<int(int min, int max)>;

struct FishingBase {
  int depthLenght = 0;
  // The diamond price of the n-th extra try bought on one day; its length is the day's limit.
  std::vector<int> diamondRewardFishingCount;
  int dailyFishingCount = 5;
  int dailyAdFishingCount = 1;
  int oneAdRewardFishingCount = 1;
  int oneAdRewardExpCount = 1;
  int fishingCountCDTime = 600;
  int gameUpSpeed = 7;
  int gameDownSpeed = 7;
};
DH_JSON_RECORD_DECLARE(FishingBase)

struct FishData {
  int id = 0;
  std::string icon;  // the species' sprite in the fish atlas, and its template's name
  std::string name;
  int isFish = 0;
  int starLevel = 0;
  int isRare = 0;
  int expValue = 0;
  int skillValue = 0;
  int dropValue = 0;
  int food = 0;
  int bookIndex = 0;
};
DH_JSON_RECORD_DECLARE(FishData)

struct FishingDepthData {
  int id = 0;
  int depthMin = 0;
  int depthMax = 0;
  // "species id,weight" entries, in the order of the weighted choice.
  std::vector<std::string> fishId;
  // Built at load, not read: one cumulative weight per entry, and each entry's species and weight.
  std::vector<int> fishWeight;
  std::vector<int> speciesIds;
  std::vector<int> weights;
  // A band whose top depth is `key` metres lies in the row.
  bool Holds(int key) const { return depthMin - 1 <= key && key < depthMax; }
};
DH_JSON_RECORD_DECLARE(FishingDepthData)

struct FishingUpgradeData {
  int level = 0;
  int value = 0;  // metres, fish or ten-thousandths, by kind
  int cost = 0;   // FishingExp to go from this level to the next
  std::string costUnit = "1";
  int limitSkillLevel = 0;
  std::string limitType;  // a kind's name whose level is also required, or empty
  int limitLevel = 0;
  Currency costCur;  // built at load
};
DH_JSON_RECORD_DECLARE(FishingUpgradeData)

struct skillLevelData {
  int level = 0;
  int needSkillExp = 0;
  std::string needSkillExpUnit = "1";
  int adExp = 0;
  std::string adExpUnit = "1";
  Currency needSkillExpCur;  // built at load
  Currency adExpCur;
};
DH_JSON_RECORD_DECLARE(skillLevelData)

struct ValueDrop {
  int id = 0;
  int value = 0;  // the drop-sum threshold of the row; rows ascend
  int ratio = 0;  // chance of a drop, out of 10000
  int minValue = 0;
  int maxValue = 0;
};
DH_JSON_RECORD_DECLARE(ValueDrop)

struct FishingData {
  static constexpr const char* kPath = "GameData/Fishing_data";

  FishingBase fishingBase;
  std::vector<FishData> fishDatas;
  std::vector<FishingDepthData> fishingDepthData;
  std::vector<FishingUpgradeData> depthUpgradeData;
  std::vector<FishingUpgradeData> fishCountUpgradeData;
  std::vector<FishingUpgradeData> protectDepthUpgradeData;
  std::vector<FishingUpgradeData> expBonusUpgradeData;
  std::vector<FishingUpgradeData> upSpeedSlowUpgradeData;
  std::vector<FishingUpgradeData> fishRareRatioUpgradeData;
  std::vector<skillLevelData> skillLevelDatas;
  std::vector<ValueDrop> valueDrops;

  // Builds the amounts, the parsed entries and the cumulative weights; once, after reading.
  void Init();

  // The rows by level or id, clamped into the table: below 1 the first, past the end the last. An
  // empty table (a broken file) answers a default row.
  const FishingUpgradeData& GetDepthValue(int level) const { return Row(depthUpgradeData, level); }
  const FishingUpgradeData& GetFishCountValue(int level) const { return Row(fishCountUpgradeData, level); }
  const FishingUpgradeData& GetProtectDepthValue(int level) const { return Row(protectDepthUpgradeData, level); }
  const FishingUpgradeData& GetExpBonusValue(int level) const { return Row(expBonusUpgradeData, level); }
  const FishingUpgradeData& GetUpSpeedSlowValue(int level) const { return Row(upSpeedSlowUpgradeData, level); }
  const FishingUpgradeData& GetFishRareRatioValue(int level) const { return Row(fishRareRatioUpgradeData, level); }
  const FishingUpgradeData& GetUpgradeValue(FishingUpgradeType type, int level) const { return Row(Table(type), level); }
  const std::vector<FishingUpgradeData>& Table(FishingUpgradeType type) const;
  const Currency& GetSkillLevelExp(int level) const { return Row(skillLevelDatas, level).needSkillExpCur; }
  const Currency& GetAdExp(int level) const { return Row(skillLevelDatas, level).adExpCur; }
  const FishData& GetFishData(int id) const { return Row(fishDatas, id); }
  // The diamond price of the day's extra try `index` (from 0), clamped into the table; 0 without one.
  int GetDiamondRewardFishingValue(int index) const;
  // How many extra tries diamonds can buy in a day.
  int DiamondPurchaseLimit() const { return static_cast<int>(fishingBase.diamondRewardFishingCount.size()); }

  // The gear a cast's drop sum wins: the chance from the row below the sum, the amount from the
  // row it reaches; 0 for no drop. Two rolls, chance first.
  int GetDropValueValue(int value, const RollInt& roll) const;
  // The same on the game's shared rolls.
  int GetDropValueValue(int value) const;

  // Rebuilds every depth row's cumulative weights, rare species' weights raised by `rareRatio`
  // ten-thousandths of themselves.
  void UpdateWeight(float rareRatio);

 private:
  template <class T>
  static const T& Row(const std::vector<T>& table, int n) {
    static const T none{};
    if (table.empty()) return none;
    const int last = static_cast<int>(table.size());
    return table[static_cast<std::size_t>((n < 1 ? 1 : n > last ? last : n) - 1)];
  }
};
DH_JSON_RECORD_DECLARE(FishingData)

// Parses a "species id,weight" entry: two whole numbers and one comma. False for anything else.
bool ParseFishEntry(std::string_view entry, int& species, int& weight);

// The game's rolls: the shared random stream of the fishing game.
int FishingRoll(int min, int max);

}  // namespace driftholm::MInigame_Fishing
