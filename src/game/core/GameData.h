#pragma once
// The global configuration "GameData/global_data": the amount suffix table, global tuning values,
// loading texts, emoji timing, the tables of daily login, directors and chests, diamond prices and
// the rewarded-ad amounts by star level. Read once at start and not changed afterwards.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/JsonRecord.h"
#include "engine/Random.h"
#include "game/core/Currency.h"
#include "game/core/GameDataRows.h"

namespace driftholm {

struct BuildData {
  std::string id;
  std::string name;  // a language key
};
DH_JSON_RECORD_DECLARE(BuildData)

struct GlobalBaseData {
  float characterSpeed = 2;
  float carSpeed = 5;
  int offlineBaseMaxSec = 0;
  int offlineMinSec = 0;
  int offlineTripeDiamonds = 0;
  float offlineCoefficient = 0;
  float offlineFoodCoefficient = 0;
  float offlineOneEatSec = 0;
  std::vector<int> FristCoachId;
  std::vector<int> FristEpicCoachId;
  std::vector<int> dailyProductRefreshDiamonds;
  std::vector<int> legendaryRefreshDiamonds;
  float hungerBase = 0;
  float staminaBase = 0;
  std::vector<int> fishResShowLevel;
  std::vector<int> warehouseShowLevel;
  std::vector<int> fishCartShowLevel;
  float fishBreedCreateTime = 0;
  std::vector<int> GuidanceSurvivorsId1;
  std::vector<int> GuidanceSurvivorsId2;
  int GuidanceChooceSurvivorId = 0;
  std::vector<int> FristManagerIdList;
  int GuidanceChooseManager = 0;
  int resourceNotEnoughTipsLevel = 0;
  int resourceNotEnoughTipsGearTime = 0;
  int resourceNotEnoughTipsWoodTime = 0;
  float TaskGuideTime = 5;
  int bgmcd = 0;
  float ButtonTipDelayTime_CollectionItem = 0;
  float GuidanceExploreTime = 1560;
  float GuidanceSkipBtnShowTime = 3;
};
DH_JSON_RECORD_DECLARE(GlobalBaseData)

struct LoadingConfig {
  float RefreshTime = 0;  // seconds between loading tips
  std::vector<std::string> LoadingTips;
  float MinLoadtime = 0;
  std::string LoadingWorld_1NameText;
  std::string LoadingWorld_2NameText;
  std::string LoadingWorld_3NameText;
};
DH_JSON_RECORD_DECLARE(LoadingConfig)

struct EmojiConfig {
  float time = 0;
  std::vector<std::string> angry;
};
DH_JSON_RECORD_DECLARE(EmojiConfig)

// Diamond price of one unit of each.
struct DiamondsValue {
  int coin = 1;
  int rareCard = 20;
  int epicCard = 40;
  int metal = 2;
};
DH_JSON_RECORD_DECLARE(DiamondsValue)

// Rewarded-ad amounts from a star level on.
struct LevelRelationAdsConfig {
  int StartLevel = 0;
  std::vector<int> OneSumDiamonds;
  std::vector<int> OneSumCoins;
  std::vector<float> OneSumWood;  // multiples of the wood income
  std::vector<int> OneSumFood;    // multiples of the food income
  std::vector<int> customer;
  std::vector<int> ComeToXCar;

  // The wood income times one entry of OneSumWood drawn at random; 0 with an error line when
  // the row has no entry.
  Currency AdsMoneyResult(const Currency& woodIncome, engine::Rng& rng = engine::Random::Shared()) const;
  // The food income times one entry of OneSumFood drawn the same way.
  Currency AdsFoodResult(const Currency& foodIncome, engine::Rng& rng = engine::Random::Shared()) const;
};
DH_JSON_RECORD_DECLARE(LevelRelationAdsConfig)

struct AdsConfig {
  int masterSwitch = 0;
  std::vector<int> retryAdSeq;
  int retryAdPeriod = 0;
  int noNextLevelAdsDays = 0;
  int nextLevelSafeDuration = 0;
  float doubleAdsGuideTime = 0;
  float doubleAdsGuideInterval = 0;
};
DH_JSON_RECORD_DECLARE(AdsConfig)

class GameData {
 public:
  static constexpr std::string_view kPath = "GameData/global_data";

  std::vector<std::string> currency;  // the amount suffix table
  GlobalBaseData globalBase;
  LoadingConfig loadingConfig;
  EmojiConfig emojiConfig;
  DailyLoginData dailyLoginData;
  std::vector<BuildData> buildDatas;
  std::vector<DirectorSceneSetting> DirectorSceneSettings;
  std::vector<ChestJsonData> chestData;
  std::vector<ChestRewardData> chestRewardDatas;
  DiamondsValue diamondsValue;
  std::vector<LevelRelationAdsConfig> levelRelationAdsConfigs;
  AdsConfig adsConfig;

  // Built by Init, not read from the file: building id text -> building (a later duplicate id
  // replaces an earlier one).
  std::map<std::string, BuildData> buildDatasDict;

  // Reads the global configuration (defaults and an error line when it is missing or broken),
  // runs Init and installs its suffix table as the amount table.
  static GameData Load(std::string_view path = kPath);

  // Once: indexes buildDatas into buildDatasDict.
  void Init();
  bool IsInit() const { return init; }

  // Replaces the amount suffix table with `currency`. An empty or missing table keeps the table
  // in force (amounts would otherwise have no groups), with an error line; false then.
  bool InstallCurrencyUnits() const;

  // The ad row for a star level: the row before the first whose StartLevel is above the level,
  // the last when none is, the first when the level is below every row. Null with an error line
  // when the table is empty.
  const LevelRelationAdsConfig* GetStarLevelConfig(int sceneLevel) const;
  // The ad reward amounts of that row; 0 with an error line when there is no row or no entry.
  Currency AdsMoneyResult(int sceneLevel, const Currency& woodIncome,
                          engine::Rng& rng = engine::Random::Shared()) const;
  Currency AdsFoodResult(int sceneLevel, const Currency& foodIncome,
                         engine::Rng& rng = engine::Random::Shared()) const;

 private:
  bool init = false;
};
DH_JSON_RECORD_DECLARE(GameData)

}  // namespace driftholm
