/*
 * Reads the global configuration into a GameData record and works out ad rewards from it. Load
 * fills the record through the JSON definitions below, then indexes the buildings by id and hands
 * the suffix table to Currency. A reward request picks the row for the scene level, draws a random
 * factor from that row's list and multiplies the income by it. An empty row table or factor list
 * is logged and yields a reward of 0.
 */
#include "game/core/GameData.h"

#include "engine/Json.h"
#include "engine/Log.h"
#include "game/core/GameDataJson.h"
#include "game/core/ResData.h"

namespace driftholm {

// The records' readers and writers, declared with the records.
DH_JSON_RECORD_DEFINE(DailyReward, name, reward, diamondsReplace)
DH_JSON_RECORD_DEFINE(DailyLoginWeekData, id, dailyReward)
DH_JSON_RECORD_DEFINE(DailyLoginData, dailyLoginWeekData)
DH_JSON_RECORD_DEFINE(DirectorSceneSetting, sceneId, directorIds)
DH_JSON_RECORD_DEFINE(ChestJsonData, id, name, rareCardCount, epicCardCount, RewardIdList)
DH_JSON_RECORD_DEFINE(ChestRewardData, id, chestItemType, CountNumber)
DH_JSON_RECORD_DEFINE(BuildData, id, name)
DH_JSON_RECORD_DEFINE(GlobalBaseData, characterSpeed, carSpeed, offlineBaseMaxSec, offlineMinSec,
                      offlineTripeDiamonds, offlineCoefficient, offlineFoodCoefficient, offlineOneEatSec,
                      FristCoachId, FristEpicCoachId, dailyProductRefreshDiamonds, legendaryRefreshDiamonds,
                      hungerBase, staminaBase, fishResShowLevel, warehouseShowLevel, fishCartShowLevel,
                      fishBreedCreateTime, GuidanceSurvivorsId1, GuidanceSurvivorsId2, GuidanceChooceSurvivorId,
                      FristManagerIdList, GuidanceChooseManager, resourceNotEnoughTipsLevel,
                      resourceNotEnoughTipsGearTime, resourceNotEnoughTipsWoodTime, TaskGuideTime, bgmcd,
                      ButtonTipDelayTime_CollectionItem, GuidanceExploreTime, GuidanceSkipBtnShowTime)
DH_JSON_RECORD_DEFINE(LoadingConfig, RefreshTime, LoadingTips, MinLoadtime, LoadingWorld_1NameText,
                      LoadingWorld_2NameText, LoadingWorld_3NameText)
DH_JSON_RECORD_DEFINE(EmojiConfig, time, angry)
DH_JSON_RECORD_DEFINE(DiamondsValue, coin, rareCard, epicCard, metal)
DH_JSON_RECORD_DEFINE(LevelRelationAdsConfig, StartLevel, OneSumDiamonds, OneSumCoins, OneSumWood, OneSumFood,
                      customer, ComeToXCar)
DH_JSON_RECORD_DEFINE(AdsConfig, masterSwitch, retryAdSeq, retryAdPeriod, noNextLevelAdsDays, nextLevelSafeDuration,
                      doubleAdsGuideTime, doubleAdsGuideInterval)
DH_JSON_RECORD_DEFINE(GameData, currency, globalBase, loadingConfig, emojiConfig, dailyLoginData, buildDatas,
                      DirectorSceneSettings, chestData, chestRewardDatas, diamondsValue, levelRelationAdsConfigs,
                      adsConfig)

void ChestRewardData::OnAfterRead() {
  // Derives the enum from the name read from the file, so chestItemType must be filled first. An
  // empty name means None and never reaches the parser.
  itemType = chestItemType.empty() ? ResourcesType::None : ParseResourcesTypeName(chestItemType);
}

namespace {

// A template over the entry type, so factor lists of different number types can share it; listName
// only serves the error line.
template <class Entry>
Currency Scaled(const Currency& income, const std::vector<Entry>& entries, const char* listName, engine::Rng& rng) {
  // Without this check the index below would point into an empty list.
  if (entries.empty()) {
    engine::Log::Error(std::string("levelRelationAdsConfigs row has no ") + listName + " entry; the ad reward is 0");
    return Currency(0);
  }
  // The upper bound has to be exclusive: with 3 entries the index may be 0 to 2. An income of 200
  // and a drawn entry of 1.5 give 300.
  const int index = rng.Range(0, static_cast<int>(entries.size()));
  return income * static_cast<float>(entries[static_cast<std::size_t>(index)]);
}

}  // namespace

// Despite its name, this scales wood income, by an entry of OneSumWood.
Currency LevelRelationAdsConfig::AdsMoneyResult(const Currency& woodIncome, engine::Rng& rng) const {
  return Scaled(woodIncome, OneSumWood, "OneSumWood", rng);
}

Currency LevelRelationAdsConfig::AdsFoodResult(const Currency& foodIncome, engine::Rng& rng) const {
  return Scaled(foodIncome, OneSumFood, "OneSumFood", rng);
}

// Reading comes first, since both later steps work on the fields it fills. The suffix table is set
// on the Currency class, not on this record, so loading another configuration affects amounts
// everywhere.
GameData GameData::Load(std::string_view path) {
  GameData data;
  ReadConfig(path, data);
  data.Init();
  data.InstallCurrencyUnits();
  return data;
}

void GameData::Init() {
  // Indexing runs once per record: buildings changed after the first call do not reach
  // buildDatasDict.
  if (init) return;
  init = true;
  // With a repeated id the last building in the list wins.
  for (const auto& build : buildDatas) buildDatasDict[build.id] = build;
}

bool GameData::InstallCurrencyUnits() const {
  if (currency.empty()) {
    engine::Log::Error("global configuration has no currency table; the amount suffix table stays as it is");
    return false;
  }
  return Currency::SetUnit(currency);
}

// The result points into levelRelationAdsConfigs, so it is valid only while this record lives and
// that list is unchanged.
const LevelRelationAdsConfig* GameData::GetStarLevelConfig(int sceneLevel) const {
  if (levelRelationAdsConfigs.empty()) {
    engine::Log::Error("levelRelationAdsConfigs is empty; there is no ad reward row");
    return nullptr;
  }
  // Looks for the first row that starts above the level; the row before it applies. This needs
  // rows in ascending StartLevel order. With starts 1, 10 and 20, level 12 stops at index 2 and
  // uses the row starting at 10. Level 50 finds no such row, so next stays 3 and the last row
  // applies.
  std::size_t next = levelRelationAdsConfigs.size();
  for (std::size_t i = 0; i < levelRelationAdsConfigs.size(); ++i) {
    if (levelRelationAdsConfigs[i].StartLevel > sceneLevel) {
      next = i;
      break;
    }
  }
  // A level below the first start gives next == 0; the first row then serves, as next - 1 would
  // wrap around.
  return &levelRelationAdsConfigs[next == 0 ? 0 : next - 1];
}

Currency GameData::AdsMoneyResult(int sceneLevel, const Currency& woodIncome, engine::Rng& rng) const {
  const auto* row = GetStarLevelConfig(sceneLevel);
  // A null row has already been logged by GetStarLevelConfig, so it simply becomes a reward of 0.
  return row ? row->AdsMoneyResult(woodIncome, rng) : Currency(0);
}

Currency GameData::AdsFoodResult(int sceneLevel, const Currency& foodIncome, engine::Rng& rng) const {
  const auto* row = GetStarLevelConfig(sceneLevel);
  return row ? row->AdsFoodResult(foodIncome, rng) : Currency(0);
}

}  // namespace driftholm
