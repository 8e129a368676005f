/*
 * Creates attributes, finds them by name or by unit, and passes named bonuses on to them. A unit
 * id leads to a name and the name to the attribute, while a unit type leads to the list of names
 * that a type-wide bonus walks. A call whose target is not registered yet queues itself again
 * through the game manager, so a bonus may arrive before the unit it is meant for.
 */
#include "game/buildings/BuildAttributeMgr.h"

#include <algorithm>

#include "game/buildings/UpgradeOutlets.h"
#include "game/core/GameManager.h"

namespace driftholm {

std::string BuildAttributeMgr::AttributeName(int unitId) {
  return ToName(static_cast<UnitType>(IdBuildUnit::GetUnitType(unitId))) + std::to_string(unitId);
}

// Fills only the name map; the unit and type maps stay as they are. An attribute already held
// under the name is replaced.
std::shared_ptr<Attribute> BuildAttributeMgr::AddAttribute(const std::string& name, float baseValue) {
  auto attribute = std::make_shared<Attribute>(name);
  attribute->BaseValue = baseValue;
  attribute->NextBaseValue = 0;
  attribute->UpdateValue();
  BuildAttributeDic[name] = attribute;
  return attribute;
}

// Registering a unit again puts a new attribute without bonuses in the map. Whoever still holds
// the earlier pointer keeps an object that this manager no longer updates.
std::shared_ptr<Attribute> BuildAttributeMgr::AddAttribute(int unitId, float baseValue, float nextValue) {
  const std::string name = AttributeName(unitId);
  auto attribute = std::make_shared<Attribute>(name);
  attribute->UpdateBaseValue(baseValue, nextValue);
  UnitAttributeNameDic[unitId] = name;
  auto& names = UnitTypeAttributeDic[static_cast<UnitType>(IdBuildUnit::GetUnitType(unitId))];
  // Keeps the name listed once when a unit is registered again, so a type-wide bonus reaches its
  // attribute once.
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  BuildAttributeDic[name] = attribute;
  return attribute;
}

std::shared_ptr<Attribute> BuildAttributeMgr::GetAttribute(int unitId) const {
  auto it = UnitAttributeNameDic.find(unitId);
  return it == UnitAttributeNameDic.end() ? nullptr : GetAttribute(it->second);
}

std::shared_ptr<Attribute> BuildAttributeMgr::GetAttribute(const std::string& name) const {
  auto it = BuildAttributeDic.find(name);
  return it == BuildAttributeDic.end() ? nullptr : it->second;
}

void BuildAttributeMgr::Retry(std::function<void(BuildAttributeMgr&)> call) {
  // Never create a game manager for this: during a scene teardown there is none, and the retry
  // ends with the scene.
  GameManager* gm = upgrade_outlets::ExistingGameManager();
  if (!gm) return;
  // The delayed call keeps a handle instead of a plain pointer, because this manager may be
  // destroyed during the delay; the call then does nothing.
  engine::Handle<BuildAttributeMgr> self(this);
  gm->DelayAction(kRetryDelay, [self, call = std::move(call)] {
    if (BuildAttributeMgr* mgr = self.get()) call(*mgr);
  });
}

void BuildAttributeMgr::UpdateAttributeValue(UnitType unitType, const std::string& bonusName, float bonus,
                                             BonusType bonusType) {
  // A type counts as known once its first unit is registered. A unit of that type added later
  // starts without the bonuses already handed out.
  auto it = UnitTypeAttributeDic.find(unitType);
  if (it == UnitTypeAttributeDic.end()) {
    Retry([=](BuildAttributeMgr& m) { m.UpdateAttributeValue(unitType, bonusName, bonus, bonusType); });
    return;
  }
  for (const auto& name : it->second) {
    if (auto a = GetAttribute(name)) a->AddValue(bonusName, bonus, bonusType);
  }
}

void BuildAttributeMgr::RemoveAttributeValue(UnitType unitType, const std::string& bonusName) {
  auto it = UnitTypeAttributeDic.find(unitType);
  if (it == UnitTypeAttributeDic.end()) {
    // A removal waits too instead of being dropped: an add of the same bonus may still be waiting,
    // and its bonus would otherwise stay once the type appears.
    Retry([=](BuildAttributeMgr& m) { m.RemoveAttributeValue(unitType, bonusName); });
    return;
  }
  for (const auto& name : it->second) {
    if (auto a = GetAttribute(name)) a->RemoveValue(bonusName);
  }
}

void BuildAttributeMgr::UpdateAttributeValue(const std::string& attributeName, const std::string& bonusName,
                                             float bonus, BonusType bonusType) {
  auto a = GetAttribute(attributeName);
  if (!a) {
    Retry([=](BuildAttributeMgr& m) { m.UpdateAttributeValue(attributeName, bonusName, bonus, bonusType); });
    return;
  }
  a->AddValue(bonusName, bonus, bonusType);
}

void BuildAttributeMgr::RemoveAttributeValue(const std::string& attributeName, const std::string& bonusName) {
  auto a = GetAttribute(attributeName);
  if (!a) {
    Retry([=](BuildAttributeMgr& m) { m.RemoveAttributeValue(attributeName, bonusName); });
    return;
  }
  a->RemoveValue(bonusName);
}

}  // namespace driftholm
