/*
 * Rebuilds one director from its saved level and card count, then moves it along Lock,
 * HoldButLock, Unlock and FullLevel as cards and coins are spent. The state itself is not saved:
 * the constructor derives it from the two numbers. Unlocking and levelling up both change the
 * numbers, save them, recompute the bonuses and only then announce the change. Costs and bonuses
 * come from the table row of the current level, where levels 0 and 1 both read row 0.
 */
#include "game/actors/Director.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "game/actors/DirectorManager.h"
#include "game/actors/DirectorOutlets.h"
#include "game/buildings/BuildAttributeMgr.h"
#include "game/buildings/UpgradeManager.h"
#include "game/buildings/UpgradeOutlets.h"
#include "game/core/CoreLinks.h"
#include "game/core/G.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"

namespace driftholm {

namespace {
// The id follows the prefix directly, so id 12 is kept under "director_level12". A changed key
// would orphan the progress already saved.
std::string LevelKey(int id) { return Director::kLevelKey + std::to_string(id); }
std::string ExpKey(int id) { return Director::kExpKey + std::to_string(id); }

// A table value as a fraction, rounded to four decimals as the bonus is stored.
float BonusOf(int raw) {
  char buf[32];
  // Raw 1500 is printed as "0.1500" and read back as 0.15, which drops the noise of the
  // multiplication.
  std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(raw) * 0.0001);
  return std::strtof(buf, nullptr);
}
}  // namespace

Director::Director(DirectorData data, bool applyBonuses) : directorData(std::move(data)), applyBonuses_(applyBonuses) {
  const int saved = PlayerPrefsDictionary::GetCount(LevelKey(Id()), 0);
  const int rows = Rows();
  // The saved level is held within the table: with 5 rows a saved 9 becomes 5 and a negative one
  // 0. Without rows the limit is 1.
  level = std::max(0, std::min(saved, rows > 0 ? rows : 1));
  exp = PlayerPrefsDictionary::GetCount(ExpKey(Id()), 0);
  // A director without level rows is full from the start, whatever was saved, so Upgrade refuses
  // it.
  if (rows == 0 || level == rows) {
    directorState = DirectorState::FullLevel;
  } else if (level > 0) {
    directorState = DirectorState::Unlock;
  } else if (exp > 0) {
    // Held cards alone are enough here; the building and star conditions are not asked again.
    directorState = DirectorState::HoldButLock;
  } else {
    // Lock must be set before the call, because UpdataUnlockState leaves every other state alone.
    directorState = DirectorState::Lock;
    UpdataUnlockState();
  }
  UpdateEffect();
}

std::string Director::BonusName() const { return "DirectorBonus_" + std::to_string(Id()); }

int Director::GetAnyLevel(int id) { return PlayerPrefsDictionary::GetCount(LevelKey(id), 0); }
// Resets the stored number only. A live Director keeps its own level and writes it back at its
// next Save.
void Director::ClearLevel(int id) { engine::PlayerPrefs::SetInt(LevelKey(id), 0); }
void Director::ClearExp(int id) { engine::PlayerPrefs::SetInt(ExpKey(id), 0); }

bool Director::IsLock() const {
  // A director that may be unlocked but holds no cards still counts as locked, so IsLock and IsNew
  // are both true for it.
  return directorState == DirectorState::Lock || (directorState == DirectorState::HoldButLock && exp == 0);
}
bool Director::IsNew() const { return directorState == DirectorState::HoldButLock && exp == 0; }
bool Director::IsCanUnlock() const {
  return directorState == DirectorState::HoldButLock && exp >= directorData.unlockCount;
}
// In the Lock state the answer is false whatever the two chest flags say.
bool Director::IsCanGain() const {
  if (!IsShow) return false;
  switch (directorState) {
    case DirectorState::HoldButLock: return directorData.ChestCanOpen_NoUnlock;
    case DirectorState::Unlock:
    case DirectorState::FullLevel: return directorData.ChestCanOpen_Unlock;
    default: return false;
  }
}

void Director::UpdataUnlockState() {
  if (level > 0 || directorState != DirectorState::Lock) return;
  const int building = directorData.OnBuildId;
  // Building -1 means none is required. Any other building counts as closed while there is no
  // UpgradeManager.
  const bool buildingOpen =
      building == -1 || (!UpgradeManager::IsNull() && UpgradeManager::Instance()->IsUnlockBuilding(building));
  if (buildingOpen && IsCompleteLimit(directorData.employType, directorData.employCondition)) {
    directorState = DirectorState::HoldButLock;
  }
}

bool Director::IsCompleteLimit(const std::string& limitType, int value) const {
  if (limitType == "star" || limitType == "all_star") return upgrade_outlets::GetStarLevel() >= value;
  return false;
}

int Director::GetCurLevelNeedCardCount() const {
  // Before unlocking the price is unlockCount; afterwards it is needExp of the current row, so
  // level 2 reads row 1.
  if (directorState == DirectorState::Lock || directorState == DirectorState::HoldButLock) return directorData.unlockCount;
  const DirectorUpgradeData* row = GetDirectorUpgradeData();
  return row ? row->needExp : 0;
}

int Director::GetCurLevelNeedCoinCount() const {
  if (directorState == DirectorState::HoldButLock) return 0;
  const DirectorUpgradeData* row = GetDirectorUpgradeData();
  return row ? row->needCoin : 0;
}

bool Director::IsCanUpGrade() const {
  if (directorState == DirectorState::Lock || directorState == DirectorState::FullLevel) return false;
  // Cards are compared first, and the wallet is asked only for a price above zero, so an unlock
  // needs cards alone.
  if (exp < GetCurLevelNeedCardCount()) return false;
  const int coins = GetCurLevelNeedCoinCount();
  return coins <= 0 || G::dc().HasEnoughItems(G::COIN, Currency(coins));
}

void Director::AddExp(int count) {
  // A negative count takes cards away but stops at 0. The state is not reconsidered here.
  exp = std::max(0, exp + count);
  Save();
}

// Neither the card count nor the Lock state is checked here, so callers ask IsCanUpGrade first.
bool Director::Upgrade() {
  if (directorState == DirectorState::FullLevel) return false;
  if (directorState == DirectorState::HoldButLock) {
    UnlockAction();
  } else if (!UpgradeAction()) {
    return false;
  }
  const int rows = Rows();
  // With 5 rows, going from 3 to 4 returns here, while 4 to 5 falls through to FullLevel. A
  // one-row director becomes full right after its unlock, but its callback has then already run in
  // the Unlock state.
  if (rows > 0 && level != rows) {
    if (level > rows) engine::Log::Warning(engine::Format("Director {0} 执行升级后等级超过最大等级", Id()));
    return true;
  }
  directorState = DirectorState::FullLevel;
  return true;
}

void Director::UnlockAction() {
  // The state changes first because UpdateEffect does nothing in the two locked states.
  directorState = DirectorState::Unlock;
  // Cards beyond the price are kept: 7 held with an unlockCount of 5 leave 2.
  exp = std::max(0, exp - directorData.unlockCount);
  engine::Log::Info("解锁");
  level = 1;
  Save();
  UpdateEffect();
  // Without a manager the unlock still stands; only the callback and the figure are skipped.
  if (DirectorManager* m = DirectorManager::Existing()) {
    if (!m->DirectorUnlockCallback.empty()) m->DirectorUnlockCallback.Invoke(Id());
    m->UnlockDirectorCreateModel(Id());
  }
  director_outlets::DirectorLevelEvent(Id(), level);
  director_outlets::PlayUnlockAnimation();
}

bool Director::UpgradeAction() {
  // Both prices are read before the level rises, since the row lookup follows the level and would
  // otherwise give the next step's cost.
  const DirectorUpgradeData* row = GetDirectorUpgradeData();
  const int cards = row ? row->needExp : 0;
  const int coins = GetCurLevelNeedCoinCount();
  // The coins are paid before anything changes: a level-up the wallet cannot pay does not happen.
  if (coins > 0) {
    GameManager* gm = GameManager::IsNull() ? nullptr : GameManager::Instance();
    if (!gm || !gm->UseResource(ResourcesType::Coin, Currency(coins), "DirecotrUpgrade" + std::to_string(Id()))) {
      engine::Log::Error(engine::Format("Director {0}: the {1} coins of the level-up could not be paid", Id(), coins));
      return false;
    }
  }
  exp = std::max(0, exp - cards);
  level = std::min(level + 1, std::max(Rows(), 1));
  Save();
  UpdateEffect();
  director_outlets::DirectorLevelEvent(Id(), level);
  director_outlets::PlayUpgradeAnimation();
  return true;
}

const DirectorUpgradeData* Director::GetDirectorUpgradeData() const {
  const auto& rows = directorData.directorUpgradeData;
  // At level 5 of 5 this is index 4, so a full director still has a row for its bonuses. An empty
  // table gives null.
  const int i = LevelIndex();
  return i < static_cast<int>(rows.size()) ? &rows[i] : nullptr;
}

void Director::UpdateEffect() {
  if (directorState == DirectorState::Lock || directorState == DirectorState::HoldButLock) return;
  const DirectorUpgradeData* row = GetDirectorUpgradeData();
  if (!row || row->effectValues.empty()) return;
  const auto& effects = directorData.effect;
  for (std::size_t i = 0; i < effects.size(); ++i) {
    // With as many values as effects they pair up by index; otherwise the first value serves every
    // effect.
    const int raw = row->effectValues.size() == effects.size() ? row->effectValues[i] : row->effectValues[0];
    const float v = BonusOf(raw);
    // Recorded before the applyBonuses_ test, so directors outside the current world know their
    // values too.
    EffectValue[effects[i]] = v;
    if (!applyBonuses_) continue;
    if (auto type = UnitTypeFromName(effects[i])) {
      BuildAttributeMgr::Instance()->UpdateAttributeValue(*type, BonusName(), v, BonusType::Doubling);
    } else {
      BuildAttributeMgr::Instance()->UpdateAttributeValue(effects[i], BonusName(), v, BonusType::Doubling);
    }
  }
}

void Director::EnableBonuses() {
  if (applyBonuses_) return;
  // The flag stays on for a director that is still locked, so its later unlock applies the
  // bonuses.
  applyBonuses_ = true;
  UpdateEffect();
}

// The display value is rounded up to a thousandth: raw 1234 gives 123.4, then 124, then 0.124,
// while UpdateEffect works with 0.1234.
float Director::GetCurLevelEffectValue(int index, int Glevel) const {
  const auto& rows = directorData.directorUpgradeData;
  if (Glevel == 0 || rows.empty()) return 0;
  // Glevel counts from 1, and a level past the table uses the last row.
  const auto& row = rows[std::clamp(Glevel - 1, 0, static_cast<int>(rows.size()) - 1)];
  if (row.effectValues.empty()) return 0;
  const int raw = index >= 0 && index < static_cast<int>(row.effectValues.size()) ? row.effectValues[index]
                                                                                   : row.effectValues[0];
  // ratio x raw x 1000 is raw / 10: done in whole tenths so 1500 stays 150 exactly.
  return static_cast<float>(std::ceil(raw / 10.0) / 1000.0);
}

std::string Director::GetCurLevelValueText(int index, int Glevel) const {
  if (directorData.directorUpgradeData.empty()) return "0";
  // The sign is dropped, so raw -1500 reads "15%". Halves go to the even number in the default
  // rounding mode: raw 1250 is 12.5 and reads "12%".
  const double percent = std::fabs(static_cast<double>(GetCurLevelEffectValue(index, Glevel))) * 100.0;
  return std::to_string(static_cast<long long>(std::nearbyint(percent))) + "%";
}

std::string Director::ExplainAt(int index, int Glevel) const {
  const auto& keys = directorData.effectExplain;
  if (index < 0 || index >= static_cast<int>(keys.size())) return "";
  return ReplaceAll(LinkText(keys[index]), "*", GetCurLevelValueText(index, Glevel));
}

std::string Director::GetCurLevelEffectValueText(int index) const { return ExplainAt(index, level); }

std::string Director::GetLevelOneEffectExplain(int index) const {
  // Greys the highlighted number for a director not yet owned; only this exact spelling of the
  // colour tag is matched.
  return ReplaceAll(ExplainAt(index, 1), "color=#51FF00", "color=#9A9A9A");
}

std::string Director::GetCurLevelEffectName(int index) const {
  const auto& e = directorData.effect;
  return index >= 0 && index < static_cast<int>(e.size()) ? e[index] : "";
}

std::string Director::GetDirectorNameText() const { return LinkText(directorData.NamdLanguageId); }
std::string Director::GetCurLevelEffectText() const { return LinkText(directorData.decLanguageId); }
std::string Director::GetBindBuildingTitle() const { return DirectorBuildingNameKey(directorData.OnBuildId); }

std::string Director::GetUnlockLimit() const {
  const int building = directorData.OnBuildId;
  const std::string nameKey = DirectorBuildingNameKey(building);
  // The key is also empty without an UpgradeManager, so this return protects the Instance() call
  // below.
  if (nameKey.empty()) return "";
  const std::string buildingName = LinkText(nameKey);
  auto buildLevel = [&](int n) {
    return ReplaceAll(ReplaceAll(LinkText("Text_NeedBuildLevl"), "@", buildingName), "*", std::to_string(n));
  };
  // While the building is closed, the text asks for its level 1 before any star or level
  // condition.
  if (!UpgradeManager::Instance()->IsUnlockBuilding(building)) return buildLevel(1);
  const std::string& type = directorData.employType;
  if (type == "star" || type == "all_star") {
    return ReplaceAll(LinkText("Text_NeedStarLevel"), "*", std::to_string(directorData.employCondition));
  }
  return buildLevel(directorData.employCondition);
}

std::string Director::GetUpgradeLimit(bool& isStar) const {
  isStar = false;
  const DirectorUpgradeData* row = GetDirectorUpgradeData();
  const int count = row ? row->needLevelCount : 0;
  if (row && row->needLevelType == "level") {
    return ReplaceAll(ReplaceAll(LinkText("Text_NeedBuildLevl"), "@", LinkText(GetBindBuildingTitle())), "*",
                      std::to_string(count));
  }
  // A missing row also ends here, as a star requirement of 0.
  isStar = true;
  return ReplaceAll(LinkText("Text_NeedStarLevel"), "*", std::to_string(count));
}

void Director::Save() const {
  engine::PlayerPrefs::SetInt(LevelKey(Id()), level);
  engine::PlayerPrefs::SetInt(ExpKey(Id()), exp);
}

}  // namespace driftholm
