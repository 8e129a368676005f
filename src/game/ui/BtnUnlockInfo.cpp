/*
 * Keeps two HUD pieces in step with progress: buttons that open at a level, and the markers of a
 * reward track. A button enters a shared map by kind through Init, RefreshBtnStatus later compares
 * the player's level with its own, and the static lookups answer from the result of that last
 * refresh. A marker is filled by InitValue with its target, icon and amount, then moved between
 * its states by Show, FinishNotGetReward and FinishiGetReward, which switch the marks, the effect
 * and the claim flags together.
 */
#include "game/ui/BtnUnlockInfo.h"

#include "engine/StaticState.h"
#include "game/core/GameManager.h"
#include "game/ui/BtnAni.h"
#include "game/ui/UIWindown.h"

namespace driftholm {

namespace {
// The initialiser runs during static initialisation, so the map's clearing is handed to
// StaticState without a call from elsewhere.
[[maybe_unused]] const bool kBtnUnlockInfoReset =
    engine::StaticState::Register("BtnUnlockInfo", [] { BtnUnlockInfo::dicBtnUnlockInfo.clear(); });
}  // namespace

// ---------------------------------------------------------------- button locks

void BtnUnlockInfo::Init(int level, UIModelType type) {
  unlockLevel = level;
  uiModelType = type;
  // A later Init with the same kind takes over the entry, so lookups then find the newer button.
  dicBtnUnlockInfo[type] = engine::Handle<BtnUnlockInfo>(this);
}

void BtnUnlockInfo::RefreshBtnStatus(int level) {
  // The level itself counts: with unlockLevel 5 the button opens at 5 and stays locked at 4.
  const bool unlocked = level >= unlockLevel;
  gameObject()->SetActive(unlocked && NeedRefreshShow);
  if (engine::Transform* mask = transform()->Find("lockMask")) mask->gameObject()->SetActive(!unlocked);
  // Press feedback is optional on the object; where present it is switched along with the lock.
  if (auto* press = gameObject()->GetComponent<BtnAni>()) press->SetEnabled(unlocked);
  isUnlock = unlocked;
}

bool BtnUnlockInfo::IsUnlock(UIModelType type) {
  BtnUnlockInfo* info = GetBtnUnlockInfo(type);
  return info && info->isUnlock;
}

// Null covers both a kind without an entry and an entry whose button is gone, and IsUnlock then
// answers false.
BtnUnlockInfo* BtnUnlockInfo::GetBtnUnlockInfo(UIModelType type) {
  auto it = dicBtnUnlockInfo.find(type);
  return it == dicBtnUnlockInfo.end() ? nullptr : it->second.get();
}

// ---------------------------------------------------------------- milestone markers

void MunicipalRewardTip::OnCloned(const engine::CloneMap& map) {
  rewardValueText = map.Remap(rewardValueText);
  countText = map.Remap(countText);
  resourceTip = map.Remap(resourceTip);
  chestTip = map.Remap(chestTip);
  completeStatus = map.Remap(completeStatus);
  for (auto& icon : iconSprites) icon.iconObj = map.Remap(icon.iconObj);
  uiFx = map.Remap(uiFx);
  showIconTrans = map.Remap(showIconTrans);
  curIconObj = map.Remap(curIconObj);
}

void MunicipalRewardTip::InitValue(int id, const Currency& targetCount, ResourcesType type, int value,
                                   const Currency& currency) {
  missionId = id;
  rewardType = type;
  rewardValue = value;
  GameManager* gm = ExistingGameManager();
  const Currency income = gm ? gm->GetWoodIncome() : Currency(0);
  // Income rewards are paid as a multiple of the wood income: income 20 and value 3 give 60.
  // Without a game manager the income counts as 0, and so does the reward.
  rewardValueCurrency = type == ResourcesType::Income ? income * value : currency;
  if (engine::TextGraphic* t = countText.get()) t->text = targetCount.GetValueText("");
  if (engine::GameObject* chest = chestTip.get()) chest->SetActive(false);
  // A repeated call with the same kind reuses the live icon, so copies of it don't pile up.
  if (curRewardType != type || !curIconObj) {
    for (const auto& icon : iconSprites) {
      engine::GameObject* templ = icon.iconObj.get();
      if (icon.rewardType != type || !templ) continue;
      engine::GameObject* holder = resourceTip.get();
      engine::GameObject* copy = engine::Instantiate(templ, holder ? holder->transform() : transform());
      copy->SetActive(true);
      // The copy sits under another parent than its template may have, so the template's local
      // position is set again explicitly.
      copy->transform()->SetLocalPosition(templ->transform()->localPosition());
      curIconObj = engine::Handle<engine::GameObject>(copy);
      showIconTrans = engine::Handle<engine::Transform>(copy->transform());
      curRewardType = type;
      break;
    }
  }
  std::string text;
  switch (type) {
    case ResourcesType::Wood:
    case ResourcesType::Coin:
    case ResourcesType::Diamond:
    case ResourcesType::Gear:
    case ResourcesType::FreeChest:
    case ResourcesType::RareChest:
    case ResourcesType::EpicChest:
    case ResourcesType::Ticket:
    case ResourcesType::LegendChest: text = "+" + currency.GetValueText(""); break;
    case ResourcesType::Income: text = "+" + (income * value).GetValueText(""); break;
    default: return;  // other kinds keep the value text as it was
  }
  if (engine::TextGraphic* t = rewardValueText.get()) t->text = text;
  if (engine::GameObject* tip = resourceTip.get()) tip->SetActive(true);
}

// A missing status object or too few children leaves the marks as they are.
void MunicipalRewardTip::Mark(int child, bool on) {
  engine::Transform* status = completeStatus.get();
  if (status && status->childCount() > child) status->GetChild(child)->gameObject()->SetActive(on);
}

void MunicipalRewardTip::Effect(bool on) {
  if (engine::GameObject* fx = uiFx.get()) fx->SetActive(on);
}

// Each state sets only the marks it names.
void MunicipalRewardTip::Show() {
  Mark(0, false);
  Effect(false);
  isCanGetReward = false;
}

void MunicipalRewardTip::FinishNotGetReward() {
  Mark(0, true);
  Effect(true);
  isCanGetReward = true;
}

void MunicipalRewardTip::FinishiGetReward() {
  Mark(1, true);
  Effect(false);
  isCanGetReward = false;
  isHasGotReward = true;
}

}  // namespace driftholm
