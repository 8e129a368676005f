/*
 * Draws the contents of chests, pays them at once and queues their reveals. An opening fetches the
 * card candidates once per quality, draws chest by chest into one flat list, then merges cards by
 * director and resources by type before crediting them. The merged result goes into a queue that
 * the frame update empties one entry at a time, so payment does not wait for the reveal. The
 * tables are copied from the game data on first use, and the reveal panel reports its end through
 * a hook that has to be registered.
 */
#include "game/progression/rewards/ChestManager.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "game/actors/Director.h"
#include "game/actors/DirectorManager.h"
#include "game/core/AudioManager.h"
#include "game/core/CoreLinks.h"
#include "game/core/G.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/StartupPhases.h"
#include "game/sdk/analytics/SDKLog.h"
#include "game/ui/UIManager.h"

namespace driftholm {

namespace {
// Seconds that must add up between two looks at the reveal queue.
constexpr float kRevealCheckSeconds = 0.1f;

// A row of these types pays its amount; every other resource row is passed over by the draw.
bool IsPaidResource(ResourcesType t) {
  return t == ResourcesType::Wood || t == ResourcesType::Metal || t == ResourcesType::Coin || t == ResourcesType::Food ||
         t == ResourcesType::Income;
}
bool IsCard(ResourcesType t) { return t == ResourcesType::RareCard || t == ResourcesType::EpicCard; }

// Null while there is no game manager, so callers test the result before they use it.
GameManager* RunningGameManager() { return GameManager::IsNull() ? nullptr : GameManager::Instance(); }
}  // namespace

// ---------------------------------------------------------------- the tables and the draw

ChestData::ChestData(std::vector<ChestJsonData> chests, std::vector<ChestRewardData> rewards, std::vector<int> firstList)
    : chestData(std::move(chests)), chestRewardDatas(std::move(rewards)), fristManagerIdList(std::move(firstList)) {
  Init();
}

// The dictionaries point into the two vectors, so this has to run again after either of them is
// refilled or reallocated. When an id occurs twice, the later row wins.
void ChestData::Init() {
  chestDataDic.clear();
  chestRewardDic.clear();
  for (const auto& c : chestData) chestDataDic[c.id] = &c;
  for (const auto& r : chestRewardDatas) chestRewardDic[r.id] = &r;
}

std::vector<int> ChestData::GetCardIds(int quality) {
  if (cardSource) return cardSource(quality);
  return DirectorManager::Instance()->GetGainNormalDirector(quality);
}

// Asks the card source only on the first request for a quality. The answer then stays until
// BeginOpening clears it, so cards credited after a previous opening are taken into account only
// from the next one on.
const std::vector<int>& ChestData::Candidates(int quality) {
  auto it = candidates_.find(quality);
  if (it == candidates_.end()) it = candidates_.emplace(quality, GetCardIds(quality)).first;
  return it->second;
}

// Zero ids are left out because 0 is the answer for no card. With ids 7 and 9 the draw holds ten
// entries, five of each, so each has a chance of 5 in 10.
int ChestData::GetCardId(const std::vector<int>& ids) {
  // Every candidate stands in the draw five times: the pick is uniform among them.
  std::vector<int> draw;
  for (int id : ids) {
    if (id != 0) draw.insert(draw.end(), 5, id);
  }
  if (draw.empty()) return 0;
  return draw[static_cast<std::size_t>(random_.Range(0, static_cast<int>(draw.size())))];
}

// Spends the card allowance that the reward rows left over, on cards this chest has already given.
// The check for an empty pool is needed: the second loop indexes the pool and takes a remainder by
// its size. Each copy becomes an entry of its own in the output and is merged later by
// RemoveDuplicates.
void ChestData::HandOutExtras(std::vector<PoolEntry>& pool, int& left, std::vector<std::pair<std::string, int>>& out) {
  if (pool.empty() || left <= 0) return;
  // Up to each card's preferred copies first, a copy at a time with an even chance.
  bool allFull = false;
  while (left > 0 && !allFull) {
    // A pass ends the loop only if it met no card below its preferred count. A failed chance still
    // clears the flag, so the next pass tries that card again.
    allFull = true;
    for (PoolEntry& e : pool) {
      if (left <= 0) break;
      if (e.given >= e.preferred) continue;
      allFull = false;
      if (random_.value() > 0.5f) {
        out.emplace_back("Director", e.id);
        ++e.given;
        --left;
      }
    }
  }
  // Every card has its preferred copies: round the pool until none is left.
  for (std::size_t i = 0; left > 0; i = (i + 1) % pool.size()) {
    if (random_.value() > 0.5f) {
      out.emplace_back("Director", pool[i].id);
      ++pool[i].given;
      --left;
    }
  }
}

// Works in two steps: each card row gives at most one card, then HandOutExtras spends what
// remains. With a rare count of 10 and three rare rows that each yield a card, 7 further copies
// are spread over those three.
std::vector<std::pair<std::string, int>> ChestData::OpenChest(int chestId, int& firstChestCount) {
  std::vector<std::pair<std::string, int>> out;
  auto chest = chestDataDic.find(chestId);
  if (chest == chestDataDic.end()) return out;
  // A reward row with too few numbers makes at() throw. The entries drawn so far are still
  // returned, but the remaining rows and the extras of this chest are dropped.
  try {
    const ChestJsonData& row = *chest->second;
    int rareLeft = row.rareCardCount;
    int epicLeft = row.epicCardCount;
    std::vector<PoolEntry> rarePool, epicPool;
    std::vector<int> rare, epic;
    bool haveRare = false, haveEpic = false;
    for (int rewardId : row.RewardIdList) {
      auto reward = chestRewardDic.find(rewardId);
      if (reward == chestRewardDic.end()) continue;
      const ChestRewardData& r = *reward->second;
      const std::vector<int>& n = r.CountNumber;
      if (IsPaidResource(r.itemType)) {
        const int amount = random_.Range(n.at(0), n.at(1));
        out.emplace_back(std::string(ToName(r.itemType)), amount);
        continue;
      }
      if (!IsCard(r.itemType)) continue;
      const bool isRare = r.itemType == ResourcesType::RareCard;
      int& left = isRare ? rareLeft : epicLeft;
      // For a card row the first number only decides whether the row takes part. The second
      // becomes the preferred number of copies, of which this draw counts as the first.
      if (left < 1 || n.at(0) < 1) continue;
      std::vector<int>& candidates = isRare ? rare : epic;
      bool& have = isRare ? haveRare : haveEpic;
      if (!have) {
        // This is a copy, so the erase further down affects this chest alone and the next chest of
        // the opening starts with the full list again.
        candidates = Candidates(isRare ? 1 : 2);
        have = true;
      }
      int card = 0;
      // The fixed list is tried before the check for empty candidates, so its cards come out even
      // when the directors offer none. Only rare rows of chest 1 use it.
      if (isRare && chestId == 1 && firstChestCount < static_cast<int>(fristManagerIdList.size())) {
        card = fristManagerIdList[static_cast<std::size_t>(firstChestCount)];
        ++firstChestCount;
        engine::Log::Info("宝箱：第一次必定教练Id = " + std::to_string(card));
      } else if (candidates.empty()) {
        continue;
      } else {
        card = GetCardId(candidates);
      }
      if (card != 0) {
        // Taking the card out of the candidates keeps later rows of this chest from drawing it at
        // random again; more copies come from the extras.
        std::erase(candidates, card);
        (isRare ? rarePool : epicPool).push_back({card, n.at(1), 1});
        out.emplace_back("Director", card);
      }
      // The allowance shrinks even when the pick gave 0, whereas an empty candidate list skips
      // this line.
      --left;
    }
    HandOutExtras(rarePool, rareLeft, out);
    HandOutExtras(epicPool, epicLeft, out);
  } catch (const std::exception& ex) {
    engine::Log::Error(std::string("开宝箱出错: ") + ex.what());
  }
  return out;
}

// ---------------------------------------------------------------- the manager

void ChestManager::Awake() { engine::DontDestroyOnLoad(gameObject()); }

// Builds the tables on first use, so an opening works even before Init has run. The rows are
// copied, which lets the dictionaries point into the manager's own vectors.
ChestData& ChestManager::Data() {
  if (!chestData) {
    const GameData* gd = G::dc().gd.get();
    chestData = gd ? std::make_unique<ChestData>(gd->chestData, gd->chestRewardDatas, gd->globalBase.FristManagerIdList)
                   : std::make_unique<ChestData>();
  }
  return *chestData;
}

// The panel check stands before the early return, so a repeated call makes the panel again if it
// no longer exists while the tables are built only once.
void ChestManager::Init() {
  StartupTrace("ChestManager.Init");
  if (!UIManager::Instance()->IsExistPanel(ChestPlane::kName)) UIManager::Instance()->CreatePanel(ChestPlane::kName);
  if (IsInit || IsIniting) return;
  IsIniting = true;
  Data();
  IsIniting = false;
  IsInit = true;
}

bool ChestManager::JudgeIsChestResourcesType(ResourcesType type) {
  if (GetChestId(type) >= 0) return true;
  engine::Log::Error("传过来的ResourcesType不是宝箱");
  return false;
}

// The result is the key into the chest table. Since 0 is a valid chest, callers must test for a
// negative value and not for zero.
int ChestManager::GetChestId(ResourcesType type) {
  switch (type) {
    case ResourcesType::CurrenyChest: return 0;
    case ResourcesType::FreeChest: return 1;
    case ResourcesType::RareChest: return 2;
    case ResourcesType::EpicChest: return 3;
    case ResourcesType::LegendChest: return 4;
    default: return -1;
  }
}

void ChestManager::OpenChest(ResourcesType resourcesType, int number, const std::string& channel) {
  if (!JudgeIsChestResourcesType(resourcesType)) return;
  OpenChest(resourcesType, GetChestId(resourcesType), number);
  SDKLog::AddResEvent(resourcesType, static_cast<float>(number), channel);
}

// A linear search keeps the order of first appearance, which a map would lose: 5, 8, 5 gives 5
// twice, then 8 once. isNew is asked once per director, at its first card.
std::vector<ChestDirectorCard> ChestManager::RemoveDuplicates(const std::vector<int>& ids, const std::function<bool(int)>& isNew) {
  std::vector<ChestDirectorCard> out;
  for (int id : ids) {
    auto it = std::find_if(out.begin(), out.end(), [id](const ChestDirectorCard& c) { return c.id == id; });
    if (it != out.end()) {
      ++it->count;
    } else {
      out.push_back({id, 1, isNew ? isNew(id) : false});
    }
  }
  return out;
}

std::vector<ResData> ChestManager::GetRes(const std::vector<std::pair<ResourcesType, float>>& res, float woodIncome) {
  std::vector<std::pair<ResourcesType, long long>> merged;
  for (auto [type, amount] : res) {
    long long value = static_cast<long long>(amount);
    if (type == ResourcesType::Income) {
      // The type changes before the search, so income joins an existing wood entry. At 2.5 wood
      // per minute, 3 minutes are 7.5 and become 8; together with a wood row of 100 that makes
      // 108. The tiny subtraction keeps an excess of less than a billionth from adding a whole
      // unit.
      type = ResourcesType::Wood;
      value = static_cast<long long>(std::ceil(static_cast<double>(woodIncome) * amount - 1e-9));
    }
    auto it = std::find_if(merged.begin(), merged.end(), [type](const auto& m) { return m.first == type; });
    if (it != merged.end()) {
      it->second += value;
    } else {
      merged.emplace_back(type, value);
    }
  }
  std::vector<ResData> out;
  out.reserve(merged.size());
  for (const auto& [type, value] : merged) out.emplace_back(type, Currency(std::to_string(std::max(0LL, value))));
  return out;
}

// All chests are drawn before anything is credited, then each merged card and resource is paid
// once and the reveal is queued.
void ChestManager::OpenChest(ResourcesType resourcesType, int chestId, int number) {
  ChestData& data = Data();
  data.BeginOpening();
  int firstCount = PlayerPrefsDictionary::GetCount(kFirstChestKey, 0);
  const int firstBefore = firstCount;
  std::vector<int> cardIds;
  std::vector<std::pair<ResourcesType, float>> res;
  for (int i = 0; i < number; ++i) {
    for (const auto& [kind, value] : data.OpenChest(chestId, firstCount)) {
      if (kind == "Director") {
        cardIds.push_back(value);
      } else if (auto type = ResourcesTypeFromName(kind)) {
        res.emplace_back(*type, static_cast<float>(value));
      }
    }
  }
  DirectorManager* directors = cardIds.empty() ? nullptr : DirectorManager::Instance();
  // Whether a director is new must be asked before the cards are added below, as the reveal shows
  // the state from before this chest.
  std::vector<ChestDirectorCard> cards = RemoveDuplicates(cardIds, [directors](int id) {
    const Director* d = directors ? directors->GetDiretor(id) : nullptr;
    return d && d->IsNew();
  });
  GameManager* gm = RunningGameManager();
  std::vector<ResData> resources = GetRes(res, gm ? gm->GetWoodIncome().GetValueFloat() : 0.0f);
  for (const ChestDirectorCard& c : cards) directors->AddDirectorCards(c.id, c.count);
  // The first-card count is saved with the cards it gave, in their frame.
  if (firstCount != firstBefore) PlayerPrefsDictionary::SetInt(kFirstChestKey, firstCount);
  if (gm) {
    for (ResData& r : resources) gm->AddResource(r.eType, r.GetCurrency(), "ChestReward");
  }
  // The lists are moved away here, so crediting has to be finished by now.
  OpenChestList.push_back({resourcesType, std::move(cards), std::move(resources)});
  openedThisRun += number;
  PlayerPrefsDictionary::SetInt(kOpenChestCountKey, PlayerPrefsDictionary::GetCount(kOpenChestCountKey, 0) + number);
  if (Links().checkCollectionCondition) Links().checkCollectionCondition(kOpenChestCountKey);
  if (AudioManager::instance) AudioManager::instance->PlaySfx(AudioManager::instance->unlock, 0, 1);
}

// Card numbers come from the chest's totals, not from its reward rows, so a type named by several
// rows needs just one line. Income keeps a line of its own here, although the payout turns it into
// wood.
std::vector<ChestRewardUIData> ChestManager::GetRewardDatas(ResourcesType type) {
  std::vector<ChestRewardUIData> out;
  ChestData& data = Data();
  auto chest = data.chestDataDic.find(GetChestId(type));
  if (chest == data.chestDataDic.end()) return out;
  for (int rewardId : chest->second->RewardIdList) {
    auto reward = data.chestRewardDic.find(rewardId);
    if (reward == data.chestRewardDic.end()) continue;
    const ResourcesType t = reward->second->itemType;
    // Only what the draw pays is shown.
    if (!IsPaidResource(t) && !IsCard(t)) continue;
    if (std::any_of(out.begin(), out.end(), [t](const ChestRewardUIData& d) { return d.itemType == t; })) continue;
    int number = 0;
    if (t == ResourcesType::RareCard) number = chest->second->rareCardCount;
    if (t == ResourcesType::EpicCard) number = chest->second->epicCardCount;
    out.push_back({t, number});
  }
  return out;
}

void ChestManager::Update() {
  time += static_cast<float>(engine::Runtime::Current().deltaTime());
  if (time < kRevealCheckSeconds) return;
  time = 0;
  if (IsShowPanel || OpenChestList.empty()) return;
  // The closing reveal is still leaving the stack: opening it again now would be ignored.
  if (UIManager::Instance()->IsShowPanel(ChestPlane::kName)) return;
  // The entry leaves the queue before it is shown, so the same chest is not revealed twice.
  OpenedChest next = std::move(OpenChestList.front());
  OpenChestList.erase(OpenChestList.begin());
  ShowPanelUI(next);
}

// The flag holds back the next reveal until RevealEnded clears it. It is set before the panel
// opens, so an end reported during that call is not overwritten.
void ChestManager::ShowPanelUI(const OpenedChest& chest) {
  IsShowPanel = true;
  UIManager::Instance()->ShowPopUI(ChestPlane::kName, PanelArgs{chest.cards, chest.resources});
  if (ChestPlane* panel = UIManager::Instance()->GetPanel<ChestPlane>(ChestPlane::kName)) {
    if (ChestBox* box = panel->chestBox.get()) box->OpenChest(static_cast<int>(chest.type), true);
  }
}

void ChestManager::RegisterReveal() {
  // The hook looks the manager up when it is called instead of capturing it, so a panel that
  // closes after the manager is gone does nothing.
  ChestPlane::revealEnded = [] {
    if (!ChestManager::IsNull()) ChestManager::Instance()->RevealEnded();
  };
}

}  // namespace driftholm
