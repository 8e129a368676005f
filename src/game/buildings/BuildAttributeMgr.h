#pragma once
// Registry of the production attributes of one world scene, by name, by unit id and by unit type,
// so a bonus can reach every unit of a type at once. A bonus for a target not registered yet is
// tried again every 0.5 s of game time until the target appears or the scene goes away.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/buildings/BuildAttribute.h"
#include "game/core/Ids.h"
#include "game/core/SingleInstance.h"

namespace driftholm {

class BuildAttributeMgr : public SingleInstance<BuildAttributeMgr> {
 public:
  static constexpr float kRetryDelay = 0.5f;

  // The name of a unit's attribute: its type's name (or number) followed by the unit id.
  static std::string AttributeName(int unitId);

  std::shared_ptr<Attribute> AddAttribute(const std::string& name, float baseValue);
  std::shared_ptr<Attribute> AddAttribute(int unitId, float baseValue, float nextValue);
  std::shared_ptr<Attribute> GetAttribute(int unitId) const;
  std::shared_ptr<Attribute> GetAttribute(const std::string& name) const;

  void UpdateAttributeValue(UnitType unitType, const std::string& bonusName, float bonus, BonusType bonusType);
  void RemoveAttributeValue(UnitType unitType, const std::string& bonusName);
  void UpdateAttributeValue(const std::string& attributeName, const std::string& bonusName, float bonus,
                            BonusType bonusType);
  void RemoveAttributeValue(const std::string& attributeName, const std::string& bonusName);

  std::unordered_map<std::string, std::shared_ptr<Attribute>> BuildAttributeDic;
  std::unordered_map<int, std::string> UnitAttributeNameDic;
  std::map<UnitType, std::vector<std::string>> UnitTypeAttributeDic;

 private:
  // Runs `call` again after the retry delay, while this manager and its scene's game manager live.
  void Retry(std::function<void(BuildAttributeMgr&)> call);
};

}  // namespace driftholm
