#pragma once
// Everything known about survivors apart from their walking bodies: the survivor configuration
// (kinds with quality, job, name, model and bonuses), the roster of every world with its unique
// ids, and the saved record that keeps the roster and the recruit counters between runs.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Random.h"
#include "game/actors/SurvivorData.h"
#include "game/core/SingleInstance.h"

namespace driftholm {

class SurvivorManager : public SingleInstance<SurvivorManager> {
 public:
  static constexpr const char* SAVE_KEY = SurvivorSaveData::SAVE_KEY;
  static constexpr const char* Survivors_RoundSave = "Survivors_RoundSave";
  static constexpr const char* Diamond_Count = "Diamond_Count";
  static constexpr const char* Free_Count = "Free_Count";
  // A saved text that could not be read is kept here, once, before anything overwrites the key.
  static constexpr const char* kBrokenSaveKey = "SurvivorSaveData_unread";
  static constexpr int _maxRange = 1000;
  static constexpr const char* kPlaceholderName = "Survivor";
  static constexpr const char* kDefaultModel = "Char_chef_1";

  SurvivorJsonData SJD;
  SurvivorSaveData currentSaveData;
  std::string defaultPath = "GameData/survivor_data";
  std::string resetPath;
  int survivorCount = 1;
  int diamondCount = 1;
  int MaxFreeCount = 0;
  int NowFreeCount = 0;
  std::map<int, int> survivorObtainCount;

  // Built after loading.
  std::map<int, SurvivorData> survivorDatasDict;
  std::map<int, SurvivorBonus> survivorBonusDict;
  std::map<int, WorldRefreshWeights> idRefreshWeightsDic;
  std::vector<std::pair<int, RefreshWeights>> curRefreshWeightsDic;
  std::vector<std::pair<int, std::vector<SurvivorSaveData::SurvivorInstance>>> curWorldSurvivorDic;
  std::unordered_map<int, int> uniqueIdToSurvivorIdMap;
  std::vector<std::pair<int, SurvivorSaveData::CurSurvivorValue>> curSurvivorValueDic;

  void Init() override;
  bool initialized() const { return init_; }

  // Configuration (already read by Init); `world` picks the refresh weights.
  void LoadConfig(const SurvivorJsonData& data, int world);
  // Saved record over the current one: the roster maps are rebuilt and ids marked used.
  void LoadSave();

  std::vector<SurvivorSaveData::SurvivorInstance> GetSurvivors(int worldId) const;
  SurvivorType GetSurvivorType(int survivorId) const;
  std::string GetSurvivorName(int survivorId) const;
  std::string GetSurvivorModelName(int survivorId) const;
  int GetSurvivorIdToQuality(int survivorId) const;
  int GetSurvivorQuality(int uniqueId) const;
  // The kind of a roster entry; -1 with an error line for a unique id on no roster.
  int UniqueIdByGetSurvivorId(int uniqueId) const;
  int GetSurvivorIdByUniqueId(int uniqueId) const;
  int GenerateUniqueRandom();
  void RemoveGenerateUnique(int uniqueId);
  bool IsUniqueIdUsed(int uniqueId) const { return usedUniqueIds_.count(uniqueId) > 0; }
  // Unique ids GenerateUniqueRandom can still hand out.
  int FreeUniqueIdCount() const;
  void AddSurvivor(int worldId, int survivorId, int uniqueId);
  void RemoveSurvivor(int worldId, int uniqueId);
  void SaveToDisk();
  // The record as it is saved.
  std::string SaveText();
  const SurvivorBonus* GetSurvivorBonus(int bonusId) const;
  const SurvivorData* GetSurvivorData(int survivorId) const;
  float CalculateSatietyTotal(int uniqueId, SurvivorBonusType type) const;
  std::vector<int>& GetCurSurvivors() { return currentSaveData.curSurvivors; }
  void ClearCurSurvivors() { currentSaveData.curSurvivors.clear(); }
  void InitWorld(int worldId);

  // The recruit counters' start-up steps.
  void InitCurSurvivorValue();
  void ResetCurSurvivorValue();
  void InitSurvivorObtainCount();
  void AddCounter();
  // Nothing to do: the owned counts are rebuilt by AddCounter.
  void InitCounter() {}

  // The recruit offer: up to three kinds drawn by weight with pity, rest, exclusions and limits
  // (fixed offers while the survivor guide runs); the counters move with every draw.
  std::vector<int> PerformRefresh(bool useDiamond);
  // One pick among `candidates` (kinds of the current world, in offer-priority order).
  int CalculateWeightedRandom(const std::vector<const RefreshWeights*>& candidates, bool useDiamond);
  void BatchUpdateRefreshState(const std::vector<int>& offer, bool useDiamond);
  // The kinds that may be offered now, with `excluded` kept out.
  std::vector<const RefreshWeights*> ValidCandidates(const std::set<int>& excluded) const;
  // Saves the counters and `offer` (the panel's current offer) with the record, and flushes.
  void SaveOfflineGuaranteed(const std::vector<int>& offer);
  // The diamonds of the n-th paid refresh of a round.
  int GetRefreshDiamondValue(int n) const;
  int GetGuaranteeLimit(int survivorId) const;
  int GetDamondWeightt(int survivorId) const;
  SurvivorSaveData::CurSurvivorValue* CurValue(int survivorId);
  // Free refreshes: the camp sets the allowance, a round's end refills it, each use spends one
  // and moves the paid price on.
  void UpdateMaxFreeCount(int max);
  void UpdateNowFreeCount();
  void CutNowFreeCount();
  // The roll of one weighted draw in [0, total); tests script it, else the recruit stream.
  std::function<int(int total)> drawRoll;

  // Texts in the current language, again on every change of language.
  void Localise();

 private:
  std::vector<SurvivorSaveData::SurvivorInstance>* WorldList(int worldId);
  int world_ = 1;
  bool init_ = false;
  std::set<int> usedUniqueIds_;
  // Unique ids come from a stream of their own, so a new game's roster is the same on every run
  // of it (and its saved state with it).
  engine::Rng idRng_{20240601u};
  // The offers' own stream, from the run's seed, so other rolls do not shift them.
  engine::RandomStream recruitRng_{"SurvivorRecruit"};
};

}  // namespace driftholm
