#pragma once
// The survivor configuration ("GameData/survivor_data") and the saved roster record
// ("SurvivorSaveData"). The saved record writes its members in the order it declares them.
#include <map>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "engine/Math.h"
#include "game/actors/ActorTypes.h"

namespace driftholm {

class SurvivorManager;

// A price tier of paid offer refreshes.
struct RefreshSurvivor {
  int count = 0;
  int value = 0;
};
DH_JSON_RECORD(RefreshSurvivor, count, value)

struct SurvivorBaseData {
  float AdSpeedUpTime = 0;
  int AdSpeedUpNumber = 0;
  int DiamondSpeedUpTime = 0;
  std::vector<int> SurvivorsCd;
  int AddSurvivorCount = 0;
  std::vector<RefreshSurvivor> refreshSurvivors;
};
DH_JSON_RECORD(SurvivorBaseData, AdSpeedUpTime, AdSpeedUpNumber, DiamondSpeedUpTime, SurvivorsCd, AddSurvivorCount,
               refreshSurvivors)

struct SurvivorBonus {
  int id = 0;
  std::string survivorBonusStr;
  std::vector<int> effectValues;
  std::string effectExplain;
  std::string sign;
  // Built after reading.
  SurvivorBonusType survivorBonusType = SurvivorBonusType::None;
  std::string effectExplaintxt;

  void OnAfterRead();
  // The description with "!*" turned into the coloured signed percentage.
  void Localise(const std::string& description);
};
DH_JSON_RECORD(SurvivorBonus, id, survivorBonusStr, effectValues, effectExplain, sign)

struct SurvivorData {
  int id = 0;
  int qualityInt = 0;
  std::string survivorTypeStr;
  std::string nameLanguageId;
  std::string modelName;
  std::string headIconName;
  std::vector<int> survivorBonusId;
  int baseStaminaValue = 0;
  int baseSatietyValue = 0;
  // Built after reading.
  SurvivorQuality quality = SurvivorQuality::None;
  SurvivorType survivorType = SurvivorType::None;
  std::string realName;

  void OnAfterRead();
  // The kind's bonuses in `survivorBonusId` order, skipping ids without a row.
  std::vector<const SurvivorBonus*> GetBonuses(const SurvivorManager& manager) const;
  // The card's bonus text: each description with "000000FF" replaced by `colour` as RRGGBBAA;
  // with two or more, each followed by a comma.
  static std::string GetGetBonusesString(const std::vector<const SurvivorBonus*>& bonuses, engine::Color colour);
};
DH_JSON_RECORD(SurvivorData, id, qualityInt, survivorTypeStr, nameLanguageId, modelName, headIconName, survivorBonusId,
               baseStaminaValue, baseSatietyValue)

struct RefreshWeights {
  int id = 0;
  int baseWeight = 0;
  int diaondWeight = 0;
  int maxCount = 0;
  int minCount = 0;
  int getLimit = 0;
  std::vector<int> mutexId;
};
DH_JSON_RECORD(RefreshWeights, id, baseWeight, diaondWeight, maxCount, minCount, getLimit, mutexId)

struct WorldRefreshWeights {
  int id = 0;
  std::vector<RefreshWeights> refreshWeights;
};
DH_JSON_RECORD(WorldRefreshWeights, id, refreshWeights)

struct SurvivorJsonData {
  SurvivorBaseData survivorBaseDatas;
  std::vector<SurvivorData> survivorDatas;
  std::vector<SurvivorBonus> survivorBonus;
  std::vector<WorldRefreshWeights> worldRefreshWeights;
};
DH_JSON_RECORD(SurvivorJsonData, survivorBaseDatas, survivorDatas, survivorBonus, worldRefreshWeights)

struct SurvivorSaveData {
  static constexpr const char* SAVE_KEY = "SurvivorSaveData";

  struct SurvivorInstance {
    int survivorId = 0;
    int uniqueId = 0;
    friend bool operator==(const SurvivorInstance&, const SurvivorInstance&) = default;
  };
  struct WorldSurvivors {
    int worldId = 0;
    std::vector<SurvivorInstance> survivorIds;
  };
  struct CurSurvivorValue {
    int id = 0;
    int minCount = 0;
    int guarantee = 0;
    int weightValue = 0;
  };

  std::vector<int> curSurvivors;
  std::vector<WorldSurvivors> worldSurvivors;
  std::vector<CurSurvivorValue> curSurvivorValues;
};
DH_JSON_RECORD(SurvivorSaveData::SurvivorInstance, survivorId, uniqueId)
DH_JSON_RECORD(SurvivorSaveData::WorldSurvivors, worldId, survivorIds)
DH_JSON_RECORD(SurvivorSaveData::CurSurvivorValue, id, minCount, guarantee, weightValue)
DH_JSON_RECORD(SurvivorSaveData, curSurvivors, worldSurvivors, curSurvivorValues)

}  // namespace driftholm
