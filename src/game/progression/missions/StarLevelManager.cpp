/*
 * Keeps the player's star level, turns star experience into levels and holds the rewards back
 * until they are claimed. Init loads the saved level and ties UpdateSceneLevel to gains of
 * StarEXP; that step saves each level gained, spends the experience and asks for the reward
 * window. Two saved numbers carry the state, the level under kStarKey and the level already
 * rewarded under kStarRewardKey, and the rows between them are what is still owed.
 * ClaimStarRewards closes that gap and pays. Rows are indexed by level, so row 3 holds the cost
 * and the rewards of leaving level 3.
 */
#include "game/progression/missions/StarLevelManager.h"

#include <algorithm>
#include <any>

#include "engine/Log.h"
#include "game/core/AudioManager.h"
#include "game/core/CoreLinks.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/GameSceneData.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/StartupPhases.h"
#include "game/sdk/analytics/SDKLog.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIWindown.h"

namespace driftholm {

namespace {
// The inner max keeps clamp's upper bound from falling below its lower one, which the standard
// leaves undefined. With no rows the bound is 0 and so is the result.
int StoredLevel(int maxLevel) { return std::clamp(PlayerPrefsDictionary::GetInt(StarLevelManager::kStarKey, 0), 0, std::max(0, maxLevel)); }

// The 1 stands in for a cost of zero or less, because GetSceneProgress divides by this value.
int RowExp(const StarLevelData& row) {
  if (row.LvUpExp > 0) return row.LvUpExp;
  engine::Log::Error("场景经验为 0 ，检查配置");
  return 1;
}
}  // namespace

// Missing scene data and an empty table both come back as null, so a caller that passes the null
// test can use back() and index 0.
const std::vector<StarLevelData>* StarLevelManager::Rows() {
  const GameSceneData* world = G::dc().gsd.get();
  return world && !world->starLevels.empty() ? &world->starLevels : nullptr;
}

int StarLevelManager::GetMaxLevel() const {
  const auto* rows = Rows();
  return rows ? rows->back().Level : 0;
}

int StarLevelManager::CurrentStarLevel() {
  if (auto* rt = engine::Runtime::TryCurrent()) {
    if (auto* m = rt->FindObjectOfType<StarLevelManager>()) return m->GetStarLevel();
  }
  const auto* rows = Rows();
  return StoredLevel(rows ? rows->back().Level : 0);
}

void StarLevelManager::Init() {
  StartupTrace("StarLevelManager.Init");
  // A level kept under the old key moves once.
  const int legacy = PlayerPrefsDictionary::GetInt(kLegacyStarKey, -1);
  if (legacy != -1) {
    PlayerPrefsDictionary::SetInt(kStarKey, legacy);
    PlayerPrefsDictionary::RemoveInt(kLegacyStarKey);
  }
  // Must follow the move from the old key, or the moved level would not be read.
  curStarLevel = StoredLevel(GetMaxLevel());
  // A save with no reward record starts level with the current one, so levels reached before the
  // record existed owe nothing.
  if (PlayerPrefsDictionary::GetInt(kStarRewardKey, -1) == -1) PlayerPrefsDictionary::SetInt(kStarRewardKey, curStarLevel);
  if (PlayerPrefsDictionary::GetInt(kStarRewardKey, -1) != curStarLevel) {
    engine::Handle<StarLevelManager> self(this);
    GameManager::InitFinishAction.Add([self] {
      if (auto* m = self.get()) m->TryShowPendingWindow();
    }, this);
  }
  if (auto* gm = GameManager::Instance()) gm->AttachAddResCallback(ResourcesType::StarEXP, [this] { UpdateSceneLevel(); }, this);
  isCompleteInit = true;
}

// A zero may mean that Init has not run or had no rows to clamp against, so the saved level is
// read again.
int StarLevelManager::GetStarLevel() const {
  if (curStarLevel != 0) return curStarLevel;
  return StoredLevel(GetMaxLevel());
}

Currency StarLevelManager::GetCurMaxExp() const {
  const auto* rows = Rows();
  if (!rows) return Currency(1);
  const int i = std::clamp(curStarLevel, 0, static_cast<int>(rows->size()) - 1);
  return Currency(RowExp((*rows)[static_cast<std::size_t>(i)]));
}

Currency StarLevelManager::GetCurStarExp() const {
  if (IsMaxLevel()) return GetCurMaxExp();
  return G::dc().GetItems(std::string(ToName(ResourcesType::StarEXP)));
}

// With 25 experience towards a cost of 100 this is 0.25. At the top level, or with no rows (level
// 0 against a maximum of 0), the bar is full.
float StarLevelManager::GetSceneProgress() const {
  if (IsMaxLevel()) return 1;
  const float x = GetCurMaxExp().GetValueFloat();
  const float e = static_cast<float>(G::dc().GetItemInt(ToName(ResourcesType::StarEXP)));
  return std::clamp(e / x, 0.0f, 1.0f);
}

void StarLevelManager::UpdateSceneLevel() {
  if (curStarLevel >= GetMaxLevel()) return;
  const auto* rows = Rows();
  if (!rows) return;
  int e = G::dc().GetItemInt(ToName(ResourcesType::StarEXP));
  int spent = 0;
  bool gained = false;
  // One large gain can pass several levels. With costs 10, 20, 30 and 35 experience at level 0,
  // row 0 leaves 25 and row 1 leaves 5, so the level is 2 and 30 is spent in one go after the
  // loop. The last row is left out because no level follows it.
  for (int i = curStarLevel; i < static_cast<int>(rows->size()) - 1; ++i) {
    const StarLevelData& row = (*rows)[static_cast<std::size_t>(i)];
    if (e < row.LvUpExp) break;
    curStarLevel = row.Level + 1;
    PlayerPrefsDictionary::SetInt(kStarKey, curStarLevel);
    starAct.Invoke(curStarLevel);
    SDKLog::SceneLevel(curStarLevel);
    spent += row.LvUpExp;
    e -= row.LvUpExp;
    gained = true;
  }
  if (!gained) return;
  G::dc().UseItem(ToName(ResourcesType::StarEXP), Currency(spent));
  ShowRewardPlaneAfterGuide();
  if (auto* gm = GameManager::Instance()) {
    gm->UpdateAddResCallback(ResourcesType::Star);
    gm->UpdateResourceUI(ResourcesType::Star);
    gm->UpdateResourceUI(ResourcesType::StarEXP);
  }
  if (AudioManager::instance) AudioManager::instance->Unlock();
}

std::vector<ResData> StarLevelManager::PendingRewards() const {
  std::vector<ResData> merged;
  const auto* rows = Rows();
  if (!rows || curStarLevel == 0) return merged;
  // With 2 rewarded and level 4, rows 2 and 3 are owed; 100 of a type in one and 50 in the other
  // become a single entry of 150.
  const int from = std::max(0, PlayerPrefsDictionary::GetInt(kStarRewardKey, 0));
  for (int k = from; k < curStarLevel && k < static_cast<int>(rows->size()); ++k) {
    for (const ResData& res : (*rows)[static_cast<std::size_t>(k)].resDatas) {
      auto same = std::find_if(merged.begin(), merged.end(), [&res](const ResData& m) { return m.eType == res.eType; });
      if (same == merged.end()) {
        merged.emplace_back(res.eType, res.GetCurrency());
      } else {
        same->SetCurrency(same->GetCurrency() + res.GetCurrency());
      }
    }
  }
  return merged;
}

bool StarLevelManager::HasPendingRewards() const {
  return curStarLevel != 0 && PlayerPrefsDictionary::GetInt(kStarRewardKey, 0) < curStarLevel;
}

void StarLevelManager::ShowRewardPlane() {
  if (curStarLevel == 0) return;
  // StarRewardPlane::ShowPanel reads these by position and exact type: feature names first,
  // rewards second.
  PanelArgs args{std::vector<std::string>{}, PendingRewards()};
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  // A level gained while the window is open joins the open window's list.
  if (ui->IsShowPanel(kRewardPanel)) {
    ui->SetPopUITop(kRewardPanel, args);
  } else {
    ui->ShowPopUI(kRewardPanel, args);
  }
}

// Asks again every half second while a guide step runs. The rewards are gathered when the window
// opens, so levels gained during the wait are included.
void StarLevelManager::ShowRewardPlaneAfterGuide() {
  // Over a guide's hand the window would hide what the hand points at, and the guide's mask
  // would keep its buttons from the player.
  const auto& guiding = Links().isGuideStepRunning;
  if (!guiding || !guiding()) {
    ShowRewardPlane();
    return;
  }
  engine::Handle<StarLevelManager> self(this);
  if (auto* gm = GameManager::Instance()) {
    gm->DelayAction(0.5f, [self] {
      if (auto* m = self.get()) m->ShowRewardPlaneAfterGuide();
    });
  }
}

void StarLevelManager::TryShowPendingWindow() {
  if (!UIWindown::HaveUI()) {
    ShowRewardPlane();
    return;
  }
  engine::Handle<StarLevelManager> self(this);
  if (auto* gm = GameManager::Instance()) {
    gm->DelayAction(0.5f, [self] {
      if (auto* m = self.get()) m->TryShowPendingWindow();
    });
  }
}

bool StarLevelManager::ClaimStarRewards(int multiple) {
  // Both reads come before the write below, since they compare against kStarRewardKey and would
  // find nothing owed after it.
  const std::vector<ResData> rewards = PendingRewards();
  const bool pending = HasPendingRewards();
  // The claim is recorded before anything is paid; both land in this frame's commit.
  PlayerPrefsDictionary::SetInt(kStarRewardKey, curStarLevel);
  if (!pending) return false;
  GameManager* gm = GameManager::Instance();
  for (const ResData& res : rewards) {
    if (gm) gm->GetReward(res.eType, 10, kRewardChannel, res.GetCurrency() * multiple);
  }
  SDKLog::SceneLevelReward(GetStarLevel(), multiple);
  return true;
}

}  // namespace driftholm
