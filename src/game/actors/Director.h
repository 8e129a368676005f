#pragma once
// One director at run time: its configuration row, its level and the cards it holds (restored from
// two saved keys of its id), its state, and the bonuses it gives the building values. It decides
// what the next step costs and what unlocking and levelling up do, and builds the numbers and
// texts the panels show.
#include <map>
#include <string>

#include "game/actors/DirectorData.h"

namespace driftholm {

class Director {
 public:
  static constexpr float effectValueRatio = 0.0001f;
  static inline const std::string kLevelKey = "director_level";
  static inline const std::string kExpKey = "director_exp";

  // Restores the director from its saved keys. Only a director that belongs to the current world
  // pushes its bonuses into the building values (`applyBonuses`); the others are kept for their
  // cards, levels and the chest pool.
  explicit Director(DirectorData data, bool applyBonuses = true);

  DirectorData directorData;
  int level = 0;
  int exp = 0;
  DirectorState directorState = DirectorState::Lock;
  bool IsShow = true;
  // What each effect target currently receives from this director.
  std::map<std::string, float> EffectValue;

  int Id() const { return directorData.id; }
  int Level() const { return level; }
  int LevelIndex() const { return level - 1 > 0 ? level - 1 : 0; }
  int Order() const { return directorData.order; }
  int Rows() const { return static_cast<int>(directorData.directorUpgradeData.size()); }
  bool AppliesBonuses() const { return applyBonuses_; }
  // The name of the bonus this director puts on the building values.
  std::string BonusName() const;

  static int GetAnyLevel(int id);
  static void ClearLevel(int id);
  static void ClearExp(int id);

  // State tests.
  bool IsActive() const { return directorState != DirectorState::Lock; }
  bool IsUnlock() const { return directorState == DirectorState::Unlock || directorState == DirectorState::FullLevel; }
  bool IsFullLevel() const { return directorState == DirectorState::FullLevel; }
  bool IsLock() const;
  bool IsNew() const;
  bool IsCanUnlock() const;
  bool IsCanGain() const;

  void UpdataUnlockState();
  void UpdateCurState() { UpdataUnlockState(); }
  bool IsCompleteLimit(const std::string& limitType, int value) const;
  bool IsCompleteUnlockLimit() const { return IsCompleteLimit(directorData.employType, directorData.employCondition); }
  bool IsCompleteUpgradeLimit() const { return true; }
  int GetCurLevelNeedCardCount() const;
  int GetCurLevelNeedCoinCount() const;
  bool IsCanUpGrade() const;
  void AddExp(int count);
  // Unlocks (HoldButLock) or levels up; false when nothing changed (full level, or a level-up
  // whose coins could not be paid).
  bool Upgrade();
  void UnlockAction();
  bool UpgradeAction();
  const DirectorUpgradeData* GetDirectorUpgradeData() const;
  void UpdateEffect();
  // Turns the bonuses on for a director that was restored without them (it joined the world).
  void EnableBonuses();

  // Displayed values and texts.
  float GetCurLevelEffectValue(int index, int Glevel) const;
  std::string GetCurLevelValueText(int index, int Glevel) const;
  std::string GetCurLevelEffectExplain(int index) const { return GetCurLevelEffectValueText(index); }
  std::string GetCurLevelEffectValueText(int index) const;
  std::string GetLevelOneEffectExplain(int index) const;
  std::string GetCurLevelEffectName(int index) const;
  std::string GetDirectorNameText() const;
  std::string GetCurLevelEffectText() const;
  std::string GetBindBuildingTitle() const;
  std::string GetUnlockLimit() const;
  std::string GetUpgradeLimit(bool& isStar) const;
  static int GetCardSwitchDiamond() { return 1; }
  static bool IsNormalEffect(int /*index*/) { return true; }
  static std::string GetDirectorQualityText() { return ""; }

 private:
  void Save() const;
  std::string ExplainAt(int index, int Glevel) const;
  bool applyBonuses_ = true;
};

}  // namespace driftholm
