/*
 * Turns a growing point total into claimable rewards. Init loads the world's missions and the
 * saved total; AddValue raises and saves that total, then UpdateRewardStatus flags the missions
 * whose target is reached and tells the red dot and the listeners. Claims go through GetReward,
 * which marks, pays and updates again. The total and the claim marks are kept in
 * PlayerPrefsDictionary under keys that carry the world, and the flags in config are brought up to
 * date from them.
 */
#include "game/progression/rewards/MunicipalManager.h"

#include <algorithm>
#include <cstdint>

#include "engine/Format.h"
#include "engine/Runtime.h"
#include "engine/ui/Input.h"
#include "game/core/AdGate.h"
#include "game/core/CurrentWorld.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/PlayerPrefsDictionary.h"
#include "game/core/StartupPhases.h"
#include "game/sdk/analytics/SDKLog.h"
#include "game/ui/MainUI.h"
#include "game/ui/MainUITag.h"
#include "game/ui/RedDot.h"
#include "game/ui/UIEffect.h"
#include "game/ui/UIWindown.h"

namespace driftholm {

DH_JSON_RECORD_DEFINE(Tall, id, desc, value, isAutoStip, duration)
DH_JSON_RECORD_DEFINE(MayorData, id, nameid, talls)
DH_JSON_RECORD_DEFINE(MunicipalMission, id, conditionValue, rewards, isCanGetReward, isFinish)
DH_JSON_RECORD_DEFINE(MunicipalConfig, mayors, municipalMissions)

std::string MunicipalManager::NumKey(int world) { return municipalNumSave + std::to_string(world); }

// Mission id and world are both in the key, so the same id in another world has its own claim
// mark: id 3 in world 2 gives municipal_reward_3_2_.
std::string MunicipalManager::RewardKey(int id, int world) {
  return municipalGetReward + "_" + std::to_string(id) + "_" + std::to_string(world) + "_";
}

// Does nothing while dataInit is set, so world_ and the keys built from it stay those of the load.
void MunicipalManager::Init() {
  if (dataInit) return;
  StartupTrace("MunicipalManager.Init");
  world_ = CurrentWorldId();
  config = DataManager::GetInstance().ReadObject<MunicipalConfig>(kConfigPath + std::to_string(world_));
  totalNum = PlayerPrefsDictionary::GetInt(NumKey(world_), 0);
  dataInit = true;
  // A listener added before this point is lost, so listeners have to be added after Init has run.
  UpdateMunicipalStatus.Clear();
  engine::Handle<MunicipalManager> self(this);
  // Registered before the UpdateRewardStatus call below, which asks for this dot to be updated.
  // Through the handle the answer is false once the manager is gone.
  RedDotMgr::Instance()->AddRedDotCallBack(RedDotTag::MunicipalReward, [self] {
    MunicipalManager* m = self.get();
    return m && m->GetRewardsMission() != nullptr;
  });
  UpdateRewardStatus();
}

// Walks on from the last claimed mission and stops at the first unclaimed target above the total,
// which relies on targets that rise along the list. With targets 10, 30 and 60, a total of 35 and
// nothing claimed, the first two become claimable and the loop ends at 60. The index moves only
// onto claimed missions.
void MunicipalManager::UpdateRewardStatus() {
  auto& missions = config.municipalMissions;
  for (std::size_t i = static_cast<std::size_t>(std::max(0, curSaveRewardIndex)); i < missions.size(); ++i) {
    MunicipalMission& m = missions[i];
    if (IsHasGotReward(m.id)) {
      m.isCanGetReward = false;
      m.isFinish = true;
      curSaveRewardIndex = static_cast<int>(i);
    } else if (!m.isCanGetReward) {
      if (totalNum < m.conditionValue) break;
      m.isCanGetReward = true;
    }
  }
  RedDotMgr::Instance()->UpdateRedDot(RedDotTag::MunicipalReward);
  UpdateMunicipalStatus.Invoke();
}

// Values of 0 and below are dropped, which also keeps INT32_MAX - value from overflowing. With a
// total of 2147483640 and a value of 10 the limit is 2147483637, so the total becomes 2147483647.
void MunicipalManager::AddValue(int value) {
  if (value <= 0) return;
  ShowAddEffect(value);
  // Points only grow; an int that would wrap stays at its top.
  totalNum = totalNum > INT32_MAX - value ? INT32_MAX : totalNum + value;
  PlayerPrefsDictionary::SetInt(NumKey(world_), totalNum);
  UpdateRewardStatus();
}

bool MunicipalManager::IsHasGotReward(int id) const { return PlayerPrefsDictionary::GetInt(RewardKey(id, world_), 0) == 1; }

MunicipalMission* MunicipalManager::GetRewardsMission() {
  auto& missions = config.municipalMissions;
  for (std::size_t i = static_cast<std::size_t>(std::max(0, curSaveRewardIndex)); i < missions.size(); ++i) {
    if (!IsHasGotReward(missions[i].id) && missions[i].isCanGetReward) return &missions[i];
  }
  return nullptr;
}

MunicipalMission* MunicipalManager::GetShowMission() {
  if (MunicipalMission* m = GetRewardsMission()) return m;
  auto& missions = config.municipalMissions;
  if (missions.empty()) return nullptr;
  MunicipalMission* m = &missions.front();
  const int last = static_cast<int>(missions.size()) - 1;
  // Index 0 can mean nothing claimed or the first mission claimed, so the first mission's mark
  // decides. With the first three of five claimed the index is 2 and the fourth is shown. With all
  // claimed the index equals last, m stays the claimed first mission and the result is null.
  if (IsHasGotReward(m->id) && curSaveRewardIndex < last) m = &missions[static_cast<std::size_t>(curSaveRewardIndex + 1)];
  return IsHasGotReward(m->id) ? nullptr : m;
}

// Tests the claim mark but not the target, so callers pass a mission whose isCanGetReward is set.
// mut multiplies the amount: 1 for a plain claim, 2 after the ad.
void MunicipalManager::GetReward(MunicipalMission& mission, int mut) {
  if (IsHasGotReward(mission.id)) return;
  // The claim mark goes first: it lands in the same commit as the payment, so a claim is never
  // paid twice.
  mission.isCanGetReward = false;
  mission.isFinish = true;
  PlayerPrefsDictionary::SetInt(RewardKey(mission.id, world_), 1);
  GameManager::Instance()->GetReward(mission.rewards.eType, 10, kChannel, mission.rewards.GetCurrency() * mut);
  SDKLog::MunicipalMissionEvent(mission.id, mut);
  UpdateRewardStatus();
}

void MunicipalManager::GetRewardOnce() {
  if (MunicipalMission* m = GetRewardsMission()) GetReward(*m, 1);
}

void MunicipalManager::GetDoubleReward() {
  MunicipalMission* m = GetRewardsMission();
  if (!m) return;
  const int id = m->id;
  engine::Handle<MunicipalManager> self(this);
  // The id is kept, not the pointer, and the mission is looked up again after the ad.
  // isCanGetReward is tested once more because the reward may have been claimed meanwhile.
  PlayAd(kDoublePlacement, [self, id] {
    MunicipalManager* mgr = self.get();
    if (!mgr) return;
    for (auto& mission : mgr->config.municipalMissions) {
      if (mission.id == id && mission.isCanGetReward) mgr->GetReward(mission, 2);
    }
  });
}

bool MunicipalManager::IsFirstMission(int id) const {
  return !config.municipalMissions.empty() && config.municipalMissions.front().id == id;
}

int MunicipalManager::ClaimedCount() const {
  int n = 0;
  for (const auto& m : config.municipalMissions) n += IsHasGotReward(m.id) ? 1 : 0;
  return n;
}

void MunicipalManager::ShowAddEffect(int value) {
  if (UIWindown::IsHasShowUI()) return;
  auto* rt = engine::Runtime::TryCurrent();
  MainUI* hud = rt ? rt->FindObjectOfType<MainUI>() : nullptr;
  MainUITag* tag = hud ? hud->GetTag(MainUIName::MunicipalBtn) : nullptr;
  if (!tag || !tag->gameObject()->activeInHierarchy()) return;
  // rt cannot be null here: without a runtime hud and tag are null, and the method has already
  // returned.
  UIEffect* effects = rt->FindObjectOfType<UIEffect>();
  if (!effects) return;
  const engine::Vec3 end = tag->transform()->position();
  // The first point lies 5 percent of the screen height under the button, 96 for a height of 1920.
  const float drop = 0.05f * static_cast<float>(engine::Screen::height());
  effects->FlyItemAndText(UIEffect::AddEatEffectPool, end - engine::Vec3{0, drop, 0}, end, 1, "+" + std::to_string(value), {});
}

}  // namespace driftholm
