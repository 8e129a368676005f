#pragma once
// Chests: never kept in the wallet, a chest is opened the moment it is granted. Its contents are
// drawn from the chest tables of the global configuration (resource amounts and director cards of
// two qualities, the free chest's first cards from a fixed list), paid at once (cards to the
// directors, resources to the wallet) and shown later in "ChestPanel", one reveal at a time, in
// the order the chests were opened. The manager outlives a world scene.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Random.h"
#include "game/core/GameDataRows.h"
#include "game/core/ResData.h"
#include "game/core/SingleInstance.h"
#include "game/panels/ChestPlane.h"

namespace driftholm {

// A preview line of a chest: a type it pays, with its count of cards (0 for resources).
struct ChestRewardUIData {
  ResourcesType itemType = ResourcesType::None;
  int Number = 0;
};

// The display odds of a chest in the shop's chest window; the draw does not use them.
struct ChestProbability {
  ChestProbability(float rare, float epic, float legen, std::string guarantees)
      : RareQuality(rare), EpicQuality(epic), LegenQuality(legen), GuaranteesStr(std::move(guarantees)) {}
  float RareQuality = 0, EpicQuality = 0, LegenQuality = 0;
  std::string GuaranteesStr;
};

// The chest tables of the running game, and the draw of one chest.
class ChestData {
 public:
  std::vector<ChestJsonData> chestData;
  std::vector<ChestRewardData> chestRewardDatas;
  std::map<int, const ChestJsonData*> chestDataDic;
  std::map<int, const ChestRewardData*> chestRewardDic;
  // The free chest's first rare cards, one per free chest until the list is used up.
  std::vector<int> fristManagerIdList;

  // The directors of a quality (1 rare, 2 epic) that may come out of a chest; unset: the
  // director model's answer.
  std::function<std::vector<int>(int quality)> cardSource;

  ChestData() = default;
  ChestData(std::vector<ChestJsonData> chests, std::vector<ChestRewardData> rewards, std::vector<int> firstList);
  void Init();

  // The contents of one chest in draw order: ("Director", id) for a card, (type name, amount) for
  // a resource. `firstChestCount` is how many entries of the first-card list are used; a free
  // chest that takes one counts it up.
  std::vector<std::pair<std::string, int>> OpenChest(int chestId, int& firstChestCount);
  std::vector<int> GetCardIds(int quality);
  // A uniform pick among the non-zero ids; 0 when there is none.
  int GetCardId(const std::vector<int>& ids);

  // What the candidates of an opening are: fetched once per quality for all its chests, then
  // handed to each chest afresh (nothing is credited while the chests of one opening are drawn).
  void BeginOpening() { candidates_.clear(); }

 private:
  struct PoolEntry {
    int id = 0;
    int preferred = 0;
    int given = 0;
  };
  void HandOutExtras(std::vector<PoolEntry>& pool, int& left, std::vector<std::pair<std::string, int>>& out);
  const std::vector<int>& Candidates(int quality);

  std::map<int, std::vector<int>> candidates_;
  engine::RandomStream random_{"ChestData"};
};

class ChestManager : public SingleInstance<ChestManager> {
 public:
  static constexpr const char* kFirstChestKey = "first_chest_open";
  static constexpr const char* kOpenChestCountKey = "OpenChestCount";

  // One reveal: the chest type, the cards merged by director and the resources merged by type.
  struct OpenedChest {
    ResourcesType type = ResourcesType::None;
    std::vector<ChestDirectorCard> cards;
    std::vector<ResData> resources;
  };

  bool IsInit = false;
  bool IsIniting = false;
  std::unique_ptr<ChestData> chestData;
  std::vector<OpenedChest> OpenChestList;
  // A reveal is on screen; the panel clears it when it closes.
  bool IsShowPanel = false;
  float time = 0;
  // Chests opened in this run (the headless summary).
  int openedThisRun = 0;

  void Awake() override;
  void Init() override;
  void Update() override;

  // Opens `number` chests of a chest type, granted on `channel`.
  void OpenChest(ResourcesType resourcesType, int number, const std::string& channel);
  void OpenChest(ResourcesType resourcesType, int chestId, int number);
  static bool JudgeIsChestResourcesType(ResourcesType type);
  static int GetChestId(ResourcesType type);
  // The types a chest pays, in the order its rows first name them.
  std::vector<ChestRewardUIData> GetRewardDatas(ResourcesType type);
  // Cards by director in order of first appearance, each with whether the director is new.
  static std::vector<ChestDirectorCard> RemoveDuplicates(const std::vector<int>& ids, const std::function<bool(int)>& isNew);
  // Resources by type in order of first appearance; Income becomes wood worth that many minutes
  // of `woodIncome`, rounded up.
  static std::vector<ResData> GetRes(const std::vector<std::pair<ResourcesType, float>>& res, float woodIncome);
  void ShowPanelUI(const OpenedChest& chest);
  // The reveal panel closed.
  void RevealEnded() { IsShowPanel = false; }

  static void RegisterReveal();

 private:
  ChestData& Data();
};

}  // namespace driftholm
